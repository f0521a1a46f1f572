/*
 * Runs a prize wheel from the press to the payout. onClickSpinNow charges for the spin by the type
 * CheckSpinAvailable last chose, Rotate turns the wheel, and each WheelPart that is touched on the
 * way reports its index, so the last one reported is the prize. ShowResult puts that prize on show
 * and Collect pays it once. spinning_ and resultOnShow_ carry the state between these steps.
 * AnimateWheel stops every coroutine of the wheel, so a task that must survive has to be started
 * after it.
 */
#include "game/garage/FortuneWheel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/RewardRequests.h"
#include "game/core/Wallet.h"
#include "game/garage/TimerForSpin.h"

#include <fmt/format.h>
#include <algorithm>

namespace citydrive {

using namespace engine;

namespace {

// The wheel that Awake registered, shared by the whole program; Instance reads it and OnDestroy
// clears it.
Ref<FortuneWheel>& Registered() {
    static Ref<FortuneWheel> wheel;
    return wheel;
}

void Show(const Ref<GameObject>& object, bool show) {
    if (object)
        object->SetActive(show);
}

template <typename T>
void Show(const Ref<T>& graphic, bool show) {
    if (graphic)
        graphic->gameObject().SetActive(show);
}

void Draw(Image& image, const WheelSprite& sprite) {
    image.sprite = sprite.sprite;
    image.color = sprite.color;
}

// Ties a prize name to its message. The name alone pays nothing: a new coin prize also has to be
// listed in CoinPrize, and another kind needs its own branch in Pay.
struct PrizeRow {
    std::string_view prize;
    std::string_view message;
};

// The win message of each prize; a prize not here pays nothing and says nothing.
constexpr PrizeRow kMessages[] = {
    {"spin", "Congrats!!! You Have Won A <color=#00FF0B><b>Free Spin.</b></color>"},
    {"100", "Congrats!!! You Have Won <color=#00FF0B><b>100 CASH.</b></color>"},
    {"150", "Congrats!!! You Have Won <color=#00FF0B><b>150 CASH.</b></color>"},
    {"1000", "Congrats!!! You Have Won <color=#00FF0B><b>1000 CASH.</b></color>"},
    {"2000", "Congrats!!! You Have Won <color=#00FF0B><b>2000 CASH.</b></color>"},
    {"3000", "Congrats!!! You Have Won <color=#00FF0B><b>3000 CASH.</b></color>"},
    {"pan", "Congrats!!! You Have Won 2 <color=#00FF0B><b>Pans.</b></color>"},
    {"skateboard", "Congrats!!! You Have Won 2 <color=#00FF0B><b>Sketeboards.</b></color>"},
    {"jackpot",
     "Great!!!\nYou Have Won 2 <color=#00FF0B><b>Spins</b></color> and "
     "<color=#00FF0B><b>1000 CASH.</b></color>"},
    {"lost", "Oops!!! \nBetter Luck Next Time."},
};

std::string_view MessageOf(std::string_view prize) {
    for (const PrizeRow& row : kMessages)
        if (row.prize == prize)
            return row.message;
    return {};
}

// Gives 0 for a name that is not a coin prize, which Pay uses as its test. std::stoi only sees the
// listed numbers, so it cannot throw on an odd prize name.
int CoinPrize(std::string_view prize) {
    for (std::string_view coins : {"100", "150", "1000", "2000", "3000"})
        if (prize == coins)
            return std::stoi(std::string(coins));
    return 0;
}

}  // namespace

// A name counts as a prize when it has a message, so "lost" is one too.
bool IsWheelPrize(std::string_view prize) {
    return !MessageOf(prize).empty();
}

FortuneWheel* FortuneWheel::Instance(Engine& engine) {
    if (FortuneWheel* wheel = Registered().Get())
        return wheel;
    // No wheel has registered yet, so the engine is searched for one; this lets a WheelPart ask
    // before the wheel's Awake.
    return engine.FindObjectOfType<FortuneWheel>(true);
}

// ---- Creation ---------------------------------------------------------------------------------

void FortuneWheel::Awake() {
    Registered() = this;
    Wallet& wallet = Wallet::Of(engine());
    SetCoins(wallet.coins());
    // Coins earned elsewhere while the screen is open (a video's) show at once; the wheel's own
    // prizes count up instead.
    wallet.coinsChanged.AddListener(
        [this](int balance) {
            // During a count-up CountCoins owns the text, and writing the balance here would make
            // the number jump.
            if (!coinCountRunning())
                SetCoins(balance);
        },
        this);
    spinAvailable = PlayerPrefs::GetInt(wheelkeys::kSpins, 0);
    dots_ = illuminatiDots;
    spinning_ = false;
    // Whole degrees by integer division: 8 prizes give 45, while 7 give 51 and not 51.43. An empty
    // list gives 0 in place of a division by zero.
    anglePerReward_ = prizes.empty() ? 0.0f : float(360 / static_cast<int>(prizes.size()));
    wheelParts_.clear();
    if (wheelPartsParent)
        for (Transform* child : wheelPartsParent->children())
            if (auto* part = child->gameObject().GetComponent<WheelPart>())
                wheelParts_.emplace_back(part);
    lightObjs_.clear();
    if (lightsParent)
        for (Transform* child : lightsParent->children())
            if (auto* light = child->gameObject().GetComponent<DotLight>())
                lightObjs_.emplace_back(light);
    // With 23 lights there are 30 positions of 12 degrees each. Light 6 sits at position 6, light
    // 7 at position 14, turned by -168 degrees.
    const int positions = lightCount() + 7;
    anglePerLight_ = float(360 / positions);
    // Seven positions of the ring stay dark: 7 to 13, where the stand meets the wheel.
    lightPositions_.clear();
    for (int i = 0; i < lightCount(); ++i) {
        const int position = i < 7 ? i : i + 7;
        lightPositions_.push_back(position);
        lightObjs_[size_t(i)]->transform().SetLocalRotation(
            math::Euler(0.0f, 0.0f, -float(position) * anglePerLight_));
    }
    // Several voices let quick clicks overlap, since PlayHitClip looks for one that is silent.
    audSource_.clear();
    for (int i = 0; i < kClickVoices; ++i) {
        auto* voice = gameObject().AddComponent<AudioSource>();
        voice->playOnAwake = false;
        voice->loop = false;
        audSource_.emplace_back(voice);
    }
    CheckSpinAvailable();
}

void FortuneWheel::OnEnable() {
    SetCoins(Wallet::Of(engine()).coins());
    // Closing the screen stops its tasks: a spin cut off stops where it was going and shows
    // its result, so what was paid for is not lost; the lights start again either way.
    if (spinning_ && !resultOnShow_) {
        if (wheelToRotate)
            wheelToRotate->SetLocalRotation(math::Euler(0.0f, 0.0f, spinTarget_));
        // Has to come before ShowResult is started, because it stops all coroutines.
        AnimateWheel(false);
        StartCoroutine(ShowResult());
    } else {
        AnimateWheel(!spinning_);
    }
}

void FortuneWheel::OnDestroy() {
    // Another wheel may have registered since, and its entry must stay.
    if (Registered().Get() == this)
        Registered() = nullptr;
}

const InspectableType* FortuneWheel::inspectable() const {
    static const InspectableType type{
        "FortuneWheel",
        {Field<FortuneWheel>("spinning", [](const FortuneWheel& w) { return w.spinning(); }),
         Field<FortuneWheel>("spinType", [](const FortuneWheel& w) { return w.spinType; }),
         Field<FortuneWheel>("spinAvailable",
                             [](const FortuneWheel& w) { return w.spinAvailable; }),
         Field<FortuneWheel>("selectedReward",
                             [](const FortuneWheel& w) { return w.SelectedReward(); }),
         Field<FortuneWheel>("selectedPrize",
                             [](const FortuneWheel& w) { return w.SelectedPrize(); }),
         Field<FortuneWheel>("coins", [](const FortuneWheel& w) { return w.Coins(); }),
         Field<FortuneWheel>("angle", [](const FortuneWheel& w) { return w.WheelAngle(); })}};
    return &type;
}

// ---- Availability and the press ---------------------------------------------------------------

void FortuneWheel::SetSpinLabel(const std::string& text) {
    Text* label = spinLabel.Get();
    if (!label && spinButton)
        label = spinButton->GetComponentInChildren<Text>(true);
    if (label)
        label->SetText(text);
}

// Picks how the next spin is paid for, in a fixed order: saved spins, then coins, then the timed
// free spin, then a video. spinType keeps the choice for onClickSpinNow, so this has to run again
// after any change to the spins or the coins.
void FortuneWheel::CheckSpinAvailable() {
    Show(VideoIcon, false);
    auto countdown = [this](bool on) {
        if (!timer4Spin)
            return;
        timer4Spin->SetEnabled(on);
        timer4Spin->ResetTime();
    };
    if (availableTurn && spinAvailable > 0) {
        // The saved count wins over the one in memory, which is why the methods that add spins
        // save before they call this.
        spinAvailable = PlayerPrefs::GetInt(wheelkeys::kSpins, 0);
        countdown(false);
        SetSpinLabel("Spin Left: " + std::to_string(spinAvailable));
        spinType = 2;
    } else if (coinsTurn && coins_ >= cost) {
        countdown(false);
        SetSpinLabel("Spin And Win");
        spinType = 3;
    } else if (timedTurn) {
        countdown(true);
        SetSpinLabel("Spin And Win");
        spinType = 1;
    } else {
        SetSpinLabel("Get Spins");
        Show(VideoIcon, true);
    }
    // The button is enabled even while the countdown still runs; onClickSpinNow turns such a press
    // away.
    if (spinButton)
        spinButton->SetInteractable(true);
}

// Checks and charges for one spin, then starts it. Each refusal returns before StartSpin, and a
// charge refused because the spins or coins are gone runs CheckSpinAvailable again to offer
// another way.
void FortuneWheel::onClickSpinNow() {
    // A press while the wheel turns or shows its result would pay for a spin that never comes.
    if (spinning_)
        return;
    SetSelectedReward(0);
    Show(winPanel, false);
    // A new press sets aside a lost spin's result (its try-again).
    if (resultOnShow_) {
        resultOnShow_ = false;
        AnimateWheel(true);
    }
    // The icon on show means CheckSpinAvailable found no other way to pay, so the press leaves a
    // reward code and no spin starts. spinType may still hold an older choice here.
    if (VideoIcon && VideoIcon->activeSelf()) {
        RewardRequests::pendingCode = 17;
        return;
    }
    switch (spinType) {
        case 1:
            if (!timer4Spin || timer4Spin->remainingTime > TimerForSpin::Seconds(0))
                return;
            // The free spin taken starts the next countdown, kept with the saved progress.
            timer4Spin->timeStamp = TimerForSpin::Now();
            timer4Spin->remainingTime = TimerForSpin::nextFreeTurn;
            PlayerPrefs::SetString(TimerForSpin::kTimerKey,
                                   TimerForSpin::Format(timer4Spin->timeStamp));
            break;
        case 3:
            // The shown balance may be ahead of the wallet (AddCoins); only coins there pay.
            if (!Wallet::Of(engine()).Spend(cost)) {
                CheckSpinAvailable();
                return;
            }
            SetCoins(Wallet::Of(engine()).coins());
            break;
        case 2:
            // The type is from the last check; a try-again after the last spin finds none left.
            if (spinAvailable <= 0) {
                CheckSpinAvailable();
                return;
            }
            // Taken and saved before the wheel moves, so leaving during the spin does not bring it
            // back.
            spinAvailable -= 1;
            PlayerPrefs::SetInt(wheelkeys::kSpins, spinAvailable);
            SetSpinLabel("Spin Left: " + std::to_string(spinAvailable));
            break;
        default:
            return;
    }
    // Stays off during the spin; CheckSpinAvailable turns it on again.
    if (spinButton)
        spinButton->SetInteractable(false);
    StartSpin();
}

int FortuneWheel::targetToStopOn() {
    return Random::Range(0, kStoppingPositions);
}

void FortuneWheel::StartSpin() {
    if (spinning_)
        return;
    StartSpinTo(targetToStopOn());
}

// Turns a stopping position into an absolute angle with whole turns added: a multiplier of 5, 8
// prizes and target 3 give 1800 + 135 = 1935 degrees. A target out of range is moved to the
// nearest valid one.
void FortuneWheel::StartSpinTo(int target) {
    if (spinning_)
        return;
    target = std::clamp(target, 0, kStoppingPositions - 1);
    // Also stops every running coroutine, so Rotate can only be started after it.
    AnimateWheel(false);
    StartCoroutine(
        Rotate(float(speedMultiplier) * 360.0f + anglePerReward_ * static_cast<float>(target)));
}

// Brings the angle into the range from 0 up to 360: -30 reads as 330.
float FortuneWheel::WheelAngle() const {
    if (!wheelToRotate)
        return 0.0f;
    float angle = wheelToRotate->localEulerAngles().z;
    angle = std::fmod(angle, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

// The target is absolute, so the present angle is taken off first: from 90 to 1935 the wheel turns
// 1845 degrees and rests at 135, wherever it began. A duration of zero or less skips the loop and
// lands at once.
Task FortuneWheel::Rotate(float target) {
    spinning_ = true;
    const float start = WheelAngle();
    const float turn = target - start;
    // Kept in a member because OnEnable needs it after the coroutine, and its locals with it, has
    // been stopped.
    spinTarget_ = start + turn;
    const float length = float(std::max(duration, 0));
    float elapsed = 0.0f;
    while (elapsed < length) {
        // The curve maps the share of time passed to the share of the turn made; with no keys the
        // wheel turns at an even speed.
        if (wheelToRotate)
            wheelToRotate->SetLocalRotation(
                math::Euler(0.0f, 0.0f, start + turn * animationCurve.Evaluate(elapsed / length)));
        co_await NextFrame();
        elapsed += time().deltaTime;
    }
    // The last frame of the loop falls short of the full time, and the curve may not end at
    // exactly 1, so the final angle is set directly.
    if (wheelToRotate)
        wheelToRotate->SetLocalRotation(math::Euler(0.0f, 0.0f, start + turn));
    co_await ShowResult();
}

// ---- The result -------------------------------------------------------------------------------

std::string FortuneWheel::SelectedPrize() const {
    if (selectReward_ < 0 || size_t(selectReward_) >= prizes.size())
        return {};
    return prizes[size_t(selectReward_)];
}

// Records the prize and redraws the display by state. While spinning_ is set the prize name and
// picture replace the arrow and the countdown; otherwise they are cleared and the arrow and
// countdown return. Callers that want the cleared display must therefore reset spinning_ first.
void FortuneWheel::SetSelectedReward(int index) {
    // One past the last prize would read beyond the list.
    selectReward_ = std::clamp(index, 0, std::max(0, static_cast<int>(prizes.size()) - 1));
    Text* countdown = timer4Spin ? timer4Spin->timerText.Get() : nullptr;
    if (spinning_) {
        Show(Arrow, false);
        if (countdown)
            countdown->gameObject().SetActive(false);
        if (selectedText)
            selectedText->SetText(SelectedPrize());
        if (selectedImage) {
            Draw(*selectedImage, selectedSprite);
            Show(selectedImage, true);
        }
    } else {
        if (selectedText)
            selectedText->SetText("");
        Show(selectedImage, false);
        if (countdown)
            countdown->gameObject().SetActive(true);
        Show(Arrow, true);
    }
}

void FortuneWheel::ShowWinEffects(bool show) {
    for (const Ref<GameObject>& effect : winParticles)
        Show(effect, show);
}

// Waits a moment, then fills and opens the win panel. The buttons are first set for an ordinary
// prize, and the jackpot and lost branches then change what differs. A won prize leaves spinning_
// set until Collect, which blocks new presses meanwhile.
Task FortuneWheel::ShowResult() {
    ShowWinEffects(false);
    const std::string prize = SelectedPrize();
    if (prize == "lost") {
        co_await WaitForSeconds(2.0);
    } else {
        ShowWinEffects(true);
        co_await WaitForSeconds(3.0);
    }
    Show(TryAgainButton, false);
    Show(DoubleRewardButton, true);
    Show(winPanalImage, true);
    Show(winPanalJackPotImage, false);
    if (winPanalText)
        winPanalText->SetText(std::string(MessageOf(prize)));
    if (prize == "jackpot") {
        Show(winPanalImage, false);
        Show(winPanalJackPotImage, true);
        Show(DoubleRewardButton, false);
    } else if (prize == "lost") {
        // Nothing has to be collected after a lost spin, so a new press must get past the check in
        // onClickSpinNow.
        spinning_ = false;
        Show(DoubleRewardButton, false);
        Show(TryAgainButton, true);
    }
    if (winPanalImage)
        Draw(*winPanalImage, selectedSprite);
    Show(winPanel, true);
    // Set last: until then OnEnable treats the result as cut off and runs this again, and Collect
    // refuses to pay.
    resultOnShow_ = true;
}

// Pays the selected prize times over: "150" earns 300 when doubled, and "pan" adds 4 in place of
// 2. The jackpot ignores times. It reads the selection, so it must run before that is reset.
void FortuneWheel::Pay(int times) {
    const std::string prize = SelectedPrize();
    if (prize == "spin") {
        for (int i = 0; i < times; ++i)
            AddSpin();
    } else if (const int coins = CoinPrize(prize)) {
        // Read before Earn, because the balance listener and SetCoins both move coins_ on to the
        // new total, which would leave nothing to count.
        const int from = coins_;
        // The wallet holds the coins at once, so nothing won is lost if the count is cut off.
        Wallet::Of(engine()).Earn(coins * times);
        SetCoins(Wallet::Of(engine()).coins());
        StopCoroutine(coinCount_);
        // A closed screen gets no count-up; the text already shows the new balance.
        if (gameObject().activeInHierarchy())
            coinCount_ = StartCoroutine(CountCoins(from, coins_));
    } else if (prize == "pan" || prize == "skateboard") {
        const std::string_view key = prize == "pan" ? wheelkeys::kPans : wheelkeys::kSkateboards;
        PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + 2 * times);
    } else if (prize == "jackpot") {
        AddSpin();
        AddSpin();
        Wallet::Of(engine()).Earn(1000);
        SetCoins(Wallet::Of(engine()).coins());
    }
}

void FortuneWheel::GiveReward() {
    Collect(1);
}

void FortuneWheel::GiveDoubleReward() {
    // Neither offered for the jackpot nor for a lost spin: those pay as they are.
    const std::string prize = SelectedPrize();
    Collect(prize == "jackpot" || prize == "lost" ? 1 : 2);
}

// The order matters. AnimateWheel comes before Pay, or it would stop the count-up that Pay starts.
// SetSelectedReward comes after Pay, which still needs the selection, and after spinning_ is
// cleared, so that it empties the display.
void FortuneWheel::Collect(int times) {
    // A prize is paid once: a second press, or a doubling paid late by a stale reward code,
    // finds nothing on show.
    if (!resultOnShow_) {
        log::Warn("FortuneWheel: no result on show to pay");
        return;
    }
    resultOnShow_ = false;
    AnimateWheel(true);
    spinning_ = false;
    Pay(times);
    Show(winPanel, false);
    SetSelectedReward(0);
    CheckSpinAvailable();
    ShowWinEffects(false);
}

// Only moves the text, as coins_ already holds the end value. From 1000 to 1300, halfway through
// at 0.75 seconds, it shows 1150.
Task FortuneWheel::CountCoins(int from, int to) {
    if (coinsText)
        coinsText->SetText(GetValueFormated(from));
    Show(CoinsAnim, true);
    AudioSource* sound = coinsText ? coinsText->GetComponent<AudioSource>() : nullptr;
    if (sound && CounterSound)
        sound->PlayOneShot(CounterSound);
    constexpr float kSeconds = 1.5f;
    float elapsed = 0.0f;
    while (elapsed < kSeconds) {
        const float share = std::clamp(elapsed / kSeconds, 0.0f, 1.0f);
        if (coinsText)
            coinsText->SetText(GetValueFormated(from + int(share * float(to - from))));
        co_await NextFrame();
        elapsed += time().deltaTime;
    }
    if (sound)
        sound->Stop();
    Show(CoinsAnim, false);
    // The loop's last frame stops short of the full share, so the end value is written here.
    if (coinsText)
        coinsText->SetText(GetValueFormated(to));
    // An empty handle tells coinCountRunning that the count is over, and wallet changes show
    // directly again.
    coinCount_ = {};
}

bool FortuneWheel::coinCountRunning() const {
    return static_cast<bool>(coinCount_);
}

// ---- Spins and coins --------------------------------------------------------------------------

void FortuneWheel::WatchVideoToSpin() {
    RewardRequests::pendingCode = 17;
}

void FortuneWheel::WatchVideoSpinReward() {
    RewardRequests::pendingCode = 19;
}

void FortuneWheel::AddSpins() {
    spinAvailable += 2;
    PlayerPrefs::SetInt(wheelkeys::kSpins, spinAvailable);
    CheckSpinAvailable();
}

void FortuneWheel::AddSpinForStart() {
    AddSpin();
}

// The count is saved before CheckSpinAvailable, which reads it back from the preferences.
void FortuneWheel::AddSpin() {
    spinAvailable += 1;
    PlayerPrefs::SetInt(wheelkeys::kSpins, spinAvailable);
    CheckSpinAvailable();
}

void FortuneWheel::AddCoins() {
    SetCoins(coins_ + cost);
    CheckSpinAvailable();
}

void FortuneWheel::SetCoins(int coins) {
    coins_ = coins;
    if (coinsText)
        coinsText->SetText(GetValueFormated(coins));
}

// Puts a comma before each group of three digits counted from the right: 1234567 becomes
// 1,234,567. The sign is taken off first so it does not count as a digit, and in long long because
// the lowest int has no positive int.
std::string FortuneWheel::GetValueFormated(int value) {
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// ---- Sounds and lights ------------------------------------------------------------------------

void FortuneWheel::PlayHitClip() {
    for (const Ref<AudioSource>& voice : audSource_)
        if (voice && !voice->isPlaying()) {
            if (tingSound)
                voice->PlayOneShot(tingSound);
            return;
        }
    // All five voices still sound: this click is dropped.
}

// An index outside the ring is ignored, so callers need not check a neighbour's index. dot is not
// checked: dots_ must hold entries 0 and 1, the two that callers pass.
void FortuneWheel::SetLight(int index, int dot) {
    if (index < 0 || index >= lightCount())
        return;
    if (DotLight* light = lightObjs_[size_t(index)].Get(); light && light->spRend)
        Draw(*light->spRend, dots_[size_t(dot)]);
}

// Stops everything the wheel has running, the spin and the coin count-up included, then starts the
// resting lights (true) or the chasers (false). The coin text is set back to coins_ because a
// count-up stopped halfway would leave a wrong number standing.
void FortuneWheel::AnimateWheel(bool playAnim) {
    StopAllCoroutines();
    coinCount_ = {};
    Show(CoinsAnim, false);
    SetCoins(coins_);
    for (int i = 0; i < lightCount(); ++i)
        SetLight(i, 0);
    // Coroutines are not started on an inactive object; OnEnable calls this again when the screen
    // opens.
    if (!gameObject().activeInHierarchy())
        return;
    if (playAnim) {
        StartCoroutine(RestingLights());
    } else {
        // Up to three chasers share the ring; a start beyond the last light is left out.
        for (int start : {0, 10, 20})
            if (start < lightCount())
                StartCoroutine(Chaser(start));
    }
}

// Swaps the even and odd lights every 0.2 seconds, and now and then sends a single light once
// round the ring before going on.
Task FortuneWheel::RestingLights() {
    int first = 0;
    for (;;) {
        for (int i = 0; i < lightCount(); ++i)
            SetLight(i, i % 2 == 0 ? first : 1 - first);
        first = 1 - first;
        ++count_;
        // The limit is drawn anew on each pass, so the gap between two rounds varies but is at
        // least ten passes, about two seconds.
        if (count_ >= Random::Range(10, 30)) {
            for (int i = 0; i < lightCount(); ++i)
                SetLight(i, 0);
            for (int i = 0; i < lightCount(); ++i) {
                SetLight(i, 1);
                co_await WaitForSeconds(0.05);
                SetLight(i, 0);
                co_await NextFrame();
            }
            count_ = 0;
        }
        co_await WaitForSeconds(0.2);
    }
}

// Moves a lit pair along the ring two lights at a time, without end; AnimateWheel is what stops
// it.
Task FortuneWheel::Chaser(int start) {
    int i = start;
    for (;;) {
        co_await WaitForSeconds(0.05);
        SetLight(i, 1);
        SetLight(i + 1, 1);
        co_await WaitForSeconds(0.1);
        SetLight(i, 0);
        SetLight(i + 1, 0);
        i += 2;
        // With 30 lights the last pair is 28 and 29; the next i, 30, goes back to 0.
        if (i >= lightCount() - 1)
            i = 0;
    }
}

// ---- The parts --------------------------------------------------------------------------------

void WheelPart::Awake() {
    // The place among the siblings is the index into the wheel's prizes, so the parts must stand
    // in the same order as that list.
    myIndex = static_cast<int>(transform().GetSiblingIndex());
}

// Writes the prize name on the part. It relies on myIndex from Awake; a part beyond the end of the
// list keeps its own text.
void WheelPart::Start() {
    FortuneWheel* wheel = FortuneWheel::Instance(engine());
    if (wheel && valueText && size_t(myIndex) < wheel->prizes.size())
        valueText->SetText(wheel->prizes[size_t(myIndex)]);
}

// Reports this part as the current prize. The picture is the fifth child's image, handed over
// before SetSelectedReward because that call redraws the display.
void WheelPart::OnTriggerEnter2D(Collider2D& /*other*/) {
    FortuneWheel* wheel = FortuneWheel::Instance(engine());
    if (!wheel)
        return;
    if (transform().childCount() > 4)
        if (auto* picture = transform().GetChild(4)->gameObject().GetComponent<Image>())
            wheel->HitStart(WheelSprite{picture->sprite, picture->color});
    wheel->SetSelectedReward(myIndex);
}

}  // namespace citydrive
