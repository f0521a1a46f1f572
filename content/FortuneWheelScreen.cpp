/*
 * Builds the fortune wheel's screen, the menu's smaller coin wheel and the phone's row of buttons
 * out of plain UI pieces, with no turning logic of its own. Each builder creates objects under a
 * parent, then hands pointers to them to the component that runs them, FortuneWheel or
 * SpiningManager. The big screen is assembled while its canvas is inactive, and the tuning goes in
 * first because the lights already read a colour from it. Button handlers keep a Ref and test it
 * at every click, since they can outlive what they point to. Creation order matters throughout,
 * because later siblings are drawn over earlier ones.
 */
#include "content/FortuneWheelScreen.h"

#include "content/ContentData.h"
#include "content/UiPieces.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/core/GameSounds.h"
#include "game/core/IapPanel.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/garage/FortuneWheel.h"
#include "game/garage/SpiningManager.h"
#include "game/garage/TimerForSpin.h"

#include <functional>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

// The wheel's measures, in reference units.
constexpr Vec2 kWheelCentre{-300.0f, -40.0f};
constexpr float kWheelSize = 740.0f;      // the segments' disc
// Three things have to meet at this radius. The pointer's collider (radius 8) covers 344 to 360,
// the segments' triggers cover 326 to 366 and the pegs, centred 6 further out with radius 9, cover
// 349 to 367. Change one and check the other two.
constexpr float kPointerRadius = 352.0f;  // where the pointer's collider sits over the rim
// Keeps the bulbs on the rim's dark band: they are 22 wide, so they cover 389 to 411, between the
// edge of "RimInner" at 382 and that of "Rim" at 425. Both edges follow kWheelSize, but this
// radius does not.
constexpr float kLightRadius = 400.0f;
constexpr Vec2 kPanel{560.0f, 0.0f};  // the right-hand column's centre

const Color kGold(0.98f, 0.78f, 0.20f, 1.0f);

// A round image drawn as a radial fill, so the same helper makes full discs and wedges. It leaves
// the fill amount unset: each caller sets it, 1 for a whole disc or a share of the turn for a
// wedge. Touches pass through it.
Image* Disc(Transform& parent, std::string name, Vec2 at, float size, Color color) {
    Image* image = CreateImage(parent, std::move(name), at, Vec2(size), color);
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillRound = true;
    image->raycastTarget = false;
    return image;
}

// Wraps the factory's button so that Click() runs before the button's own action. The action is
// moved into the listener and called without a test, so it must not be empty.
Button* MakeButton(Transform& parent, std::string name, std::string label, Vec2 at, Vec2 size,
                   Color color, std::function<void()> action) {
    Button* button = CreateButton(parent, std::move(name), std::move(label), at, size);
    button->GetComponent<Image>()->color = color;
    button->onClick.AddListener([action = std::move(action)] {
        Click();
        action();
    });
    return button;
}

// One segment: the wedge, its prize label, the peg at its edge, the divider, the picture (the
// fifth child), and the trigger the pointer enters.
WheelPart* BuildSegment(Transform& parts, int index, float anglePerSegment,
                        const WheelSegment& segment) {
    GameObject* go = CreateContainer(parts, "Segment" + std::to_string(index));
    // Everything below is laid out as if the segment pointed straight up; this turn alone puts it
    // in its place, clockwise from the top. With 8 segments of 45 degrees, segment 2 is turned by
    // -90 and points right.
    go->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, -anglePerSegment * float(index)));
    Transform& t = go->transform();

    Image* wedge = Disc(t, "Wedge", Vec2(0.0f), kWheelSize, segment.color);
    wedge->fillOrigin = 2;  // from the top, clockwise
    wedge->SetFillAmount(anglePerSegment / 360.0f);
    // The fill starts at the top and runs clockwise, so turning it back by half a segment centres
    // it on the segment's own axis: at 45 degrees it covers +22.5 to -22.5.
    wedge->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, anglePerSegment / 2.0f));

    Text* value =
        Label(t, "Value", segment.prize, Vec2(0.0f, 268.0f), Vec2(190.0f, 56.0f), 30, true);
    value->color = colors::kWhite;

    // The anticlockwise edge of the wedge. Each segment carries the peg and divider of this edge
    // only, as the other edge belongs to its neighbour, so there are as many pegs as segments. At
    // 45 degrees the peg lands at about (-137, 331).
    const Quat edge = math::Euler(0.0f, 0.0f, anglePerSegment / 2.0f);
    const Vec3 pegAt = edge * Vec3(0.0f, kPointerRadius + 6.0f, 0.0f);
    Image* peg = Disc(t, "Peg", Vec2(pegAt.x, pegAt.y), 18.0f, Color(0.95f, 0.95f, 0.95f, 1.0f));
    peg->SetFillAmount(1.0f);
    peg->gameObject().AddComponent<CircleCollider2D>()->SetRadius(9.0f);
    auto* dot = peg->gameObject().AddComponent<DotForSound>();

    // The divider is half the wheel's size long and is placed by its middle, so a quarter of the
    // size (185) makes it run from the centre to the edge at 370.
    const Vec3 dividerAt = edge * Vec3(0.0f, kWheelSize / 4.0f, 0.0f);
    Image* divider = CreateImage(t, "Divider", Vec2(dividerAt.x, dividerAt.y),
                                 Vec2(4.0f, kWheelSize / 2.0f), Color(1.0f, 1.0f, 1.0f, 0.8f));
    divider->transform().SetLocalRotation(edge);
    divider->raycastTarget = false;

    // Children are numbered in the order they are created, so a new child belongs after this one,
    // or the picture is no longer the fifth.
    Image* picture = Disc(t, "Picture", Vec2(0.0f, 128.0f), 58.0f, segment.picture);
    picture->SetFillAmount(1.0f);

    // The box has a fixed width of 150 whatever the number of segments. Neighbours stay apart only
    // while a segment is wider than that at the box's inner side, 326 from the centre: about 175
    // with 12 segments, but only 139 with 15, where the boxes would overlap.
    auto* trigger = go->AddComponent<BoxCollider2D>();
    trigger->SetTrigger(true);
    trigger->SetOffset(Vec2(0.0f, kPointerRadius - 6.0f));
    trigger->SetSize(Vec2(150.0f, 40.0f));

    auto* part = go->AddComponent<WheelPart>();
    part->spRend = wedge;
    part->valueText = value;
    part->pointCollider = {dot};
    return part;
}

// All bulbs are created at the top of the ring, each in a container of its own at the centre;
// turning that container carries its bulb round. The wheel's illuminatiDots must be filled before
// this call, as entry 0 gives the starting colour.
void BuildLights(Transform& lights, int count, FortuneWheel& wheel) {
    for (int i = 0; i < count; ++i) {
        GameObject* go = CreateContainer(lights, "Light" + std::to_string(i));
        Image* bulb = Disc(go->transform(), "Bulb", Vec2(0.0f, kLightRadius), 22.0f,
                           wheel.illuminatiDots[0].color);
        bulb->SetFillAmount(1.0f);
        go->AddComponent<DotLight>()->spRend = bulb;
    }
    // The ring's seven dark positions (7 to 13, centred on 10) face down, over the stand.
    const float perLight = float(360 / (count + 7));
    // With 29 lights the step is 360 / 36 = 10 degrees and the ring is turned by -80. A position
    // ten steps clockwise, at -100, then ends at -180, straight down. The step is a whole number,
    // so a count + 7 that does not divide 360 leaves the remainder as a gap.
    lights.SetLocalRotation(math::Euler(0.0f, 0.0f, -(180.0f - 10.0f * perLight)));
}

// Creates the result card, gives its parts to the wheel and leaves it hidden. The texts and
// pictures here are only starting values; the message is empty until it is set through
// winPanalText.
void BuildWinPanel(Transform& root, FortuneWheel& wheel) {
    Image* backdrop = CreatePanel(root, "WinPanel", Color(0.0f, 0.0f, 0.0f, 0.65f));
    Transform& panel = backdrop->transform();
    Transform& card = CreateImage(panel, "Card", Vec2(0.0f), Vec2(980.0f, 620.0f),
                                  Color(0.22f, 0.12f, 0.36f, 1.0f))
                          ->transform();
    CreateImage(card, "Band", Vec2(0.0f, 270.0f), Vec2(980.0f, 80.0f), kGold)->raycastTarget =
        false;
    Label(card, "Title", "YOU WON", Vec2(0.0f, 270.0f), Vec2(600.0f, 70.0f), 48, true)->color =
        Color(0.25f, 0.10f, 0.02f, 1.0f);
    Text* message = Label(card, "Message", "", Vec2(0.0f, 110.0f), Vec2(880.0f, 180.0f), 44, false);
    message->color = colors::kWhite;
    Image* picture = Disc(card, "Picture", Vec2(0.0f, -55.0f), 130.0f, colors::kWhite);
    picture->SetFillAmount(1.0f);
    Image* jackpot = Disc(card, "JackpotPicture", Vec2(0.0f, -55.0f), 170.0f, kGold);
    jackpot->SetFillAmount(1.0f);
    Label(jackpot->transform(), "Label", "JACKPOT", Vec2(0.0f), Vec2(170.0f, 60.0f), 30, true)
        ->color = Color(0.45f, 0.10f, 0.02f, 1.0f);
    const Ref<FortuneWheel> w = &wheel;
    MakeButton(card, "Collect", "Collect", Vec2(-230.0f, -225.0f), Vec2(400.0f, 110.0f),
               Color(0.15f, 0.62f, 0.30f, 1.0f), [w] {
                   if (w)
                       w->GiveReward();
               });
    // Shares its place with "TryAgainButton" below, so only one of the two can be usefully shown
    // at a time; the wheel gets both objects to switch between them.
    Button* twice = MakeButton(card, "DoubleRewardButton", "Double (Video)", Vec2(230.0f, -225.0f),
                               Vec2(400.0f, 110.0f), Color(0.90f, 0.45f, 0.10f, 1.0f), [w] {
                                   if (!w)
                                       return;
                                   // The wheel is told first and the video is asked for second.
                                   // The IapPanel is looked up on the wheel's own object, so both
                                   // components have to stay on the canvas.
                                   w->WatchVideoSpinReward();
                                   if (auto* iap = w->GetComponent<IapPanel>())
                                       iap->ShowRewardedAd(19);
                               });
    Button* again = MakeButton(card, "TryAgainButton", "Try Again", Vec2(230.0f, -225.0f),
                               Vec2(400.0f, 110.0f), Color(0.18f, 0.45f, 0.85f, 1.0f), [w] {
                                   if (w)
                                       w->onClickSpinNow();
                               });
    wheel.winPanel = &backdrop->gameObject();
    wheel.winPanalText = message;
    wheel.winPanalImage = picture;
    wheel.winPanalJackPotImage = jackpot;
    wheel.DoubleRewardButton = &twice->gameObject();
    wheel.TryAgainButton = &again->gameObject();
    backdrop->gameObject().SetActive(false);
}

// Bits of colour flung round the win panel.
void BuildWinEffects(Transform& root, FortuneWheel& wheel) {
    GameObject* effects = CreateContainer(root, "WinEffects");
    const Color colours[] = {kGold, Color(0.95f, 0.25f, 0.35f, 1.0f),
                             Color(0.30f, 0.85f, 0.45f, 1.0f), Color(0.35f, 0.70f, 1.0f, 1.0f)};
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees close the circle, and the 7 keeps the bits off the exact
        // axes. The distance cycles through 380, 440 and 500, and x is stretched by half for a
        // wide ellipse. Bit 4, for example, has angle 97 and distance 440, and lands at about
        // (-655, -54).
        const float angle = float(i) * 22.5f + 7.0f;
        const Vec3 at = math::Euler(0.0f, 0.0f, angle) * Vec3(0.0f, 380.0f + float(i % 3) * 60, 0);
        Image* bit = CreateImage(effects->transform(), "Confetti", Vec2(at.x * 1.5f, at.y),
                                 Vec2(28, 14), colours[i % 4]);
        bit->raycastTarget = false;
        bit->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, angle * 3.0f));
        bit->gameObject().SetActive(false);
        wheel.winParticles.emplace_back(&bit->gameObject());
    }
}

}  // namespace

// Returns the canvas still inactive; whoever opens the screen activates it. Closing only
// deactivates it again, so the same objects serve every opening.
GameObject* BuildFortuneWheelScreen(Engine& engine, int sortingOrder) {
    const WheelContent& data = Content().wheel;
    GameObject* canvas = CreateCanvas(engine, "FortuneWheelScreen", sortingOrder);
    // Hidden until opened; nothing of it wakes before its fields are set.
    canvas->SetActive(false);
    Transform& root = canvas->transform();
    CreatePanel(root, "Background", Color(0.16f, 0.08f, 0.26f, 1.0f));
    canvas->AddComponent<IapPanel>();
    auto* wheel = canvas->AddComponent<FortuneWheel>();
    const Ref<FortuneWheel> w = wheel;

    // The tuning of wheel.json.
    wheel->prizes.clear();
    // Prizes are added in the order of the segments, so prize i belongs to the wedge built as
    // segment i further down.
    for (const WheelSegment& segment : data.segments)
        wheel->prizes.push_back(segment.prize);
    wheel->speedMultiplier = data.turns;
    wheel->duration = data.duration;
    wheel->animationCurve = data.easing;
    wheel->timedTurn = data.timedTurn;
    wheel->availableTurn = data.availableTurn;
    wheel->coinsTurn = data.coinsTurn;
    wheel->cost = data.cost;
    // Must be set before BuildLights runs, which paints every bulb with the first, darker entry.
    wheel->illuminatiDots = {WheelSprite{"", Color(0.45f, 0.32f, 0.12f, 1.0f)},
                             WheelSprite{"", Color(1.0f, 0.95f, 0.55f, 1.0f)}};
    const ClipLibrary& clips = ClipLibrary::Default();
    wheel->tingSound = clips.Get(sounds::kWheelTick);
    wheel->CounterSound = clips.Get(sounds::kCoinCount);

    Label(root, "Title", "FORTUNE WHEEL", Vec2(-560.0f, 480.0f), Vec2(640.0f, 90.0f), 56, true)
        ->color = kGold;

    // The stand, the rim and the lights stay put; the wheel turns inside them.
    GameObject* stand = CreateContainer(root, "WheelStand");
    auto* standRect = stand->GetComponent<RectTransform>();
    // Everything of the wheel hangs under the stand and is placed relative to its centre, so
    // kWheelCentre alone moves the whole assembly.
    standRect->Place(Vec2(0.5f), kWheelCentre, Vec2(kWheelSize));
    Transform& s = stand->transform();
    CreateImage(s, "Foot", Vec2(0.0f, -430.0f), Vec2(220.0f, 200.0f), Color(0.45f, 0.30f, 0.10f, 1))
        ->raycastTarget = false;
    Disc(s, "Rim", Vec2(0.0f), kWheelSize + 110.0f, Color(0.45f, 0.28f, 0.08f, 1.0f))
        ->SetFillAmount(1.0f);
    Disc(s, "RimInner", Vec2(0.0f), kWheelSize + 24.0f, kGold)->SetFillAmount(1.0f);

    GameObject* turning = CreateContainer(s, "Wheel");
    // The body sits on the turning object, above all the pegs and segment triggers; the stand and
    // the pointer carry none.
    turning->AddComponent<Rigidbody2D>();
    GameObject* parts = CreateContainer(turning->transform(), "Parts");
    // A whole-number division: 8 segments give 45 degrees, while 7 give 51 and leave 3 degrees
    // uncovered. The list must hold at least one segment, as its size is the divisor.
    const float perSegment = float(360 / static_cast<int>(data.segments.size()));
    for (size_t i = 0; i < data.segments.size(); ++i)
        BuildSegment(parts->transform(), static_cast<int>(i), perSegment, data.segments[i]);
    // Created after the segments, so the hub covers the point where the wedges and dividers meet.
    Disc(turning->transform(), "Hub", Vec2(0.0f), 130.0f, kGold)->SetFillAmount(1.0f);
    Disc(turning->transform(), "HubInner", Vec2(0.0f), 70.0f, Color(0.55f, 0.12f, 0.10f, 1.0f))
        ->SetFillAmount(1.0f);

    GameObject* lights = CreateContainer(s, "Lights");
    BuildLights(lights->transform(), data.lights, *wheel);

    // The pointer: its collider over the rim, its art above it.
    GameObject* pointer = CreateContainer(s, "Pointer");
    pointer->transform().SetLocalPosition(Vec3(0.0f, kPointerRadius, 0.0f));
    pointer->AddComponent<CircleCollider2D>()->SetRadius(8.0f);
    // Only a picture: a square turned by 45 degrees to stand on its corner, 50 above the collider
    // that does the touching.
    Image* arrow = CreateImage(s, "Arrow", Vec2(0.0f, kPointerRadius + 50.0f), Vec2(64.0f),
                               Color(0.85f, 0.12f, 0.12f, 1.0f));
    arrow->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, 45.0f));
    arrow->raycastTarget = false;
    Image* selected =
        Disc(s, "SelectedImage", Vec2(0.0f, kPointerRadius + 50.0f), 78.0f, colors::kWhite);
    selected->SetFillAmount(1.0f);
    selected->gameObject().SetActive(false);

    // The right-hand column: balance, the prize while turning, the spin button.
    Transform& coinBar = CreateImage(root, "CoinBar", kPanel + Vec2(0.0f, 340.0f),
                                     Vec2(420.0f, 96.0f), Color(0.08f, 0.04f, 0.14f, 0.9f))
                             ->transform();
    Disc(coinBar, "Coin", Vec2(-160.0f, 0.0f), 64.0f, kGold)->SetFillAmount(1.0f);
    Text* coins = Label(coinBar, "Coins", "0", Vec2(40.0f, 0.0f), Vec2(300.0f, 80.0f), 48, true);
    coins->color = colors::kWhite;
    // Kept from playing on waking, so that opening the screen makes no sound by itself.
    coins->gameObject().AddComponent<AudioSource>()->playOnAwake = false;
    Image* coinsAnim = Disc(coinBar, "CoinsAnim", Vec2(-160.0f, 60.0f), 40.0f, kGold);
    coinsAnim->SetFillAmount(1.0f);
    coinsAnim->gameObject().SetActive(false);

    Text* selectedText = Label(root, "SelectedText", "", kPanel + Vec2(0.0f, 150.0f),
                               Vec2(560.0f, 110.0f), 72, true);
    selectedText->color = kGold;

    Button* spin = MakeButton(root, "SpinButton", "Spin And Win", kPanel + Vec2(0.0f, -60.0f),
                              Vec2(480.0f, 150.0f), Color(0.92f, 0.22f, 0.30f, 1.0f), [w] {
                                  if (!w)
                                      return;
                                  // Out of spins the button offers two for a video.
                                  const bool video = w->VideoIcon && w->VideoIcon->activeSelf();
                                  w->onClickSpinNow();
                                  if (video)
                                      if (auto* iap = w->GetComponent<IapPanel>())
                                          iap->ShowRewardedAd(17);
                              });
    // The argument includes inactive objects, which is needed because the canvas is still hidden
    // here. The search also has to come before the "AD" label is added below, so that the button's
    // own text is the only one to find.
    Text* spinLabel = spin->GetComponentInChildren<Text>(true);
    spinLabel->fontSize = 44;
    spinLabel->bold = true;
    Image* video = CreateImage(spin->transform(), "VideoIcon", Vec2(200.0f, 55.0f), Vec2(90, 56),
                               Color(1.0f, 0.85f, 0.2f, 1.0f));
    video->raycastTarget = false;
    Label(video->transform(), "Label", "AD", Vec2(0.0f), Vec2(90.0f, 56.0f), 30, true)->color =
        Color(0.2f, 0.1f, 0.0f, 1.0f);
    auto* timer = spin->gameObject().AddComponent<TimerForSpin>();
    // The timer and the wheel are given the same text, so the countdown and the spin caption
    // appear in one place on the button.
    timer->timerText = spinLabel;
    // Hours, minutes and seconds travel as x, y and z.
    timer->time = Vec3(float(data.countdownHours), float(data.countdownMinutes),
                       float(data.countdownSeconds));

    Label(root, "Hint", "Spins, coins or a free spin when the timer runs out",
          kPanel + Vec2(0.0f, -190.0f), Vec2(620.0f, 60.0f), 26)
        ->color = Color(0.85f, 0.80f, 0.95f, 1.0f);

    MakeButton(root, "Close", "X", Vec2(880.0f, 460.0f), Vec2(100.0f, 100.0f),
               Color(0.55f, 0.12f, 0.16f, 1.0f), [canvasRef = Ref<GameObject>(canvas)] {
                   if (canvasRef)
                       canvasRef->SetActive(false);
               });

    // The confetti goes over the screen and the win panel over the confetti, so the panel has to
    // stay the last thing built under the root.
    BuildWinEffects(root, *wheel);
    BuildWinPanel(root, *wheel);

    // The hand-over comes last, once every object exists, and while the canvas is still inactive.
    // A new field that the wheel reads on waking belongs before the return as well.
    wheel->spinButton = spin;
    wheel->spinLabel = spinLabel;
    wheel->Arrow = &arrow->gameObject();
    wheel->VideoIcon = &video->gameObject();
    wheel->CoinsAnim = &coinsAnim->gameObject();
    wheel->coinsText = coins;
    wheel->selectedText = selectedText;
    wheel->selectedImage = selected;
    wheel->timer4Spin = timer;
    wheel->wheelToRotate = &turning->transform();
    wheel->wheelPartsParent = &parts->transform();
    wheel->lightsParent = &lights->transform();
    return canvas;
}

// Unlike the big wheel this one has no colliders or pegs: SpiningManager gets the number of
// sections with the prizes and colours by index. The coin list must not be empty, since its size
// divides 360.
void BuildMenuCoinWheel(Transform& parent) {
    const WheelContent& data = Content().wheel;
    const int sections = static_cast<int>(data.menuWheelCoins.size());
    GameObject* box = CreateContainer(parent, "CoinWheel");
    box->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(700.0f, -250.0f), Vec2(300.0f));
    Transform& b = box->transform();
    Disc(b, "Rim", Vec2(0.0f), 300.0f, kGold)->SetFillAmount(1.0f);
    GameObject* turning = CreateContainer(b, "Wheel");
    auto* manager = turning->AddComponent<SpiningManager>();
    manager->section = sections;
    manager->PrizeName = data.menuWheelCoins;
    const float per = float(360 / sections);
    const Color paints[] = {Color(0.90f, 0.22f, 0.27f, 1.0f), Color(0.16f, 0.50f, 0.85f, 1.0f),
                            Color(0.20f, 0.70f, 0.35f, 1.0f), Color(0.98f, 0.62f, 0.10f, 1.0f)};
    for (int i = 0; i < sections; ++i) {
        Image* wedge = Disc(turning->transform(), "Section" + std::to_string(i), Vec2(0.0f), 270.0f,
                            paints[i % 4]);
        wedge->fillOrigin = 2;
        wedge->SetFillAmount(per / 360.0f);
        // Section i stands under the pointer once the wheel has turned i sections.
        wedge->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, per / 2.0f - per * float(i)));
        // Added once per section, so entry i here goes with entry i of PrizeName. The four paints
        // repeat, so section 5 has the colour of section 1.
        manager->spriteName.push_back(WheelSprite{"", paints[i % 4]});
    }
    // A second loop, so that the labels come after all the wedges and none is covered where it
    // reaches over a neighbour. Only the position is turned, not the text: with 8 sections, label
    // 2 sits at (92, 0) and reads upright while the wheel is unturned.
    for (int i = 0; i < sections; ++i) {
        const Vec3 at = math::Euler(0.0f, 0.0f, -per * float(i)) * Vec3(0.0f, 92.0f, 0.0f);
        Label(turning->transform(), "Coins" + std::to_string(i),
              std::to_string(data.menuWheelCoins[size_t(i)]), Vec2(at.x, at.y), Vec2(90.0f, 40.0f),
              24, true)
            ->color = colors::kWhite;
    }
    Image* pointer = CreateImage(b, "Pointer", Vec2(0.0f, 150.0f), Vec2(34.0f),
                                 Color(0.85f, 0.12f, 0.12f, 1.0f));
    pointer->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, 45.0f));
    pointer->raycastTarget = false;

    Button* spin = CreateButton(b, "LuckySpin", "Lucky Spin (Video)", Vec2(0.0f, -200.0f),
                                Vec2(360.0f, 90.0f));
    auto* iap = box->AddComponent<IapPanel>();
    // The click only asks for the video with reward code 1; nothing here turns the wheel.
    spin->onClick.AddListener([iapRef = Ref<IapPanel>(iap)] {
        Click();
        if (iapRef)
            iapRef->ShowRewardedAd(1);
    });

    // Created after the wheel, the pointer and the button, so it covers them when shown.
    Image* reward = CreateImage(b, "RewardPannel", Vec2(0.0f, 0.0f), Vec2(320.0f, 160.0f),
                                Color(0.08f, 0.04f, 0.14f, 0.92f));
    Image* picture = Disc(reward->transform(), "Picture", Vec2(0.0f, 30.0f), 60.0f, kGold);
    picture->SetFillAmount(1.0f);
    Text* text =
        Label(reward->transform(), "Text", "", Vec2(0.0f, -40.0f), Vec2(300.0f, 60.0f), 36, true);
    text->color = kGold;
    reward->gameObject().SetActive(false);
    manager->RewardPannel = &reward->gameObject();
    manager->winText = text;
    manager->winimage = picture;
}

void AddWheelToPhone(Engine& engine, GameObject& wheelScreen) {
    // Found by its path, so the gameplay canvas with its phone must already exist, and renaming an
    // object on that path loses the buttons. In that case a warning is logged and none of the
    // three is added.
    GameObject* home = FindUiObject(engine, "GameplayCanvas/Mobile/Frame/Mob_1stScreen");
    if (!home) {
        log::Warn("The phone has no first page; the fortune wheel is not offered there");
        return;
    }
    const Ref<GameObject> screen = &wheelScreen;
    // At a width of 145 and a spacing of 155, the three buttons in the row stand 10 apart.
    const Vec2 size(145.0f, 90.0f);
    const Color red(0.92f, 0.22f, 0.30f, 1.0f), teal(0.10f, 0.55f, 0.55f, 1.0f);
    MakeButton(home->transform(), "FortuneWheel", "Wheel", Vec2(-155.0f, -375.0f), size, red,
               [screen] {
                   // The phone is closed and the panel event raised before the wheel appears. The
                   // event goes out even when there is no UI manager to close the phone.
                   if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
                       ui->Mob_Off();
                   UiManagerObject_ZQ::OnAnyPannelAppear();
                   if (screen)
                       screen->SetActive(true);
               });
    // The start places, on foot: each closes the phone itself.
    MakeButton(home->transform(), "StartPosition", "Start", Vec2(0.0f, -375.0f), size, teal, [] {
        // The manager is looked up at each click and not captured; without one the button only
        // clicks.
        if (GameManager* manager = GameManager::Instance.Get())
            manager->StartPosition();
    });
    MakeButton(home->transform(), "GoToTankPosition", "Tank", Vec2(155.0f, -375.0f), size, teal,
               [] {
                   if (GameManager* manager = GameManager::Instance.Get())
                       manager->GoToTankPosition();
               });
}

}  // namespace citydrive::content
