/*
 * Dresses a laid-out city with roof pieces, flags and windmills, hangs stunt effects on the
 * vehicles and fits the camera rigs with culling, underwater and chase-view parts. BuildScenery is
 * the way in: it names the scenery layers, sorts the city's pieces onto them, then runs the
 * builders with the settings from Content().scenery. The roof, windmill and camera builders record
 * what they make in one SceneryObjects, which is returned. The callbacks set up here run after
 * building is done, so they capture handles and copied settings; the engine alone is held by
 * reference and must outlive them.
 */
#include "content/Scenery.h"

#include "content/ContentData.h"
#include "content/SceneryLooks.h"
#include "content/Vehicles.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "game/cameras/CameraEffects.h"
#include "game/cameras/CameraMove.h"
#include "game/cameras/WaterCamera.h"
#include "game/effects/AmbientEffects.h"
#include "kit/helicopter/HeliCamera.h"

#include <array>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

constexpr const char* kHeliViewKey = "V";  // the chase, the free or the interior view

// Reaches only the children that exist at the time of the call, so the builders call it after the
// last piece has been attached. A child added later keeps its own layer.
void SetLayerDeep(GameObject& object, int layer) {
    object.SetLayer(layer);
    for (Transform* child : object.transform().children())
        SetLayerDeep(child->gameObject(), layer);
}

// A solid box the vehicles stop against, at `centre` with `size` in `parent`'s space.
void Solid(Engine& engine, GameObject& parent, Vec3 centre, Vec3 size) {
    // The box is a child object, so it moves and turns with the parent, and a later SetLayerDeep
    // on the parent covers it too.
    GameObject* go = engine.CreateGameObject("Collider", &parent.transform());
    go->transform().SetLocalPosition(centre);
    go->AddComponent<BoxCollider>()->SetSize(size);
}

// A wave of -1..1 over `period` seconds, looping: the flags' gusts.
AnimationCurve Gusts(float period) {
    // The slope of a straight climb from 0 to 1 in a quarter period. With a period of 2 seconds it
    // is 2 per second: the curve peaks at 0.5 s, crosses zero on its way down, bottoms out at 1.5
    // s and is back at 0 at 2 s. The period must not be zero.
    const float slope = 4.0f / period;
    // The first and last keys share one value and one slope, so the loop joins without a jump or a
    // kink.
    return AnimationCurve({{0.0f, 0.0f, slope, slope},
                           {period * 0.25f, 1.0f, 0.0f, 0.0f},
                           {period * 0.75f, -1.0f, 0.0f, 0.0f},
                           {period, 0.0f, slope, slope}},
                          true);
}

// ---- The roofs -------------------------------------------------------------------------------

void BuildRoofs(Engine& engine, const CityLayout& city, const RoofPieces& data,
                SceneryObjects& built) {
    // One object holds all the roof pieces and flags, and its single wind controller has the list
    // of every fan, so they share one speed.
    GameObject* group = engine.CreateGameObject("RoofPieces");
    auto* wind = group->AddComponent<WindController>();
    wind->rotateZSpeed = data.fanSpeed;
    static const std::array<Color, 4> kFlagColors = {
        Color(0.85f, 0.12f, 0.12f, 1.0f), Color(0.1f, 0.35f, 0.8f, 1.0f),
        Color(0.1f, 0.6f, 0.25f, 1.0f), Color(0.95f, 0.8f, 0.1f, 1.0f)};
    // Two separate counts: index numbers the buildings, flags numbers only the flags put up, so
    // the colours run in order however many roofs lie between.
    int index = 0, flags = 0;
    for (const CityPiece& piece : city.pieces) {
        // Skipped before the count goes up, so trees, water and pieces without an object do not
        // shift the pattern along the buildings.
        if (piece.kind != CityPieceKind::Building || !piece.object)
            continue;
        const int n = index++;
        const Vec3 top(piece.bounds.center.x, piece.bounds.max().y, piece.bounds.center.z);
        const Vec3 extent = piece.bounds.extents;
        // The roof piece is tested first and wins where both fit. With every = 3 and flagEvery =
        // 2, buildings 0, 3 and 6 get a roof piece, 2 and 4 a flag, 1 and 5 nothing. If flagEvery
        // is a multiple of every, no flag is ever put up. Both are divisors and must not be zero.
        if (n % data.every == 0) {
            // One of three pieces stands on the roof, drawn once by the roof itself.
            GameObject* holder = engine.CreateGameObject("Roof", &group->transform());
            // Kept inactive until the picker has its full list and the layers are set; it is
            // switched on as the last step.
            holder->SetActive(false);
            // Extents are half sizes, so on a roof 20 wide and deep the piece stands 3.5 from the
            // middle towards +x and -z. Flags go the other way, 7 out, nearer the edge.
            holder->transform().SetPosition(top + Vec3(extent.x * 0.35f, 0.0f, -extent.z * 0.35f));
            holder->transform().SetLocalScale(Vec3(data.scale));
            const PieceLook fan = RoofFanLook(engine, holder->transform());
            // Each fan is listed here, whether or not its roof ends up showing the fan rather than
            // the tank or the antenna.
            wind->AllFans.push_back(fan.moving);
            auto* pick = holder->AddComponent<vEnableRandomObject>();
            pick->objects = {fan.root, RoofTankLook(engine, holder->transform()),
                             RoofAntennaLook(engine, holder->transform())};
            pick->enableOnStart = true;
            SetLayerDeep(*holder, kCitySceneryLayer);
            holder->SetActive(true);
            built.roofPieces.push_back(holder);
        } else if (n % data.flagEvery == 0) {
            const PieceLook flag =
                FlagLook(engine, group->transform(), kFlagColors[size_t(flags++) % 4]);
            flag.root->transform().SetPosition(top + Vec3(-extent.x * 0.7f, 0.0f, extent.z * 0.7f));
            // The sway goes on the moving part only, so the root keeps its place on the roof.
            auto* gusts = flag.moving->AddComponent<Rotator>();
            gusts->curve = Gusts(data.flagSwayPeriod);
            gusts->speed = data.flagSway;
            SetLayerDeep(*flag.root, kCitySceneryLayer);
            built.flags.push_back(flag.root);
        }
    }
}

// ---- The park ------------------------------------------------------------------------------

void BuildWindmills(Engine& engine, const CityLayout& city, const std::vector<Windmill>& mills,
                    SceneryObjects& built) {
    const Vec3 centre = city.park.center;
    // The park's width along x scales both directions, so the places assume a square park. With a
    // side of 100, a mill at (0.25, -0.1) stands 25 along +x and 10 along -z from the centre. Its
    // base is sunk 0.5 under the top of the park's bounds.
    const float side = city.park.size().x;
    for (const Windmill& mill : mills) {
        GameObject* site = engine.CreateGameObject("WindmillSite");
        site->transform().SetPositionAndRotation(
            Vec3(centre.x + mill.park.x * side, city.park.max().y - 0.5f,
                 centre.z + mill.park.y * side),
            math::Euler(0.0f, mill.yaw, 0.0f));
        const PieceLook look = WindmillLook(engine, site->transform(), mill.height);
        look.moving->AddComponent<Rotate>()->rotateZSpeed = mill.speed;
        // The box is centred at half height so that it starts at the base: a mill 12 high gets a
        // box from 0 to 12. It covers a column 0.8 wide, not the part that turns.
        Solid(engine, *site, Vec3(0.0f, mill.height * 0.5f, 0.0f), Vec3(0.8f, mill.height, 0.8f));
        // Comes after the look and the solid box so that both land on the medium layer, which the
        // helicopter's camera collides with.
        SetLayerDeep(*site, kMediumSceneryLayer);
        built.windmills.push_back(site);
    }
}

// ---- Stunt effects -------------------------------------------------------------------------

// Over a vehicle, shown while it flies high off a ramp: stars that throw confetti, a flame
// that leaves smoke behind it, or sparks in a colour drawn each time they show.
void BuildStuntEffects(Engine& engine, GameObject& vehicle, float below,
                       const StuntEffectSettings& data) {
    GameObject* holder = engine.CreateGameObject("StuntEffects", &vehicle.transform());
    // The holder stays off while its effects and their callbacks are put together, and goes on at
    // the end, when each effect has been switched off by itself.
    holder->SetActive(false);
    // Its probe starts under the vehicle's own body, so only the ground below is measured.
    holder->transform().SetLocalPosition(Vec3(0.0f, -below, 0.0f));
    auto* show = holder->AddComponent<ShowEffectsByHeight>();
    show->heightToShow = data.heightToShow;

    GameObject* stars = StarsLook(engine, holder->transform());
    // The recipe is run for each burst, so it keeps its own copy of the seconds. The flash, where
    // the look has one, is given its own shorter time of 0.25 s.
    const Prefab confetti{
        "Confetti", [seconds = data.confettiSeconds](GameObject& root) {
            ConfettiLook(root);
            root.AddComponent<DesrotyAfter>()->time = seconds;
            if (Transform* flash = root.transform().Find("Flash"))
                flash->gameObject().AddComponent<DeactivateByTime>()->DeactivateTime = 0.25f;
        }};
    // A handle, checked at each use, so that the callback does nothing once the holder has gone.
    Ref<GameObject> from = holder;
    auto* cheer = stars->AddComponent<vEnableDisableEvent>();
    // The effect is drawn afresh every frame in the air: a burst at most every quarter second.
    auto last = std::make_shared<double>(-1e9);
    // The time of the last burst is shared through a pointer because the callback must change it
    // between calls, and each vehicle has its own. It starts far in the past so the first show
    // always bursts. After a burst at 10.0 s, a show at 10.1 s is ignored and one at 10.25 s
    // bursts again.
    cheer->onEnable.push_back([&engine, from, confetti, last] {
        GameObject* at = from.Get();
        if (!at || engine.time().time - *last < 0.25)
            return;
        *last = engine.time().time;
        // Measured from the holder, not the vehicle: with below = 0.6 and the vehicle upright, the
        // burst is 1.4 above the vehicle's origin.
        engine.Instantiate(confetti, at->transform().position() + Vec3(0.0f, 2.0f, 0.0f));
    });

    GameObject* flame = FlameLook(engine, holder->transform());
    // Hung on the vehicle and not on the holder, so that switching off the flame or the holder
    // leaves the smoke showing behind.
    GameObject* smoke = SmokeTrailLook(engine, vehicle.transform());
    smoke->SetActive(false);
    auto* fade = smoke->AddComponent<AutoDesactiveEffect>();
    auto* trail = flame->AddComponent<vEnableDisableEvent>();
    Ref<GameObject> smokeRef = smoke;
    Ref<AutoDesactiveEffect> fadeRef = fade;
    // Each time the flame shows, the smoke is switched on first and then given its time to run.
    trail->onEnable.push_back([smokeRef, fadeRef, seconds = data.trailSeconds] {
        if (GameObject* s = smokeRef.Get())
            s->SetActive(true);
        if (AutoDesactiveEffect* f = fadeRef.Get())
            f->SetAutoDesactivate(seconds);
    });

    GameObject* sparks = engine.CreateGameObject("Sparks", &holder->transform());
    auto* colours = sparks->AddComponent<enenableEffect>();
    for (const Color c : {Color(0.2f, 0.9f, 1.0f, 1.0f), Color(0.6f, 1.0f, 0.2f, 1.0f),
                          Color(1.0f, 0.35f, 0.9f, 1.0f)})
        colours->AllText.push_back(SparksLook(engine, sparks->transform(), c));

    show->StuntEffects = {stars, flame, sparks};
    // All three start hidden, leaving it to the height check to show one. The smoke trail is
    // outside this loop, as it hangs on the vehicle.
    for (GameObject* effect : {stars, flame, sparks}) {
        effect->SetActive(false);
        // The glows draw after the see-through pieces around them.
        for (Renderer* renderer : effect->GetComponentsInChildren<Renderer>(true))
            renderer->gameObject().AddComponent<SetSortOrder>();
    }
    holder->SetActive(true);
}

// ---- Cameras -------------------------------------------------------------------------------

void DressCameras(Engine& engine, const GameplayVehicles& vehicles,
                  const std::vector<GameObject*>& rigs, int sortingOrder, SceneryObjects& built) {
    const SceneryData& data = Content().scenery;
    // The rigs share one overlay, one tint and one wobble material; each rig's water camera is
    // handed the same ones.
    GameObject* overlay = CreateCanvas(engine, "CameraOverlay", sortingOrder);
    built.overlay = overlay;
    Image* tint = CreatePanel(overlay->transform(), "UnderwaterTint", data.underwater.color);
    // The panels would otherwise catch pointer input meant for the interface beneath them.
    tint->raycastTarget = false;
    tint->gameObject().SetActive(false);
    Image* fade = CreatePanel(overlay->transform(), "ViewFade", Color(1.0f));
    fade->raycastTarget = false;
    fade->gameObject().SetActive(false);
    auto wobble = std::make_shared<Material>("Wobble");

    const ViewDistanceSettings& view = data.viewDistances;
    for (GameObject* rig : rigs) {
        if (!rig)
            continue;
        // A rig without a camera goes without culling but still gets the water parts below.
        if (auto* camera = rig->GetComponentInChildren<Camera>(true)) {
            auto* culling = camera->gameObject().AddComponent<CameraCulling>();
            culling->LargeDistance = view.large;
            culling->MedDistance = view.medium;
            culling->SmallDistance = view.small;
            culling->SmallDistanceForCiity = view.smallForCity;
            culling->LowLargeDistance = view.lowLarge;
            culling->LowMedDistance = view.lowMedium;
            culling->LowSmallDistance = view.lowSmall;
            culling->LowSmallCameraFar = view.lowCameraFar;
        }
        // On the rig itself, which its follower puts back in place every frame.
        auto* water = rig->AddComponent<vnc::FX::WaterCamera>();
        water->Wobble = wobble;
        water->underwaterColor = data.underwater.color;
        // The setting is cast straight to the enum, so it must be the number of one of its modes.
        water->Blend = vnc::FX::BlendMode(data.underwater.blend);
        water->screenTint = tint;
        // The water camera and its controller start disabled; the check stays enabled and holds
        // both.
        water->SetEnabled(false);
        auto* controller = rig->AddComponent<vnc::FX::CameraController>();
        controller->waterCamera = water;
        controller->speed = data.underwater.speed;
        controller->SetEnabled(false);
        auto* check = rig->AddComponent<checkWater>();
        check->cameraController = controller;
        check->waterCamera = water;
    }

    // The nitro's screen effect: the first child of the car's and the two-wheelers' rigs.
    for (GameObject* rig : {vehicles.carCamera.Get(), vehicles.bikeCamera.Get()})
        if (rig && !rig->transform().children().empty())
            NitroStreaksLook(rig->transform().children().front()->gameObject());

    // The helicopter's view: the chase camera, behind and above at a set elevation.
    if (GameObject* heliRig = vehicles.heliCamera.Get()) {
        if (auto* follow = heliRig->GetComponent<kit::HeliCamera>())
            follow->SetEnabled(false);  // kept for its Target, which the switches set
        auto* chase = heliRig->AddComponent<CameraMove>();
        // Taken once, here: with no helicopter at this point the chase starts without a target.
        chase->target = vehicles.helicopter ? &vehicles.helicopter->transform() : nullptr;
        chase->distance = data.heliChase.distance;
        chase->SetAngle(data.heliChase.angle);
        chase->UpDefault = data.heliChase.up;
        chase->RightDefault = data.heliChase.right;
        chase->isFollowPitch = data.heliChase.followPitch;
        // The city's solid pieces pull it in; the water and the roads' surface do not.
        chase->layerMask = (1u << 0) | (1u << kLargeSceneryLayer) | (1u << kMediumSceneryLayer);
        // The full-screen white panel made above, hidden until something shows it.
        chase->fadeTexture = fade;
        auto* views = heliRig->AddComponent<CameraMoveView>();
        if (vehicles.helicopter)
            views->interiorSeat = vehicles.helicopter->transform().Find("PilotEye");
        std::string key(kHeliViewKey);
        views->toggleKey.swap(key);
    }
}

}  // namespace

SceneryObjects BuildScenery(Engine& engine, const CityLayout& city,
                            const GameplayVehicles& vehicles,
                            const std::vector<GameObject*>& cameras, int overlaySortingOrder) {
    const SceneryData& data = Content().scenery;
    SceneryObjects built;
    // The large and medium layers are also in the helicopter camera's mask; the city layer is not,
    // so roof pieces and flags do not pull that camera in.
    engine.layers().Define(kLargeSceneryLayer, "LargeScenery");
    engine.layers().Define(kMediumSceneryLayer, "MediumScenery");
    engine.layers().Define(kCitySceneryLayer, "CityScenery");
    // Kinds not named here keep the layer they already have. A water piece gets a surface only if
    // it has none, and its height is the top of the lake's bounds, whichever water piece it is.
    for (const CityPiece& piece : city.pieces) {
        if (!piece.object)
            continue;
        if (piece.kind == CityPieceKind::Building)
            SetLayerDeep(*piece.object, kLargeSceneryLayer);
        else if (piece.kind == CityPieceKind::Tree)
            SetLayerDeep(*piece.object, kMediumSceneryLayer);
        else if (piece.kind == CityPieceKind::Water)
            if (!piece.object->GetComponent<WaterSurface>())
                piece.object->AddComponent<WaterSurface>()->underwaterHeight = city.lake.max().y;
    }
    BuildRoofs(engine, city, data.roofs, built);
    BuildWindmills(engine, city, data.windmills, built);
    // The number is how far below the vehicle's origin its effects hang: none for the car and the
    // tank, 0.6 for the two-wheelers.
    const std::pair<GameObject*, float> drivable[] = {{vehicles.car.Get(), 0.0f},
                                                      {vehicles.tank.Get(), 0.0f},
                                                      {vehicles.motorbike.Get(), 0.6f},
                                                      {vehicles.bicycle.Get(), 0.6f}};
    for (const auto& [vehicle, below] : drivable)
        if (vehicle)
            BuildStuntEffects(engine, *vehicle, below, data.stunts);
    // Extra cars use the same zero offset as the main car, and empty entries are passed over.
    for (const Ref<GameObject>& car : vehicles.extraCars)
        if (car)
            BuildStuntEffects(engine, *car, 0.0f, data.stunts);
    DressCameras(engine, vehicles, cameras, overlaySortingOrder, built);
    // Holds the roof pieces, flags, windmills and overlay. Stunt effects are not listed in it;
    // they are reached through their vehicles.
    return built;
}

}  // namespace citydrive::content
