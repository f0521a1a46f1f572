/*
 * Sets up what happens when vehicles hit things. ReadImpacts turns the settings into checked data,
 * which the other functions take from Content().impacts. BuildImpacts prepares a scene with
 * collision layers, the ragdoll pool and the jump pads on the ramps. BuildKnockableProp makes
 * street furniture that can be knocked loose, and GiveRunOver links a person to the scene's pool,
 * so the pool has to be made first for people to get it. The last function adds developer actions
 * that stage such hits.
 */
#include "content/Impacts.h"

#include "content/ContentData.h"
#include "content/People.h"
#include "content/ScenePieces.h"
#include "content/Scenery.h"
#include "content/city/CityLayout.h"
#include "engine/app/DeveloperActions.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameSounds.h"
#include "game/gameplay/GameManager.h"
#include "game/population/AddRigidbody.h"
#include "game/population/RagDollInstialte.h"
#include "game/population/Ragdoll.h"
#include "kit/car/CarCamera.h"
#include "kit/data/DataFile.h"

#include <fmt/format.h>

namespace citydrive::content {

using namespace engine;

// Each number is read with its allowed range. Every node ends with OnlyKnownKeys, after its last
// key is read, so that a misspelt key is reported instead of being ignored; a new setting has to
// be read before that call.
ImpactsData ReadImpacts(const kit::data::DataNode& root) {
    ImpactsData d;
    const kit::data::DataNode run = root.Object("runOver");
    d.runOverSpeed = run.Float("speed", 0.5, 60.0);
    // One of the game's sounds; a hit sounds like a crash.
    static constexpr std::string_view kSounds[] = {sounds::kCrash, sounds::kHorn};
    // Choice gives an index into the names offered, so they are listed in the same order as
    // kSounds.
    d.runOverSound = std::string(kSounds[run.Choice("sound", {kSounds[0], kSounds[1]})]);
    run.OnlyKnownKeys();
    const kit::data::DataNode rag = root.Object("ragdoll");
    d.ragdoll.poolSize = rag.Int("poolSize", 1, 64);
    d.ragdoll.mass = rag.Float("mass", 10.0, 300.0);
    d.ragdoll.lifetime = rag.Float("lifetime", 0.5, 600.0);
    d.ragdoll.launchShare = rag.Float("launchShare", 0.0, 2.0);
    d.ragdoll.launchUp = rag.Float("launchUp", 0.0, 20.0);
    d.ragdoll.maxSpin = rag.Float("maxSpin", 1.0, 100.0);
    d.ragdoll.drag = rag.Float("drag", 0.0, 10.0);
    d.ragdoll.angularDrag = rag.Float("angularDrag", 0.0, 10.0);
    rag.OnlyKnownKeys();
    const kit::data::DataNode props = root.Object("props");
    // The indices are cast straight to FurnitureKind, so these names must stay in the order of the
    // enum, as must kNames in BuildKnockableProp.
    for (size_t k : props.Choices("knockable", {"lamp", "bin", "bench", "hydrant"}, 0))
        d.knockable.push_back(FurnitureKind(k));
    d.props.mass = props.Float("mass", 1.0, 100000.0);
    d.props.carMass = props.Float("carMass", 1.0, 100000.0);
    d.props.freezeAfter = props.Float("freezeAfter", 0.0, 600.0);
    d.props.resetAfter = props.Float("resetAfter", 0.1, 600.0);
    // A prop may not reset before it freezes: freezeAfter 8 with resetAfter 5 is refused, while
    // equal values pass.
    if (d.props.resetAfter < d.props.freezeAfter)
        props.Fail("resetAfter", "expected at least freezeAfter (" +
                                     std::to_string(d.props.freezeAfter) + "), found " +
                                     std::to_string(d.props.resetAfter));
    d.props.knockSpeed = props.Float("knockSpeed", 0.0, 20.0);
    d.propMargin = props.Float("margin", 0.0, 3.0);
    props.OnlyKnownKeys();
    const size_t ramps = 16;  // the plaza has few; the scene checks the index against its own
    for (const kit::data::DataNode& pad : root.Objects("jumpPads")) {
        JumpPadPlacement p;
        // Allows 0 to 15. Whether the city really has that ramp is known only when BuildImpacts
        // runs.
        p.ramp = pad.Int("ramp", 0, int(ramps) - 1);
        p.along = pad.Float("along", 0.0, 1.0);
        p.size = pad.Vec3("size", 0.2, 20.0);
        pad.OnlyKnownKeys();
        d.jumpPads.push_back(p);
    }
    const kit::data::DataNode manager = root.Object("gameManager");
    d.jumpForceUp = manager.Int("jumpForceUp", 0, 1000000);
    d.jumpeUp = manager.Int("jumpeUp", 0, 1000000);
    d.AdForCaeValue = manager.Int("AdForCaeValue", 0, 10000000);
    manager.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return d;
}

namespace {

// The scene's pool, looked up once per scene.
RagdollPool* ScenePool(Engine& engine) {
    // The cached pool counts only while it is alive and belongs to the engine asked about;
    // otherwise the scene is searched again. A failed search is not remembered, so a pool created
    // later is still found.
    static Ref<RagdollPool> cached;
    if (RagdollPool* pool = cached.Get(); pool && &pool->engine() == &engine)
        return pool;
    RagdollPool* pool = engine.FindObjectOfType<RagdollPool>(true);
    cached = pool;
    return pool;
}

// The vehicle the player drives, else the player.
GameObject* PlayerThing(Engine& engine) {
    // CurrentCar alone is not enough: it may be set while the player is on foot, so the status is
    // checked too. The result can be null if nothing carries the Player tag.
    const GameManager* manager = GameManager::Instance.Get();
    if (manager && manager->CurrentCar && manager->TpsStatus != PlayerStatus::ThirdPerson)
        return manager->CurrentCar.Get();
    return engine.FindWithTag("Player");
}

}  // namespace

// Run once per scene, with the city's ramps already built, because each pad takes its position and
// size from a ramp's object.
void BuildImpacts(Engine& engine, const CityLayout& city, GameManager& manager) {
    const ImpactsData& data = Content().impacts;
    engine.layers().Define(kPeopleLayer, "People");
    PhysicsWorld& physics = PhysicsWorld::Of(engine);
    // A crowd's run-over volumes make no pairs with each other, nor with the furniture.
    physics.IgnoreLayerCollision(kPeopleLayer, kPeopleLayer);
    physics.IgnoreLayerCollision(kPeopleLayer, kCitySceneryLayer);

    GameObject* ragdolls = engine.CreateGameObject("Ragdolls");
    ragdolls->AddComponent<RagdollPool>()->tunings = data.ragdoll;

    manager.jumpForceUp = data.jumpForceUp;
    manager.jumpeUp = data.jumpeUp;
    manager.AdForCaeValue = data.AdForCaeValue;

    const std::vector<const CityPiece*> ramps = city.PiecesOf(CityPieceKind::Ramp);
    GameObject* group = engine.CreateGameObject("JumpPads");
    auto paint = std::make_shared<Material>("JumpPad");
    paint->color = Color(0.1f, 0.85f, 1.0f, 1.0f);
    std::vector<Ref<Adforce>> pads;
    for (size_t i = 0; i < data.jumpPads.size(); ++i) {
        const JumpPadPlacement& p = data.jumpPads[i];
        // A pad whose ramp is absent from the city, or has no object, is logged and left out; the
        // remaining pads are still made.
        if (p.ramp >= int(ramps.size()) || !ramps[size_t(p.ramp)]->object) {
            log::Error("impacts.json: jumpPads[{}].ramp {} is not one of the plaza's {} ramps", i,
                       p.ramp, ramps.size());
            continue;
        }
        const Transform& ramp = ramps[size_t(p.ramp)]->object->transform();
        const Vec3 size = ramp.localScale();  // a unit box scaled to the ramp
        // Numbered by place in the settings, so a skipped pad leaves a gap in the names. The
        // "JumpPadAhead" action looks for JumpPad0 by this name.
        GameObject* pad = engine.CreateGameObject(fmt::format("JumpPad{}", i), &group->transform());
        pad->SetTag("Jumper");
        // Keeps ordinary ray queries, such as a search for the ground, from stopping at the pad's
        // volume.
        pad->SetLayer(kIgnoreRaycastLayer);
        const Quat rotation = ramp.rotation();
        // Half the ramp's thickness plus half the pad's height rests the volume on the ramp's
        // surface. `along` runs from one end to the other: on a ramp 10 long, 0.5 is the middle
        // and 0.8 lies 3 forward of it. The offset is turned with the ramp, so it follows the
        // slope.
        pad->transform().SetPositionAndRotation(
            ramp.position() +
                rotation * Vec3(0.0f, size.y * 0.5f + p.size.y * 0.5f, size.z * (p.along - 0.5f)),
            rotation);
        auto* volume = pad->AddComponent<BoxCollider>();
        volume->SetSize(p.size);
        // A trigger, so cars drive through the volume instead of hitting it.
        volume->SetTrigger(true);
        pads.emplace_back(pad->AddComponent<Adforce>());
        // The pad drawn on the ramp: a bright strip a player sees from the lot.
        GameObject* strip = CreatePrimitive(engine, PrimitiveType::Cube, &pad->transform(), paint);
        strip->SetName("Strip");
        // The strip is 0.04 thick and centred 0.02 above the volume's underside, so it lies flat
        // on the ramp. For a pad 2 high, that is y -0.98.
        strip->transform().SetLocalPosition(Vec3(0.0f, -p.size.y * 0.5f + 0.02f, 0.0f));
        strip->transform().SetLocalScale(Vec3(p.size.x, 0.04f, p.size.z));
    }
    engine.states().Register(
        "population.jumpPadThrows",
        [pads]() -> StateValues::Value {
            // Adds up the throws of the pads still alive. The lambda has its own copy of the Refs,
            // so a destroyed pad just drops out of the sum.
            double n = 0;
            for (const Ref<Adforce>& pad : pads)
                if (const Adforce* a = pad.Get())
                    n += a->throws();
            return n;
        },
        group->handle());
}

// Builds one prop with two boxes, a solid one to hit and a wider trigger to sense what approaches.
// `kind` indexes kNames, and `heading` is in radians about the vertical axis.
GameObject* BuildKnockableProp(Engine& engine, Transform& parent, FurnitureKind kind,
                               std::shared_ptr<const Mesh> model, Vec3 position, float heading,
                               int layer) {
    static constexpr const char* kNames[] = {"Lamp", "Bin", "Bench", "Hydrant"};
    const ImpactsData& data = Content().impacts;
    GameObject* prop = engine.CreateGameObject(kNames[int(kind)], &parent);
    prop->SetLayer(layer);
    prop->transform().SetPositionAndRotation(position,
                                             glm::angleAxis(heading, Vec3(0.0f, 1.0f, 0.0f)));
    // The solid box stands on the prop's footprint (what it has within its bottom metre), so
    // a lamp's arm over the road is no wall in the air.
    Bounds box = model->bounds();
    // Starts inside out, with low above high, so the first vertex sets both. If no vertex is
    // taken, low.x stays greater than high.x and the test below keeps the model's full bounds.
    Vec3 low(1e9f), high(-1e9f);
    const float bottom = box.center.y - box.extents.y;
    // Only vertices up to 1 above the lowest point count. A lamp with a pole 0.2 wide and an arm
    // reaching 2 out at the top gets a box 0.2 wide.
    for (const Vec3& v : model->vertices)
        if (v.y <= bottom + 1.0f) {
            low = glm::min(low, v);
            high = glm::max(high, v);
        }
    if (low.x <= high.x) {
        const Vec3 top = box.center + box.extents;
        // Width and depth come from the footprint, but the height is still that of the whole
        // model.
        box = Bounds((Vec3(low.x, bottom, low.z) + Vec3(high.x, top.y, high.z)) * 0.5f,
                     Vec3(high.x - low.x, top.y - bottom, high.z - low.z));
    }
    // The mesh is given away here, so everything that reads the vertices or bounds has to come
    // before.
    prop->AddComponent<MeshFilter>(std::move(model));
    prop->AddComponent<MeshRenderer>();
    auto* solid = prop->AddComponent<BoxCollider>();
    solid->SetCenter(box.center);
    // No side is thinner than 0.05, so a flat model still gets a box with some volume.
    solid->SetSize(glm::max(box.size(), Vec3(0.05f)));
    // The reach a moving thing is felt in: wider than the prop by the margin, so a car meets
    // it a physics step before the prop itself and the prop is already loose then.
    auto* reach = prop->AddComponent<BoxCollider>();
    reach->SetTrigger(true);
    reach->SetCenter(box.center);
    // The margin is added on both sides across the ground but only once in height, half above and
    // half below. With margin 0.5, a box of 0.4 by 1 by 0.4 becomes 1.4 by 1.5 by 1.4.
    reach->SetSize(glm::max(box.size(), Vec3(0.05f)) +
                   Vec3(2.0f * data.propMargin, data.propMargin, 2.0f * data.propMargin));
    prop->AddComponent<AddRigidbody>()->tunings = data.props;
    return prop;
}

// Passes on whatever ScenePool finds, which is null if BuildImpacts has not yet made the pool in
// this person's engine.
void GiveRunOver(GameObject& person) {
    const ImpactsData& data = Content().impacts;
    MakeRunOverable(person, ScenePool(person.engine()), data.runOverSpeed,
                    ClipLibrary::Default().Get(data.runOverSound));
}

// The actions keep a plain pointer to the engine, so they must not be run after it is gone.
void AddImpactDeveloperControls(Engine& engine, DeveloperActions& actions) {
    Engine* e = &engine;
    // Someone standing on the road 16 m ahead of the vehicle in use, to be run over.
    actions.Add("PersonAhead", "People: one on the road ahead", [e] {
        GameObject* from = PlayerThing(*e);
        if (!from)
            return;
        const Vec3 ahead = from->transform().forward();
        // Flattened so that a vehicle on a slope still places the person 16 away on the level. The
        // tiny x term keeps the length above zero when the vehicle points straight up or down.
        const Vec3 level = glm::normalize(Vec3(ahead.x, 0.0f, ahead.z) + Vec3(1e-6f, 0, 0));
        Vec3 at = from->transform().position() + level * 16.0f;
        RaycastHit hit;
        // Looks for ground from 5 above to 15 below the vehicle's height, passing through
        // triggers. If there is none, the person stays at the vehicle's height.
        if (PhysicsWorld::Of(*e).Raycast(at + Vec3(0, 5, 0), Vec3(0, -1, 0), &hit, 20.0f,
                                         PhysicsWorld::kDefaultRaycastLayers,
                                         QueryTriggerInteraction::Ignore))
            at.y = hit.point.y;
        // The frame count gives a number from 0 to 6 that varies from one press to the next.
        GameObject* person = BuildPerson(*e, at, int(e->time().frameCount % 7), Content().people);
        person->SetName("RoadPerson");
        // Standing where it was put: the road is no place on the walkers' mesh.
        if (auto* agent = person->GetComponent<NavMeshAgent>())
            agent->SetEnabled(false);
        // Turned to face back towards the vehicle.
        person->transform().SetRotation(math::LookRotation(-level));
    });
    // The knock-loose furniture taken away (and back): a timed drive laid out before the
    // furniture stood in the way cannot steer round it.
    auto props = [e](bool on) {
        return [e, on] {
            // Inactive props are included; without them, "PropsOn" could not find what "PropsOff"
            // had hidden.
            for (AddRigidbody* prop : e->FindObjectsOfType<AddRigidbody>(true))
                prop->gameObject().SetActive(on);
        };
    };
    actions.Add("PropsOff", "Street furniture off", props(false));
    actions.Add("PropsOn", "Street furniture on", props(true));
    // The car in use put 30 m before the first jump pad, facing it.
    actions.Add("JumpPadAhead", "Car before the jump pad", [e] {
        GameManager* manager = GameManager::Instance.Get();
        GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
        GameObject* pad = e->Find("JumpPads/JumpPad0");
        if (!car || !pad || manager->TpsStatus != PlayerStatus::CarDriving)
            return;
        const Vec3 f = pad->transform().forward();
        // The pad is tilted with its ramp, so its direction is flattened to set the car level and
        // on the line of the run-up.
        const Vec3 level = glm::normalize(Vec3(f.x, 0.0f, f.z));
        Vec3 at = pad->transform().position() - level * 30.0f;
        RaycastHit hit;
        // Set 0.6 above the ground found, so the car settles onto its wheels instead of starting
        // inside the road.
        if (PhysicsWorld::Of(*e).Raycast(at + Vec3(0, 10, 0), Vec3(0, -1, 0), &hit, 30.0f))
            at.y = hit.point.y + 0.6f;
        car->transform().SetPositionAndRotation(at, math::LookRotation(level));
        if (auto* body = car->GetComponent<Rigidbody>()) {
            // Without this the car would carry its old speed and spin into the new place.
            body->SetVelocity(Vec3(0.0f));
            body->SetAngularVelocity(Vec3(0.0f));
        }
        // The car has moved in one jump, so its follow camera is reset too.
        if (GameObject* rig = manager->VehicleCamera.Get())
            if (auto* follow = rig->GetComponent<kit::CarCamera>())
                follow->ResetCamera();
    });
}

}  // namespace citydrive::content
