/*
 * Counts watched videos per offer in PlayerPrefs and pays an offer's coins through the Wallet when
 * its count is reached. ShowRewardedAd must come first: it stores the offer in CurrentVideoNo and
 * sets the pending reward code, and WatchStatus later credits whichever offer is stored there. The
 * money label is rewritten each frame, while cashtext changes only when a video is credited.
 */
#include "game/garage/StoreScript.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/AdRequests.h"
#include "game/core/RewardRequests.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Wallet.h"

namespace citydrive {

using namespace engine;

Ref<StoreScript> StoreScript::instance;

namespace {

void Write(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get())
        t->SetText(text);
}

}  // namespace

void StoreScript::Start() {
    instance = this;
    Write(money, std::to_string(Wallet::Of(engine()).coins()));
    for (nextvideoNo = 0; static_cast<size_t>(nextvideoNo) < numberOfvideo.size(); ++nextvideoNo)
        ShowProgress(nextvideoNo, PlayerPrefs::GetInt(WatchKey(nextvideoNo), 0));
    for (size_t i = 0; i < reward.size() && i < rewardText.size(); ++i)
        Write(rewardText[i], std::to_string(reward[i]));
}

// Clears the shared reference only while it still points here, so a store started later keeps its
// own registration.
void StoreScript::OnDestroy() {
    if (instance.Get() == this)
        instance = nullptr;
}

void StoreScript::Update() {
    Write(money, std::to_string(Wallet::Of(engine()).coins()));
}

// Checks the offer against the labels only; callers must pass one that is also within
// numberOfvideo.
void StoreScript::ShowProgress(int offer, int watched) {
    if (offer >= 0 && static_cast<size_t>(offer) < watchvideoCount.size())
        Write(watchvideoCount[size_t(offer)],
              std::to_string(watched) + " / " + std::to_string(numberOfvideo[size_t(offer)]));
}

void StoreScript::ShowRewardedAd(int no) {
    CurrentVideoNo = no;
    RewardRequests::pendingCode = 6;
    AdRequests::ShowRewardedVideo(&StoreScript::GiverewaredNow);
}

// Static because the ad request takes it as a plain callback; the code set in ShowRewardedAd tells
// PayPending what to pay.
void StoreScript::GiverewaredNow() {
    RewardRequests::PayPending();
    log::Info("RewardGiven");
}

void StoreScript::WatchStatus() {
    const int n = CurrentVideoNo;
    if (n < 0 || static_cast<size_t>(n) >= numberOfvideo.size() ||
        static_cast<size_t>(n) >= reward.size()) {
        log::Warn("The store has no offer {}; the video counts towards nothing", n);
        return;
    }
    // Saved keys count from 1, so offer 0 uses "GetWatchVideo1". With 3 videos needed and 2 saved,
    // this one makes 3: the reward is paid, 0 is saved and the label returns to "0 / 3".
    const std::string key = WatchKey(n);
    int watched = PlayerPrefs::GetInt(key, 0) + 1;
    log::Info("Watch Status Called");
    // At or past the need: a count left above it by a smaller offer still pays, rather than
    // never paying again.
    if (watched >= numberOfvideo[size_t(n)]) {
        Wallet::Of(engine()).Earn(reward[size_t(n)]);
        watched = 0;
    }
    PlayerPrefs::SetInt(key, watched);
    ShowProgress(n, watched);
    const std::string balance = std::to_string(Wallet::Of(engine()).coins());
    Write(money, balance);
    Write(cashtext, balance);
}

void StoreScript::UpdateCashText(int newCoins) {
    Wallet::Of(engine()).Earn(newCoins);
    Write(money, std::to_string(Wallet::Of(engine()).coins()));
}

void StoreScript::ClickSound() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

}  // namespace citydrive
