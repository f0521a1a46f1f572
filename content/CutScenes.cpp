/*
 * Turns timeline data into checked assets and builds the scene objects that play them. The readers
 * take parsed nodes and report a broken rule through Fail, naming the key; the builders take their
 * values from Content() and do not check ranges again. BuildCutScene fills the engine's library,
 * finds one asset by name and hangs a camera, an overlay and a skip button under one inactive
 * object with a director. AddFinishingShot uses no timeline: it gives a finish volume a camera and
 * the WildAngle that refers to it. The two share a base camera depth, which keeps a cut-scene
 * drawn over a finishing shot.
 */
#include "content/CutScenes.h"

#include "content/ContentData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LookAtConstraint.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/cameras/CameraEffects.h"
#include "game/cameras/WildAngle.h"
#include "kit/data/DataFile.h"

#include <spdlog/fmt/fmt.h>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace citydrive::content {

using engine::TimelineAsset;
using kit::data::DataNode;

namespace {

// Limit for each coordinate of a camera key, on either side of the origin.
constexpr double kMetres = 10000.0;
constexpr double kLongest = 600.0;  // seconds: a cut-scene is short

// Over the play canvas (0) and its panels, under the application's own overlays.
constexpr int kCutSceneOrder = 30;
// Drawn after (over) every play camera.
constexpr float kCutSceneCameraDepth = 10.0f;

// A span of the timeline: start and end within the duration, end after start.
void ReadSpan(const DataNode& node, float duration, float& start, float& end) {
    // The ranges hold both times within the duration, which leaves only their order to check. With
    // a duration of 10, a span of 4 to 4.5 passes and 4 to 4 fails, so a clip cannot have zero
    // length.
    start = node.Float("start", 0.0, duration);
    end = node.Float("end", 0.0, duration);
    if (end <= start)
        node.Fail("end",
                  fmt::format("expected a time after the start ({} s), found {} s", start, end));
}

// Reads one timeline. The duration has to be read before the keys and clips, as it is the upper
// limit for their times. OnlyKnownKeys has to come after the reads of the same node, since reading
// a key is what makes it known.
TimelineAsset ReadTimeline(const DataNode& node) {
    TimelineAsset asset;
    asset.name = node.String("name");
    asset.duration = node.Float("duration", 0.1, kLongest);
    asset.skippable = node.Bool("skippable");
    // Choice gives the index in the list: "world" is 0 and "anchor" is 1, so swapping the two
    // names would turn the flag round.
    asset.relativeToAnchor =
        node.Choice("space", {"world", "anchor"}) == 1;  // anchor: the frame it plays at
    const std::vector<DataNode> keys = node.Objects("camera", 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        const DataNode& k = keys[i];
        engine::TimelineCameraKey key;
        key.time = k.Float("time", 0.0, asset.duration);
        // Strictly rising times keep a real interval between neighbouring keys: 0, 2, 2 fails at
        // the third. The test on i also keeps back() off an empty list.
        if (i > 0 && key.time <= asset.camera.back().time)
            k.Fail("time", fmt::format("expected a time after the previous key's {} s, found {} s",
                                       asset.camera.back().time, key.time));
        key.position = k.Vec3("position", -kMetres, kMetres);
        key.lookAt = k.Vec3("lookAt", -kMetres, kMetres);
        // Equal points would leave the camera no direction to look in.
        if (key.lookAt == key.position)
            k.Fail("lookAt", "expected a point apart from the key's position");
        // A key without a field of view stores 0, which lies outside the accepted 10 to 120 and so
        // cannot be mistaken for a given value.
        key.fieldOfView = k.OptionalFloat("fieldOfView", 10.0, 120.0).value_or(0.0f);
        k.OnlyKnownKeys();
        asset.camera.push_back(key);
    }
    // This list and the three after it may be left out, and the asset's own list then stays empty.
    if (node.Has("activations")) {
        for (const DataNode& c : node.Objects("activations")) {
            engine::TimelineActivationClip clip;
            // Choice returns a position in the list it is given, so that list must keep the
            // array's order: "minimap" gives 1 and picks kMinimapBinding. A new binding needs an
            // entry in both, and a Bind call in BuildCutScene.
            constexpr std::array kBindings{kGameplayCanvasBinding, kMinimapBinding,
                                           kHudNavigationBinding, kPortalBannersBinding};
            clip.binding = std::string(kBindings[c.Choice(
                "object", {kBindings[0], kBindings[1], kBindings[2], kBindings[3]})]);
            ReadSpan(c, asset.duration, clip.start, clip.end);
            clip.active = c.Bool("active");
            c.OnlyKnownKeys();
            asset.activations.push_back(clip);
        }
    }
    if (node.Has("fades")) {
        for (const DataNode& c : node.Objects("fades")) {
            engine::TimelineFadeClip clip;
            ReadSpan(c, asset.duration, clip.start, clip.end);
            clip.from = c.Float("from", 0.0, 1.0);
            clip.to = c.Float("to", 0.0, 1.0);
            // Without a colour the clip keeps the default of its engine type; the text clips treat
            // colour and font size the same way.
            if (c.Has("color"))
                clip.fader.color = c.Color("color");
            c.OnlyKnownKeys();
            asset.fades.push_back(clip);
        }
    }
    if (node.Has("texts")) {
        for (const DataNode& c : node.Objects("texts")) {
            engine::TimelineTextClip clip;
            ReadSpan(c, asset.duration, clip.start, clip.end);
            clip.switcher.text = c.String("text");
            if (c.Has("color"))
                clip.switcher.color = c.Color("color");
            if (c.Has("fontSize"))
                clip.switcher.fontSize = c.Int("fontSize", 8, 200);
            c.OnlyKnownKeys();
            asset.texts.push_back(clip);
        }
    }
    if (node.Has("timeDilation")) {
        for (const DataNode& c : node.Objects("timeDilation")) {
            engine::TimelineDilationClip clip;
            ReadSpan(c, asset.duration, clip.start, clip.end);
            clip.dilation.timeScale = c.Float("timeScale", 0.05, 4.0);
            clip.easeIn = c.OptionalFloat("easeIn", 0.0, 60.0).value_or(0.0f);
            clip.easeOut = c.OptionalFloat("easeOut", 0.0, 60.0).value_or(0.0f);
            // A clip from 2 to 5 lasts 3 s: eases of 1 and 2 just fit, while 2 and 1.5 overlap and
            // fail.
            if (clip.easeIn + clip.easeOut > clip.end - clip.start)
                c.Fail("easeOut", "expected the eases to fit within the clip");
            c.OnlyKnownKeys();
            asset.dilations.push_back(clip);
        }
    }
    node.OnlyKnownKeys();
    return asset;
}

}  // namespace

// Closes only its own object. The root holds the timelines too, so ReadTimelines checks the root's
// keys once both have been read.
FinishingShotTuning ReadFinishingShot(const DataNode& root) {
    FinishingShotTuning shot;
    const DataNode node = root.Object("finishingShot");
    shot.offset = node.Vec3("offset", -100.0, 100.0);
    shot.fieldOfView = node.Float("fieldOfView", 10.0, 120.0);
    node.OnlyKnownKeys();
    return shot;
}

std::vector<TimelineAsset> ReadTimelines(const DataNode& root) {
    ReadFinishingShot(root);  // checked here too, so the file's keys are all known
    std::vector<TimelineAsset> timelines;
    const std::vector<DataNode> nodes = root.Objects("timelines", 1);
    for (const DataNode& node : nodes) {
        TimelineAsset asset = ReadTimeline(node);
        // BuildCutScene looks timelines up by name, so a repeated name would leave one of them out
        // of reach. The later of the two is the one reported.
        for (const TimelineAsset& earlier : timelines)
            if (earlier.name == asset.name)
                node.Fail("name", "expected a name no other timeline has, found \"" + asset.name +
                                      "\" again");
        timelines.push_back(std::move(asset));
    }
    root.OnlyKnownKeys();
    return timelines;
}

// Each call creates a new set of objects, but the timeline assets are shared through the library
// and added once per name.
CutScene BuildCutScene(engine::Engine& engine, std::string_view name,
                       const CutSceneBindings& bindings) {
    using namespace engine;
    TimelineLibrary& library = TimelineLibrary::Of(engine);
    // An asset already in the library under a name stays, so a second call neither replaces nor
    // doubles it.
    for (const TimelineAsset& asset : Content().timelines)
        if (!library.Find(asset.name))
            library.Add(std::make_shared<const TimelineAsset>(asset));
    // Looked up before the first object is created, so an unknown name throws without leaving a
    // half-built scene behind.
    std::shared_ptr<const TimelineAsset> asset = library.Find(name);
    if (!asset)
        throw std::invalid_argument(fmt::format("no cut-scene \"{}\" in {}", name, kTimelinesFile));

    GameObject* timeline = engine.CreateGameObject("Timeline " + std::string(name));
    // Inactive before the components go on, so the director does not start while its camera,
    // overlay parts and bindings are still unset.
    timeline->SetActive(false);
    auto* director = timeline->AddComponent<PlayableDirector>();
    director->playableAsset = asset;

    GameObject* cameraObject = engine.CreateGameObject("CutSceneCamera", &timeline->transform());
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->depth = kCutSceneCameraDepth;
    camera->farClipPlane = 900.0f;
    // Switched off by itself as well: showing the timeline object alone must not put this camera
    // over the play cameras.
    cameraObject->SetActive(false);
    director->camera = camera;

    GameObject* overlay =
        CreateCanvas(engine, "CutSceneOverlay", kCutSceneOrder, &timeline->transform());
    // Starts with alpha 0, so nothing is covered before a fade. Like the bars, it is no raycast
    // target and lets presses through.
    Image* cover = CreatePanel(overlay->transform(), "Fade", Color(0.0f, 0.0f, 0.0f, 0.0f));
    cover->raycastTarget = false;
    director->fadeCover = cover;
    // Letterbox bars: the player sees at once that this is a cut-scene, not play.
    for (const float y : {1.0f, 0.0f}) {
        Image* bar = CreateImage(overlay->transform(), "Bar", Vec2(0.0f), Vec2(0.0f, 110.0f),
                                 Color(0.0f, 0.0f, 0.0f, 1.0f));
        bar->raycastTarget = false;
        // Anchors from 0 to 1 across, with no extra width, stretch the bar over the full canvas.
        // The pivot shares the anchor's y, so the 110 units of height hang down from the top edge
        // for 1 and stand on the bottom edge for 0.
        RectTransform* rect = bar->rectTransform();
        rect->anchorMin = Vec2(0.0f, y);
        rect->anchorMax = Vec2(1.0f, y);
        rect->pivot = Vec2(0.5f, y);
        rect->SetAnchoredPosition(Vec2(0.0f));
    }
    Text* caption = CreateText(overlay->transform(), "Caption", "", Vec2(0.0f, -380.0f),
                               Vec2(1500.0f, 110.0f), 60);
    caption->alignment = TextAnchor::MiddleCenter;
    caption->bold = true;
    director->caption = caption;
    Button* skip = CreateButton(overlay->transform(), "Skip", "Skip", Vec2(0.0f), Vec2(200, 90));
    RectTransform* skipRect = skip->GetComponent<RectTransform>();
    // In the top bar's corner, clear of the caption (the banner ad keeps the bar's middle).
    skipRect->anchorMin = skipRect->anchorMax = Vec2(1.0f, 1.0f);
    // With the pivot in the same corner as the anchors, the 200 by 90 button spans 40 to 240 units
    // from the right edge and 10 to 100 from the top, inside the 110 unit bar.
    skipRect->pivot = Vec2(1.0f, 1.0f);
    skipRect->SetAnchoredPosition(Vec2(-40.0f, -10.0f));
    director->skipButton = &skip->gameObject();
    // The listener holds a Ref and not a bare pointer, so a press after the director is gone finds
    // null and does nothing.
    Ref<PlayableDirector> target = director;
    skip->onClick.AddListener(
        [target] {
            if (PlayableDirector* d = target.Get())
                d->Skip();
        },
        director);

    // A scene passes only the objects it has; a null one is left unbound. The names must be the
    // ones ReadTimeline accepts for activation clips.
    if (bindings.gameplayCanvas)
        director->Bind(std::string(kGameplayCanvasBinding), bindings.gameplayCanvas);
    if (bindings.minimap)
        director->Bind(std::string(kMinimapBinding), bindings.minimap);
    if (bindings.hudNavigation)
        director->Bind(std::string(kHudNavigationBinding), bindings.hudNavigation);
    if (bindings.portalBanners)
        director->Bind(std::string(kPortalBannersBinding), bindings.portalBanners);
    return {timeline, director, skip};
}

// Adds the camera and the shot to an existing finish, and leaves that object as active or inactive
// as it was.
WildAngle* AddFinishingShot(engine::Engine& engine, engine::GameObject& finish) {
    using namespace engine;
    const FinishingShotTuning& tuning = Content().finishingShot;
    GameObject* cameraObject = engine.CreateGameObject("FinishingShotCamera", &finish.transform());
    cameraObject->SetActive(false);
    cameraObject->transform().SetLocalPosition(tuning.offset);
    // Facing back across the finish until the focus takes over.
    cameraObject->transform().SetLocalRotation(math::LookRotation(-tuning.offset));
    auto* camera = cameraObject->AddComponent<Camera>();
    // One below the cut-scene camera: 9 against 10, still over the play cameras.
    camera->depth = kCutSceneCameraDepth - 1.0f;
    camera->fieldOfView = tuning.fieldOfView;
    camera->farClipPlane = 900.0f;
    auto* constraint = cameraObject->AddComponent<LookAtConstraint>();
    cameraObject->AddComponent<LookAtTargetSetterForFoucs>()->lookAtConstraint = constraint;
    // The finish may already be live, so it is put to sleep while WildAngle is added; otherwise
    // the component could wake before MyCamera is set. Restoring the saved state keeps an inactive
    // finish inactive.
    const bool active = finish.activeSelf();
    finish.SetActive(false);
    auto* shot = finish.AddComponent<WildAngle>();
    shot->MyCamera = cameraObject;
    finish.SetActive(active);
    return shot;
}

}  // namespace citydrive::content
