/*
 * Builds the open world's mission offers and the drift score display. Portals are not placed here:
 * each kind becomes a prefab, a recipe that assembles trigger volume, glow and banner on a given
 * root, and the spawner receives these recipes with its spawn limits. The plain mission spots are
 * placed at once, on the middles of chosen roads. Banner faces live on one shared screen canvas,
 * which has to exist before the prefabs that refer to it are made. The returned structure gives
 * the caller the canvases, the spawner and the spots.
 */
#include "content/MissionPortals.h"

#include "content/ContentData.h"
#include "content/city/CityGenerator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/missions/DriftCanvasManager.h"
#include "game/missions/MissionActivator.h"
#include "game/missions/MissionTrigger.h"
#include "game/missions/PortalBanner.h"

#include <memory>

namespace citydrive::content {

using namespace engine;

namespace {

constexpr int kIgnoreRaycastLayer = 2;  // volumes never stop a ground ray or a camera
constexpr int kBannerOrder = -3;        // under the HUD markers, the maps and every control
// Used both to lay out the board and as the width told to PortalBanner, so the two cannot drift
// apart.
constexpr float kFaceWidth = 540.0f;
constexpr int kDriftOrder = -1;  // under the controls, over the banners

// Returns a reference into the rules, without a copy. Any number other than 0 or 1 falls back to
// the checkpoint look.
const BannerLook& LookOf(const PortalRules& rules, int look) {
    switch (look) {
        case 0:
            return rules.megaRamp;
        case 1:
            return rules.racing;
        default:
            return rules.checkPoint;
    }
}

// Filled by position, so the order icon, background, colour has to match bannerdata.
bannerdata Banner(const BannerLook& look) {
    return {look.icon, look.background, look.color};
}

// The alpha argument replaces the colour's own alpha, and the transparent blend mode is what lets
// it show: 0.45 leaves the road visible through a ring.
std::shared_ptr<Material> Glow(const std::string& name, Color color, float alpha) {
    auto m = std::make_shared<Material>(name);
    m->color = Color(color.r, color.g, color.b, alpha);
    m->blendMode = BlendMode::Transparent;
    return m;
}

Image* Plain(Transform& parent, std::string name, Vec2 at, Vec2 size, Color color) {
    Image* image = CreateImage(parent, std::move(name), at, size, color);
    // Decoration must not take pointer hits meant for the controls.
    image->raycastTarget = false;
    return image;
}

// The banner's face: a coloured board with the kind's icon, the title and the kind's line,
// and the start-point marker under it.
struct Face {
    GameObject* root;
    Image* background;
    Image* icon;
    Image* startPoint;
    Text* title;
};

Face BuildFace(Transform& canvas, const PortalKind& kind) {
    GameObject* root = CreateContainer(canvas, "PortalBanner");
    auto* rect = root->GetComponent<RectTransform>();
    // The pivot is at the bottom middle, so the face is positioned by its lower edge and stands
    // above the point it marks.
    rect->Place(Vec2(0.0f), Vec2(0.0f), Vec2(kFaceWidth, 150.0f), Vec2(0.5f, 0.0f));
    Transform& t = root->transform();
    Face f{root, nullptr, nullptr, nullptr, nullptr};
    f.startPoint = Plain(t, "StartPoint", {0, 8}, {34, 34}, colors::kWhite);
    // A 45 degree turn makes the square marker a diamond.
    f.startPoint->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 45.0f));
    f.background = Plain(t, "Background", {0, 90}, {kFaceWidth, 112}, colors::kWhite);
    Transform& board = f.background->transform();
    f.icon = Plain(board, "Icon", {-220, 0}, {72, 72}, Color(1.0f, 1.0f, 1.0f, 0.9f));
    // Left empty here; the portal's trigger receives this text as BannerNameText.
    f.title = CreateText(board, "Title", "", {40, 16}, {440, 56}, 40);
    f.title->alignment = TextAnchor::MiddleCenter;
    f.title->raycastTarget = false;
    f.title->bold = true;
    // Only the lap flag decides the wording: a kind with both flags set reads LAP RACE, and a kind
    // with neither reads CHECKPOINTS.
    Text* line =
        CreateText(board, "Kind", kind.lap ? "LAP RACE" : "CHECKPOINTS", {40, -30}, {440, 36}, 28);
    line->alignment = TextAnchor::MiddleCenter;
    line->raycastTarget = false;
    // The face starts hidden, and its root is handed to PortalBanner together with the anchor it
    // belongs to.
    root->SetActive(false);
    return f;
}

Text* Label(Transform& parent, std::string name, Vec2 at, Vec2 size, int fontSize) {
    Text* text = CreateText(parent, std::move(name), "", at, size, fontSize);
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

// The gauge with the running points and multiplier, the last drift's result under it and the
// coin total with its bonus under that.
GameObject* BuildDriftDisplay(Engine& engine, const DriftRules& rules) {
    // The canvas is returned rather than the inner root, so the caller holds the whole display.
    GameObject* canvas = CreateCanvas(engine, "DriftCanvas", kDriftOrder);
    GameObject* root = CreateContainer(canvas->transform(), "Drift");
    root->GetComponent<RectTransform>()->Place(rules.anchor, rules.at, Vec2(380.0f, 240.0f));
    Transform& t = root->transform();
    // Groups the wheel, the running points and the multiplier, so they can be switched as one
    // through canvasWheelAll. The last result and the coin total hang from the outer root and are
    // not affected by it.
    GameObject* gauge = CreateContainer(t, "canvasWheelAll");
    Transform& g = gauge->transform();
    Plain(g, "WheelBack", {-120, 40}, {110, 110}, Color(0.0f, 0.0f, 0.0f, 0.45f));
    // Shares its centre with the 110 unit disc behind it; at 96 units it leaves a dark rim of 7
    // all round.
    Image* wheel = Plain(g, "imgWheel", {-120, 40}, {96, 96}, Color(1.0f, 0.62f, 0.1f, 0.95f));
    // Filled mode draws part of the circle, which makes the image usable as a gauge.
    wheel->type = ImageType::Filled;
    wheel->fillMethod = FillMethod::Radial360;
    wheel->fillOrigin = 2;
    auto* drift = root->AddComponent<DriftCanvasManager>();
    drift->canvasWheelAll = gauge;
    drift->imgWheel = wheel;
    drift->textPoint = Label(g, "textPoint", {50, 60}, {240, 60}, 48);
    drift->textFactor = Label(g, "textFactor", {50, 10}, {240, 44}, 34);
    drift->textFactor->color = Color(1.0f, 0.85f, 0.2f, 1.0f);
    drift->textPointEnd = Label(t, "textPointEnd", {0, -45}, {360, 50}, 40);
    drift->totalCoins = Label(t, "totalCoins", {0, -95}, {360, 44}, 32);
    drift->totalCoins->richText = true;
    // Sits beside the display on the same object and is linked to it directly, so the display has
    // to be created first. The thresholds are read from the rules once, while building.
    auto* scorer = root->AddComponent<DriftScore>();
    scorer->display = drift;
    scorer->minSpeed = rules.minSpeed;
    scorer->slipAngle = rules.slipAngle;
    scorer->startAfter = rules.startAfter;
    scorer->endAfter = rules.endAfter;
    scorer->pointsPerSecond = rules.pointsPerSecond;
    scorer->factorEvery = rules.factorEvery;
    scorer->maxFactor = rules.maxFactor;
    return canvas;
}

}  // namespace

// Returns a recipe and builds nothing yet. The kind is captured by value because the recipe
// outlives the caller's loop, and the canvas through a Ref because it may be gone when the recipe
// runs. The rules are looked up from Content() at that time too.
Prefab PortalPrefab(const PortalKind& kind, Ref<Transform> bannerCanvas) {
    return Prefab{kind.name, [kind, bannerCanvas](GameObject& root) {
                      Engine& engine = root.engine();
                      const PortalRules& rules = Content().openWorld.portals;
                      const BannerLook& look = LookOf(rules, kind.look);
                      root.SetLayer(kIgnoreRaycastLayer);
                      auto* box = root.AddComponent<BoxCollider>();
                      box->SetSize(rules.volume);
                      // Raises the box by half its height so that it stands on the root: a volume
                      // 6 high has its centre at 3 and spans 0 to 6.
                      box->SetCenter(Vec3(0.0f, rules.volume.y * 0.5f, 0.0f));
                      box->SetTrigger(true);

                      // The portal effect: a glowing ring on the road and a beam of light. No
                      // sparks: particles draw from the game's one random source, and a
                      // portal's look must not move the dice of play.
                      GameObject* portal = engine.CreateGameObject("Portal", &root.transform());
                      // Ring and beam both hang from this object, so the trigger can address the
                      // whole effect through its portal field.
                      GameObject* ring =
                          CreatePrimitive(engine, PrimitiveType::Cylinder, &portal->transform(),
                                          Glow("PortalRing", look.color, 0.45f));
                      ring->SetName("Ring");
                      // Lifted slightly so the ring does not flicker against the road surface. Its
                      // scale below uses the volume's x and z, which ties the visible ring to the
                      // trigger's footprint.
                      ring->transform().SetLocalPosition(Vec3(0.0f, 0.05f, 0.0f));
                      ring->transform().SetLocalScale(Vec3(rules.volume.x, 0.05f, rules.volume.z));
                      auto* beam = portal->AddComponent<LineRenderer>();
                      beam->SetPositions(std::vector<Vec3>{Vec3(0.0f), Vec3(0.0f, 14.0f, 0.0f)});
                      // The two points are local to the portal. In world space every portal would
                      // draw its beam at the world's origin.
                      beam->useWorldSpace = false;
                      beam->startWidth = 0.9f;
                      beam->endWidth = 0.1f;
                      // The banner's anchor over the portal.
                      GameObject* anchor = engine.CreateGameObject("Canvas", &root.transform());
                      auto* anchorRect = anchor->AddComponent<RectTransform>();
                      // 7 is half the beam's height of 14, so the banner's anchor sits at the
                      // middle of the beam.
                      anchorRect->SetAnchoredPosition(Vec2(0.0f, 7.0f));

                      auto* trigger = root.AddComponent<MissionTrigger>();
                      // The look number is cast straight to the mission type and also picks the
                      // glow colour in LookOf, so the numbering in the data and the order of the
                      // enum have to agree.
                      trigger->Mission = static_cast<MissionType>(kind.look);
                      trigger->portal = portal;
                      trigger->POrtalActiveRange = rules.activeRange;
                      trigger->CanvasTransform = anchorRect;
                      // The trigger gets the banner data of all three looks, whereas the glow
                      // above uses only the one chosen by kind.look.
                      trigger->RacingData = Banner(rules.racing);
                      trigger->MegaRampData = Banner(rules.megaRamp);
                      trigger->CheckPointData = Banner(rules.checkPoint);
                      trigger->LineRender_ = beam;
                      trigger->offer.Checkpooint = kind.checkpoint;
                      trigger->offer.LapTime = kind.lap;
                      // Without a canvas the portal still gets its volume, glow and trigger, but
                      // no face and no PortalBanner, and the trigger's banner fields are not
                      // assigned.
                      if (Transform* canvas = bannerCanvas.Get()) {
                          // The face is a child of the screen canvas, not of the portal root;
                          // PortalBanner holds the link between the two.
                          const Face face = BuildFace(*canvas, kind);
                          trigger->BannerNameText = face.title;
                          trigger->BannerImage = face.icon;
                          trigger->BannerBgImage = face.background;
                          trigger->startPointImage = face.startPoint;
                          auto* banner = root.AddComponent<PortalBanner>();
                          banner->anchor = &anchor->transform();
                          banner->face = face.root;
                          banner->faceWidth = kFaceWidth;
                          banner->worldWidth = rules.bannerWidth;
                          banner->minScreenScale = rules.bannerMinScale;
                          banner->maxScreenScale = rules.bannerMaxScale;
                          banner->maxDistance = rules.bannerDistance;
                      }
                  }};
}

MissionPortals BuildMissionPortals(Engine& engine, const CityLayout& city) {
    const OpenWorldRules& rules = Content().openWorld;
    MissionPortals built;
    // Made first, because each prefab below keeps a reference to its transform.
    GameObject* canvas = CreateCanvas(engine, "PortalBanners", kBannerOrder);
    built.bannerCanvas = canvas;

    GameObject* roaterObject = engine.CreateGameObject("MissionPortals");
    auto* roater = roaterObject->AddComponent<MissiontriggerRoater>();
    const PortalRules& portals = rules.portals;
    roater->spawnRadius = portals.spawnRadius;
    roater->minDistanceBetweenSpawns = portals.minDistanceBetweenSpawns;
    roater->maxSpawnCount = portals.maxSpawnCount;
    // Builds a bit mask from layer names. "road" adds the city's road mask, and any other name
    // adds bit 0, the first layer: with a road mask of 0x100, "road" plus one other name gives
    // 0x101. An empty list leaves 0.
    uint32_t mask = 0;
    for (const std::string& layer : portals.roadLayers)
        mask |= layer == "road" ? city.roadLayerMask : 1u;
    roater->roadLayer = mask;
    for (const PortalKind& kind : portals.kinds)
        roater->spawnPrefabs.push_back(PortalPrefab(kind, &canvas->transform()));
    built.roater = roater;
    built.driftCanvas = BuildDriftDisplay(engine, rules.drift);

    // The plain offer volumes, each under an activator that shows it only near the player.
    const MissionSpots& spots = rules.missionSpots;
    const Bounds& district = spots.secondDistrict ? city.secondDistrict : city.mainDistrict;
    // Static, so the rings of all spots share one material, made on the first call and kept
    // afterwards.
    static const auto kSpotLook = Glow("MissionSpot", Color(0.95f, 0.85f, 0.2f, 1.0f), 0.45f);
    // Two separate counts: placed is the number of spots built, seen the number of suitable roads
    // passed.
    int placed = 0, seen = 0;
    for (const RoadSegment& road : city.roads) {
        if (placed >= spots.count)
            break;
        const Vec3 middle = (road.from + road.to) * 0.5f;
        // The order of the tests matters: seen goes up only for roads that are no bridge and lie
        // in the district. With a stride of 3, suitable roads 0, 3 and 6 get a spot. The stride
        // must not be zero, and a short road list simply gives fewer spots than count.
        if (road.bridge || !district.Contains(middle) || seen++ % spots.stride != 0)
            continue;
        // The holder stays active and carries the activator, because the volume below it is the
        // object being switched on and off.
        GameObject* holder =
            engine.CreateGameObject("MissionSpot_Mission", &roaterObject->transform());
        holder->transform().SetPosition(middle);
        auto* activator = holder->AddComponent<MissionActivatorw>();
        activator->DistanceToShowMission = spots.distanceToShowMission;
        // Looks at once on its first frame, then every 3 s.
        activator->timeCheck = 0.0f;
        GameObject* volume = engine.CreateGameObject("MissionSpot", &holder->transform());
        volume->SetLayer(kIgnoreRaycastLayer);
        // Here the object itself is raised by half the height, where the portal moves its box
        // centre instead; either way the box stands on the road.
        volume->transform().SetLocalPosition(Vec3(0.0f, spots.volume.y * 0.5f, 0.0f));
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize(spots.volume);
        box->SetTrigger(true);
        auto* check = volume->AddComponent<MissionCheck>();
        check->offer.Checkpooint = true;
        GameObject* ring =
            CreatePrimitive(engine, PrimitiveType::Cylinder, &volume->transform(), kSpotLook);
        ring->SetName("Ring");
        // The ring is a child of the raised volume, so that lift is taken off again: for a height
        // of 4, the volume is at 2 and the ring at -1.95, which is 0.05 above the road.
        ring->transform().SetLocalPosition(Vec3(0.0f, 0.05f - spots.volume.y * 0.5f, 0.0f));
        ring->transform().SetLocalScale(Vec3(spots.volume.x, 0.05f, spots.volume.z));
        // Starts hidden until the activator, given the volume on the next line, shows it.
        volume->SetActive(false);
        activator->Mission = volume;
        // The list keeps the holder, the parent of the volume, so an entry stands for the complete
        // spot.
        built.missionSpots.emplace_back(holder);
        ++placed;
    }
    return built;
}

}  // namespace citydrive::content
