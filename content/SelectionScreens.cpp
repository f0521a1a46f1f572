/*
 * Builds the car and level selection: a room with display cars on a turntable, a canvas for
 * choosing a car and a canvas for choosing a mode and level. The builders fill the fields of the
 * PlayerSelectionZQ they are given, and of a LevelSelection_ZQ they create, with the objects those
 * components work on; the buttons call back into the two. Both canvases are built inactive and
 * wait to be shown. Lists are matched by position, so the order in which items, stats, modes and
 * levels are added matters, as does the order of children, which settles both drawing and lookup
 * by index.
 */
#include "content/SelectionScreens.h"

#include "content/ContentData.h"
#include "content/GameplayPanels.h"
#include "content/MissionData.h"
#include "content/Models.h"
#include "content/ScreenWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/cameras/CameraRotationZQ.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/menus/LevelSelection_ZQ.h"
#include "game/menus/LockingManager_ZQ.h"
#include "game/menus/MenuParts.h"
#include "game/menus/PlayerSelectionZQ.h"
#include "game/menus/filled.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/sceneloader/SceneLoader.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

using namespace widgets;

// The room stands far below the menu's origin, where nothing else of the scene is.
const Vec3 kRoom{0.0f, -400.0f, 0.0f};
constexpr int kCashCode = 16;  // 500 coins for a video, closing the not-enough-coins popup
const Color kBadge{0.0f, 0.0f, 0.0f, 0.6f};
const Color kGold{1.0f, 0.84f, 0.2f, 1.0f};
const Color kBarBack{0.15f, 0.15f, 0.18f, 0.85f};
const Color kBarFill{0.2f, 0.75f, 1.0f, 1.0f};

// Lets a widget that was just made be stored in a field that wants its game object.
GameObject* Owner(Component* c) {
    return &c->gameObject();
}

// A selection operation for a button, reaching the screen only while it is there.
std::function<void()> On(PlayerSelectionZQ& selection,
                         std::function<void(PlayerSelectionZQ&)> call) {
    // The button may outlive the component, so the closure holds a Ref and looks it up at each
    // click; once the component is gone the click does nothing.
    return [target = Ref<PlayerSelectionZQ>(&selection), call] {
        if (PlayerSelectionZQ* live = target.Get())
            call(*live);
    };
}

std::function<void()> On(LevelSelection_ZQ& levels, std::function<void(LevelSelection_ZQ&)> call) {
    return [target = Ref<LevelSelection_ZQ>(&levels), call] {
        if (LevelSelection_ZQ* live = target.Get())
            call(*live);
    };
}

// The lit room with its turntable and one display car per item, and the camera before it.
struct Backdrop {
    GameObject* root;
    Transform* table;
    // In the order of the content's items, which is the order the selection browses in.
    std::vector<Ref<GameObject>> items;
};

// Builds the room in the root's space, so moving the root moves the lot. The root is put in place
// before anything else because the cars below are created at world positions.
Backdrop BuildBackdrop(Engine& engine, const SelectionContent& data) {
    GameObject* root = engine.CreateGameObject("SelectionBackdrop");
    root->transform().SetPosition(kRoom);
    Transform& t = root->transform();
    Slab(engine, t, "Floor", Vec3(0.0f, -0.25f, 0.0f), Vec3(60.0f, 0.5f, 60.0f),
         Paint("SelectionFloor", Color(0.16f, 0.17f, 0.2f, 1.0f)));
    Slab(engine, t, "BackWall", Vec3(0.0f, 8.0f, 14.0f), Vec3(60.0f, 16.0f, 0.5f),
         Paint("SelectionWall", Color(0.2f, 0.23f, 0.3f, 1.0f)));
    auto rim = Paint("SelectionRim", Color(1.0f, 0.55f, 0.15f, 1.0f));
    rim->emissionColor = Color(1.0f, 0.55f, 0.15f, 1.0f);
    // The rim is 7.4 across and the disc 7.0, so a ring 0.2 wide shows around it. The rim's top at
    // 0.05 is lower than the disc's at 0.1, which keeps the two surfaces from flickering.
    Slab(engine, t, "TurntableRim", Vec3(0.0f, 0.02f, 0.0f), Vec3(7.4f, 0.03f, 7.4f), rim,
         PrimitiveType::Cylinder);
    GameObject* table = engine.CreateGameObject("Turntable", &t);
    Slab(engine, table->transform(), "Disc", Vec3(0.0f, 0.05f, 0.0f), Vec3(7.0f, 0.05f, 7.0f),
         Paint("SelectionTurntable", Color(0.45f, 0.47f, 0.52f, 1.0f)), PrimitiveType::Cylinder);
    // The first lamp is the main light from above, at 3.0; the two at the sides are weaker, at
    // 1.8, and soften the shadows it leaves.
    const Vec3 lamps[] = {{0.0f, 8.0f, -2.0f}, {6.0f, 4.0f, -6.0f}, {-6.0f, 4.0f, -6.0f}};
    for (size_t i = 0; i < std::size(lamps); ++i) {
        GameObject* lamp = engine.CreateGameObject("Lamp" + std::to_string(i), &t);
        lamp->transform().SetLocalPosition(lamps[i]);
        auto* light = lamp->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = Color(1.0f, 0.96f, 0.9f, 1.0f);
        light->intensity = i == 0 ? 3.0f : 1.8f;
        light->range = 24.0f;
    }
    Backdrop backdrop{root, &table->transform(), {}};
    for (const SelectionItem& item : data.items) {
        // A copy, since dressing the car changes the blueprint and the content's own one must stay
        // as it was loaded.
        kit::CarBlueprint bp = item.car.blueprint;
        DressCar(bp, CarStyleFor(ToString(item.car.model)));
        // The position is in the world: with the table at y -400 the car goes to -399.9, on the
        // disc's top. As a child of the table it then turns with it.
        GameObject* car =
            kit::CreateCar(engine, bp, table->transform().position() + Vec3(0, 0.1f, 0),
                           Quat(1.0f, 0.0f, 0.0f, 0.0f), &table->transform());
        car->SetName("Item" + bp.name);
        // The cars share one spot on the table, so they start hidden and the selection has to show
        // one at a time.
        car->SetActive(false);
        // A display car must not drive or fall: a kinematic body ignores gravity and pushes and
        // follows the turntable, and the disabled controller takes no driving input.
        car->GetComponent<Rigidbody>()->SetKinematic(true);
        car->GetComponent<kit::CarController>()->SetEnabled(false);
        backdrop.items.push_back(car);
    }
    // The car is seen from ahead and a little above, a little left of the screen's middle,
    // clear of the stat bars on the left.
    GameObject* pivot = engine.CreateGameObject("CameraPivot", &t);
    GameObject* cameraObject = engine.CreateGameObject("SelectionCamera", &pivot->transform());
    cameraObject->transform().SetLocalPosition(Vec3(-1.2f, 2.6f, -8.5f));
    // Position plus direction gives (-0.3, 0.8, 0), so the view passes just over the middle of the
    // turntable. When moving the camera, work out the direction again.
    cameraObject->transform().SetLocalRotation(math::LookRotation(Vec3(0.9f, -1.8f, 8.5f)));
    auto* camera = cameraObject->AddComponent<Camera>();
    // Long enough for the room and far short of the 400 up to the menu's origin, so the scenery
    // there does not get into the picture.
    camera->farClipPlane = 120.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.06f, 0.07f, 0.1f, 1.0f);
    auto* turn = root->AddComponent<CameraRotationZQ>();
    // The table is the target, not the camera's pivot: the cars turn while the room, the lamps and
    // the view stand still.
    turn->target = backdrop.table;
    turn->speed = data.turnSpeed;
    return backdrop;
}

// A stat bar: its label, a dark track and the filled image as the bar's first child.
GameObject* StatBar(Transform& parent, Transform* background, const std::string& label, int row) {
    // Rows go down from the top left corner in steps of 80: row 0 is at y -260, row 2 at -420. The
    // label covers x 110 to 370 and the bar 370 to 690, so they meet without overlapping.
    const Vec2 at(330.0f, -260.0f - 80.0f * static_cast<float>(row));
    MakeLabel(parent, "StatLabel" + std::to_string(row), label, Vec2(0.0f, 1.0f), at + Vec2(-90, 0),
              Vec2(260.0f, 60.0f), 34);
    GameObject* bar = CreateContainer(parent, "StatBar" + std::to_string(row));
    bar->GetComponent<RectTransform>()->Place(Vec2(0.0f, 1.0f), at + Vec2(200.0f, 0.0f),
                                              Vec2(320.0f, 30.0f));
    // The bar's first child is its fill, drawn over the track behind it.
    Image* fill = CreateImage(bar->transform(), "Fill", Vec2(0.0f), Vec2(320.0f, 30.0f), kBarFill);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    fill->raycastTarget = false;
    // The track goes under another parent so that the fill stays child 0 of the bar. Both are
    // placed by the same anchor and offset, which lines them up as long as the two parents cover
    // the same area.
    Image* track = CreateImage(*background, "Track" + std::to_string(row), Vec2(0.0f),
                               Vec2(320.0f, 30.0f), kBarBack);
    track->raycastTarget = false;
    Place(track, Vec2(0.0f, 1.0f), at + Vec2(200.0f, 0.0f));
    bar->AddComponent<filled>();
    return bar;
}

// Returns the popup hidden, with the shade, the box and the message in drawing order. Buttons the
// caller adds afterwards come later among the children and so lie over the box.
GameObject* Popup(Transform& canvas, std::string name, const std::string& message) {
    GameObject* popup = CreateContainer(canvas, std::move(name));
    CreatePanel(popup->transform(), "Shade", Color(0.0f, 0.0f, 0.0f, 0.6f));
    CreateImage(popup->transform(), "Box", Vec2(0.0f), Vec2(900.0f, 460.0f),
                Color(0.12f, 0.14f, 0.2f, 0.97f));
    MakeLabel(popup->transform(), "Message", message, Vec2(0.5f), Vec2(0.0f, 90.0f),
              Vec2(820.0f, 140.0f), 46);
    popup->SetActive(false);
    return popup;
}

// Builds the car screen and hands its parts to `s`. Later children are drawn over earlier ones, so
// badges come before their texts and the popups come last.
void BuildItemScreen(Engine& engine, PlayerSelectionZQ& s, const SelectionContent& data) {
    GameObject* canvas = CreateCanvas(engine, "SelectionCanvas", 4);
    // Switched off before anything is added, so components placed under it do not wake until the
    // canvas is first shown.
    canvas->SetActive(false);
    s.dogSelectionCanvas = canvas;
    Transform& c = canvas->transform();
    MakeLabel(c, "Title", "Choose your car", Vec2(0.5f, 1.0f), Vec2(0.0f, -150.0f),
              Vec2(900.0f, 100.0f), 64)
        ->bold = true;
    CreateImage(c, "CoinBadge", Vec2(0.0f), Vec2(300.0f, 80.0f), kBadge);
    // CreateImage takes no anchor, so the badge is made in the centre and then moved to the
    // corner, to the same anchor and offset as the coin text made after it.
    Place(c.Find("CoinBadge")->gameObject().GetComponent<Image>(), Vec2(1.0f, 1.0f),
          Vec2(-200.0f, -70.0f));
    s.coinText = MakeLabel(c, "Coins", "0", Vec2(1.0f, 1.0f), Vec2(-200.0f, -70.0f),
                           Vec2(280.0f, 80.0f), 44, kGold);
    MakeButton(c, "Back", "Back", Vec2(0.0f, 1.0f), Vec2(150.0f, -70.0f), Vec2(220.0f, 90.0f),
               On(s, [](PlayerSelectionZQ& p) { p.ExitSelection(); }));
    // Created ahead of the bars, so the tracks are drawn behind the fills. The k-th bar belongs to
    // the k-th stat name.
    GameObject* tracks = CreateContainer(c, "StatTracks");
    for (size_t k = 0; k < data.statNames.size(); ++k)
        s.sp_bar.push_back(
            StatBar(c, &tracks->transform(), data.statNames[k], static_cast<int>(k)));

    GameObject* browse = CreateContainer(c, "MainNextBack");
    s.MainNextBack = browse;
    s.backBtn = Owner(MakeButton(browse->transform(), "Previous", "<", Vec2(0.0f, 0.5f),
                                 Vec2(120.0f, -150.0f), Vec2(120.0f, 140.0f),
                                 On(s, [](PlayerSelectionZQ& p) { p.OnBackPressed(); })));
    s.nextBtn = Owner(MakeButton(browse->transform(), "Next", ">", Vec2(1.0f, 0.5f),
                                 Vec2(-120.0f, -150.0f), Vec2(120.0f, 140.0f),
                                 On(s, [](PlayerSelectionZQ& p) { p.OnNextPressed(); })));

    GameObject* lock = CreateContainer(c, "Lock");
    lock->GetComponent<RectTransform>()->Place(Vec2(0.5f, 1.0f), Vec2(0.0f, -260.0f),
                                               Vec2(360.0f, 80.0f));
    CreateImage(lock->transform(), "Badge", Vec2(0.0f), Vec2(360.0f, 80.0f),
                Color(0.6f, 0.1f, 0.1f, 0.85f));
    MakeLabel(lock->transform(), "Label", "LOCKED", Vec2(0.5f), Vec2(0.0f), Vec2(340.0f, 80.0f),
              44);
    s.lockSprite = lock;
    GameObject* badge = CreateContainer(c, "PriceBadge");
    badge->GetComponent<RectTransform>()->Place(Vec2(0.5f, 0.0f), Vec2(0.0f, 290.0f),
                                                Vec2(360.0f, 80.0f));
    CreateImage(badge->transform(), "Back", Vec2(0.0f), Vec2(360.0f, 80.0f), kBadge);
    s.PriceText = MakeLabel(badge->transform(), "PriceText", "0", Vec2(0.5f), Vec2(0.0f),
                            Vec2(340.0f, 80.0f), 48, kGold);

    // Buy and the test drive share a row: 380 wide at -210 and 210, they cover -400 to -20 and 20
    // to 400.
    s.unlockPlayerButton = Owner(
        MakeButton(c, "Buy", "Buy", Vec2(0.5f, 0.0f), Vec2(-210.0f, 170.0f), Vec2(380.0f, 110.0f),
                   On(s, [](PlayerSelectionZQ& p) { p.UnlockSelectedDog(); })));
    s.TestDriveButton = Owner(MakeButton(
        c, "TestDrive", "Test drive (video)", Vec2(0.5f, 0.0f), Vec2(210.0f, 170.0f),
        Vec2(380.0f, 110.0f), On(s, [](PlayerSelectionZQ& p) { p.TestDriveWithVideo(); })));
    // Play takes the middle of that same row, -210 to 210, over parts of both buttons, so it has
    // to be shown in their place and not beside them.
    s.Play = Owner(MakeButton(c, "Play", "Play", Vec2(0.5f, 0.0f), Vec2(0.0f, 170.0f),
                              Vec2(420.0f, 120.0f),
                              On(s, [](PlayerSelectionZQ& p) { p.Ps_PlayEvent(); })));

    GameObject* noCash = Popup(c, "NotEnoughCoins", "Not enough coins");
    // The amount in the label is text only; what the request carries is kCashCode. The reward
    // given for that code and this wording have to be kept equal by hand.
    MakeButton(noCash->transform(), "Video", "Watch a video: +500", Vec2(0.5f), Vec2(0.0f, -50.0f),
               Vec2(520.0f, 100.0f), [] {
                   menus::PlayClick();
                   AdRequests::ShowRewardedVideo(kCashCode);
               });
    MakeButton(noCash->transform(), "Close", "Close", Vec2(0.5f), Vec2(0.0f, -170.0f),
               Vec2(300.0f, 90.0f), On(s, [](PlayerSelectionZQ& p) {
                   menus::PlayClick();
                   p.OffNoCash();
               }));
    s.notCash = noCash;
    // This popup gets no button, so the code that shows it must also hide it.
    s.successPannel = Popup(c, "Unlocked", "Unlocked!");
}

// Builds the mode and level screen. A click on a mode button reaches ChallangeMode with the mode's
// index, and one on a level button reaches SetLevelValue with the level's number; the Back button
// of a level list undoes the step from modes to levels.
void BuildLevelScreen(Engine& engine, PlayerSelectionZQ& s, const LevelsData& levels) {
    // One above the car screen's 4, and the first child is an opaque panel, so this screen covers
    // the other when both are active.
    GameObject* canvas = CreateCanvas(engine, "LevelCanvas", 5);
    canvas->SetActive(false);
    s.levelSelectionCanvas = canvas;
    Transform& c = canvas->transform();
    CreatePanel(c, "Background", Color(0.08f, 0.1f, 0.16f, 1.0f));
    s.ls_cointext = MakeLabel(c, "Coins", "0", Vec2(1.0f, 1.0f), Vec2(-200.0f, -70.0f),
                              Vec2(280.0f, 80.0f), 44, kGold);
    // The screen's own component wakes with the canvas, as its mode panel must.
    GameObject* screen = CreateContainer(c, "Screen");
    auto* ls = screen->AddComponent<LevelSelection_ZQ>();
    Transform& t = screen->transform();

    GameObject* modes = CreateContainer(t, "Modes");
    ls->Modes = modes;
    MakeLabel(modes->transform(), "Title", "Choose a mode", Vec2(0.5f, 1.0f), Vec2(0.0f, -150.0f),
              Vec2(900.0f, 100.0f), 64)
        ->bold = true;
    MakeButton(modes->transform(), "Menu", "Menu", Vec2(1.0f, 0.0f), Vec2(-170.0f, 90.0f),
               Vec2(260.0f, 90.0f), On(s, [](PlayerSelectionZQ& p) { p.BackToMainCanvas(); }));
    MakeButton(modes->transform(), "Back", "Choose Car", Vec2(0.0f, 1.0f), Vec2(190.0f, -70.0f),
               Vec2(220.0f, 90.0f), On(s, [](PlayerSelectionZQ& p) { p.BackFromLevelScreen(); }));
    // Free drive and the missions sit on the canvas itself, hidden with the mode panel.
    Button* free =
        MakeButton(c, "FreeDrive", "Free Drive", Vec2(0.5f), Vec2(-300.0f, 170.0f),
                   Vec2(520.0f, 130.0f), On(*ls, [](LevelSelection_ZQ& l) { l.FreeMode(); }));
    Button* missions =
        MakeButton(c, "OpenWorld", "Open World Missions", Vec2(0.5f), Vec2(300.0f, 170.0f),
                   Vec2(520.0f, 130.0f), On(*ls, [](LevelSelection_ZQ& l) { l.MissionMode(); }));
    // Handles to the two buttons that are not under the mode panel. Hiding the panel leaves them
    // on screen, so the handlers below, which copy this array, show and hide them as well.
    const std::array<Ref<GameObject>, 2> others{&free->gameObject(), &missions->gameObject()};
    // Entries stay null for modes the data does not have, so the two assignments after the loop
    // are valid with fewer than three modes.
    GameObject* modeButtons[3] = {};
    // At most three, for the array and for the row: buttons 500 wide with centres at -560, 0 and
    // 560 leave gaps of 60.
    for (size_t m = 0; m < levels.modes.size() && m < 3; ++m) {
        const int mode = static_cast<int>(m);
        // The action is empty here because the real one needs the lock, which is a child of this
        // button and can be made only after it.
        Button* b = MakeButton(modes->transform(), "Mode" + std::to_string(m), levels.modes[m].name,
                               Vec2(0.5f), Vec2(-560.0f + 560.0f * float(m), -60.0f),
                               Vec2(500.0f, 130.0f), [] {});
        GameObject* lock = CreateContainer(b->transform(), "Lock");
        CreatePanel(lock->transform(), "Shade", Color(0.0f, 0.0f, 0.0f, 0.65f));
        MakeLabel(lock->transform(), "Label", "LOCKED", Vec2(0.5f, 0.0f), Vec2(0.0f, 22.0f),
                  Vec2(460.0f, 40.0f), 28, Color(1.0f, 0.5f, 0.4f, 1.0f));
        // Makes the lock child 0 of the button, ahead of what the button already holds.
        lock->transform().SetSiblingIndex(0);
        // The first mode starts open and the others locked. The click handler goes by this flag,
        // so hiding the lock is what opens a mode.
        lock->SetActive(m != 0);
        // A mode under its lock does not open.
        b->onClick.AddListener(
            [target = Ref<LevelSelection_ZQ>(ls), lock = Ref<GameObject>(lock), mode, others] {
                // Asks for the lock's own flag, which does not depend on whether the panels above
                // it are shown. A lock that no longer exists counts as open.
                if (lock && lock->activeSelf())
                    return;
                if (LevelSelection_ZQ* live = target.Get())
                    live->ChallangeMode(mode);
                menus::Show(others[0], false);
                menus::Show(others[1], false);
            });
        modeButtons[m] = &b->gameObject();
    }
    // Mode 1 is the snow, mode 2 the desert.
    ls->snowmode = modeButtons[1];
    ls->Desertmode = modeButtons[2];

    // One hidden list per mode, pushed in mode order, so the index passed to ChallangeMode is also
    // the list's index in Levels.
    for (size_t m = 0; m < levels.modes.size(); ++m) {
        GameObject* list = CreateContainer(t, "Levels" + std::to_string(m));
        list->SetActive(false);
        ls->Levels.push_back(list);
        MakeLabel(list->transform(), "Title", levels.modes[m].name, Vec2(0.5f, 1.0f),
                  Vec2(0.0f, -150.0f), Vec2(900.0f, 100.0f), 64)
            ->bold = true;
        // The reverse of opening a mode: the list goes, and the mode panel and the two buttons on
        // the canvas come back. It needs just the objects, so it holds Refs to them and does not
        // call the component.
        MakeButton(list->transform(), "Back", "Back", Vec2(0.0f, 1.0f), Vec2(150.0f, -70.0f),
                   Vec2(220.0f, 90.0f),
                   [list = Ref<GameObject>(list), modes = Ref<GameObject>(modes), others] {
                       menus::PlayClick();
                       menus::Show(list, false);
                       menus::Show(modes, true);
                       for (const Ref<GameObject>& o : others)
                           menus::Show(o, true);
                   });
        const auto& entries = levels.modes[m].levels;
        for (size_t i = 0; i < entries.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            // Five to a row, with the row taken by whole-number division before the conversion to
            // float. Entry 7 (level 8) is in column 2 of row 1: x -600 + 600 = 0, y 140 - 240 =
            // -100.
            const Vec2 at(-600.0f + 300.0f * float(i % 5), 140.0f - 240.0f * float(i / 5));
            Button* b =
                MakeButton(list->transform(), "Level" + std::to_string(number),
                           std::to_string(number), Vec2(0.5f), at, Vec2(220.0f, 180.0f),
                           On(s, [number](PlayerSelectionZQ& p) { p.SetLevelValue(number); }));
            // Children 0, 1, 2: played, current, locked.
            const struct {
                const char* name;
                const char* text;
                Color color;
            } marks[] = {{"Played", "done", Color(0.4f, 0.9f, 0.4f, 1.0f)},
                         {"Current", "next", kGold},
                         {"Locked", "LOCKED", Color(1.0f, 0.5f, 0.4f, 1.0f)}};
            for (size_t k = 0; k < 3; ++k) {
                GameObject* mark = CreateContainer(b->transform(), marks[k].name);
                if (k == 2)
                    CreatePanel(mark->transform(), "Shade", Color(0.0f, 0.0f, 0.0f, 0.65f));
                MakeLabel(mark->transform(), "Label", marks[k].text, Vec2(0.5f, 0.0f),
                          Vec2(0.0f, 30.0f), Vec2(210.0f, 50.0f), 30, marks[k].color);
                // Moves the mark to child k, in front of whatever the button held before, so
                // indices 0 to 2 find the marks whatever else is on the button.
                mark->transform().SetSiblingIndex(k);
                // A level looks locked until its state has been worked out, so an unfinished one
                // never appears open by mistake.
                mark->SetActive(k == 2);
            }
            b->gameObject().AddComponent<LevelLockingCheck>()->ID = number;
            // One flat list over the modes, in order. If mode 0 has five levels, level 1 of mode 1
            // is entry 5, though its ID is 1; do not take one for the other.
            ls->LevelContent.push_back(&b->gameObject());
        }
    }
    // Made last, so it is drawn over the lists and buttons. Both components get the same panel, as
    // either may start a load.
    GameObject* loading = BuildSceneLoadingPanel(c);
    // The bar is full at once: the load itself is the wait.
    loading->GetComponent<kit::SceneLoader>()->minimumSeconds = 0.0f;
    ls->loading = loading;
    s.LOADING = loading;
}

}  // namespace

// Joins the parts: the room first, then the lists of the selection, then the two canvases. Call it
// once per selection, because prices, stats and bars are appended to what is there, and a second
// call would double them while the list of cars is replaced.
void BuildSelectionScreens(Engine& engine, PlayerSelectionZQ& selection) {
    const ContentData& content = Content();
    const SelectionContent& data = content.selection;
    PlayerSelectionZQ* s = &selection;
    const Backdrop backdrop = BuildBackdrop(engine, data);
    s->selectedDogArray = backdrop.items;
    // Prices and SpecificationValue run in step with selectedDogArray: entry i of each belongs to
    // item i. Skipping an item in one place only would show a car with another's price.
    for (const SelectionItem& item : data.items) {
        s->Prices.push_back(item.price);
        s->SpecificationValue.push_back({item.stats});
    }
    BuildItemScreen(engine, *s, data);
    BuildLevelScreen(engine, *s, content.levels);
}

}  // namespace citydrive::content
