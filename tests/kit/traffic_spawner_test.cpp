/*
 * Drives TrafficSpawner through whole engine frames on a small made-up street grid and checks
 * where cars appear, how many stay on the road and when they return to the pool. The fixture
 * builds the ground and the lanes; Spawner() then hangs a configured spawner on an anchor object,
 * and Run() steps the engine while logging the active count per frame and the place of each car
 * that was not active a frame before. Tests read those logs afterwards, so the order is Spawner(),
 * optional settings, Run(), then the checks. The logs and the count of built cars build up across
 * Run() calls within one test. Random state is seeded, since the placing of cars depends on it.
 */
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kit/car/CarController.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/traffic/TrafficNetwork.h"
#include "kit/traffic/TrafficSpawner.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;

// Fifty frames to a second, so Run(spawner, 2.0) adds 100 entries to counts.
constexpr double kStep = 0.02;
constexpr int kNodes = 5;
constexpr float kPitch = 80.0f;

// A grid of two-way roads, one lane each way on the right, 80 m between crossings.
std::shared_ptr<TrafficNetwork> Grid() {
    auto net = std::make_shared<TrafficNetwork>();
    auto node = [](int i, int j) {
        // Indices 0 to 4 are centred on the origin: 0 gives -160 m, 2 gives 0 and 4 gives 160 m.
        // The tests pick anchor positions on this basis; (80, 0, 80) is the crossing i = 3, j = 3.
        return Vec3((float(i) - 2.0f) * kPitch, 0.0f, (float(j) - 2.0f) * kPitch);
    };
    // Adds both directions of one road. Lanes stop 8 m short of each crossing, which leaves 64 of
    // the 80 m, and sit 1.75 m from the middle, half the 3.5 m lane width, so the two touch
    // without overlapping. For a road running along +z, cross(up, dir) is +x; the return lane
    // takes the other side and swaps its end nodes as well as its end points.
    auto road = [&](int a, Vec3 pa, int b, Vec3 pb) {
        const Vec3 dir = glm::normalize(pb - pa);
        const Vec3 right = glm::cross(math::kUp, dir) * 1.75f;
        net->AddLane(pa + dir * 8.0f + right, pb - dir * 8.0f + right, 3.5f, a, b);
        net->AddLane(pb - dir * 8.0f - right, pa + dir * 8.0f - right, 3.5f, b, a);
    };
    for (int i = 0; i < kNodes; ++i)
        for (int j = 0; j < kNodes; ++j) {
            // Roads are laid towards the higher index alone, so each pair of neighbours is joined
            // once. The node number i * kNodes + j is unique from 0 to 24, and both roads and
            // lanes rely on that to name the same crossing alike.
            if (i + 1 < kNodes)
                road(i * kNodes + j, node(i, j), (i + 1) * kNodes + j, node(i + 1, j));
            if (j + 1 < kNodes)
                road(i * kNodes + j, node(i, j), i * kNodes + j + 1, node(i, j + 1));
        }
    // Comes after the last AddLane, when the end nodes of all the lanes are known.
    net->LinkByNodes();
    return net;
}

// Distance on the ground plane. Height is dropped so that a car's ride height does not count
// against the spawn and despawn radii.
float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

// Holds the street grid, the anchor the spawner sits on, and what Run() has recorded so far. The
// constructor prepares the world but no spawner, so a test can place a camera or load a scene of
// its own first.
class TrafficSpawning : public engine::testing::EngineFixture {
  protected:
    TrafficSpawning() {
        // A fixed seed makes the placing repeatable from run to run; tests that compare seeds set
        // their own later.
        engine::Random::InitState(11);
        engine::GameObject* ground = Create("Ground");
        // The box is 1 m thick, so its centre goes to -0.5 to bring its top to y = 0, the height
        // of the lanes.
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2000, 1, 2000));
        network = Grid();
    }
    // Makes a new anchor at each call and overwrites the `anchor` field, so Run() measures from
    // the latest one. Cars are placed between 40 and 120 m and dropped beyond 150 m; the 30 m gap
    // keeps a car placed at the outer edge from being recycled as soon as it drives outwards.
    TrafficSpawner* Spawner(int maxCars = 8) {
        anchor = Create("TrafficSpawn");
        auto* spawner = anchor->AddComponent<TrafficSpawner>();
        spawner->network = network;
        spawner->maxCars = maxCars;
        spawner->minSpawnDistance = 40.0f;
        spawner->spawnRadius = 120.0f;
        spawner->despawnRadius = 150.0f;
        spawner->blueprints = {CarBlueprint{}, CarBlueprint{"Van", {0.2f, 0.3f, 0.8f, 1.0f}}};
        // Counts cars that are built, not cars taken back from the pool, which is how the tests
        // tell reuse from new building.
        spawner->onCarBuilt = [this](engine::GameObject&) { ++built; };
        return spawner;
    }
    // Runs `seconds` a step a frame and checks every car where it first appears.
    void Run(TrafficSpawner* spawner, double seconds) {
        // Rounded rather than truncated: 0.02 has no exact binary form, and a quotient a hair
        // under a whole number would lose a frame.
        for (int i = 0; i < int(std::lround(seconds / kStep)); ++i) {
            StepFrame(kStep);
            std::map<TrafficCar*, bool> now;
            for (TrafficCar* car : spawner->ActiveCars()) {
                now[car] = true;
                // A car counts as appearing when it was not active after the previous frame, so a
                // pooled car that comes back is logged again. Its position is read after the step,
                // which is why the checks on distance allow a little slack.
                if (!seen.count(car))
                    appeared.push_back(
                        {car->transform().position(), anchor->transform().position()});
            }
            // Replaced, not merged, so that cars gone from the road are forgotten. It outlives the
            // call, so a second Run() does not log cars that were already driving.
            seen = now;
            counts.push_back(spawner->activeCars());
        }
    }

    // Keeps the anchor's position along with the car's, because a test may move the anchor after
    // the car appeared.
    struct Appearance {
        Vec3 at, anchorAt;
    };
    std::shared_ptr<TrafficNetwork> network;
    engine::GameObject* anchor = nullptr;
    std::map<TrafficCar*, bool> seen;
    std::vector<Appearance> appeared;
    std::vector<int> counts;
    int built = 0;
};

TEST_F(TrafficSpawning, KeepsItsCountOfCarsOnLanesInTheRingRoundTheAnchor) {
    TrafficSpawner* spawner = Spawner(8);
    Run(spawner, 2.0);
    EXPECT_EQ(spawner->activeCars(), 8);
    Run(spawner, 30.0);
    EXPECT_EQ(spawner->activeCars(), 8) << "cars that drive off are replaced";
    int lowest = 8;
    // Skips the first 100 frames, the 2 s of the first Run(), in which the road is still filling
    // up. The later 1500 frames may dip to 6 of 8 while a lost car is being replaced.
    for (size_t i = 100; i < counts.size(); ++i)
        lowest = std::min(lowest, counts[i]);
    EXPECT_GE(lowest, 6) << "never thin for long";
    ASSERT_GE(appeared.size(), 8u);
    for (const Appearance& a : appeared) {
        // The distance is taken from the anchor as it stood when the car appeared; half a metre
        // covers movement in that same frame.
        const float d = Flat(a.at, a.anchorAt);
        EXPECT_GE(d, 40.0f - 0.5f);
        EXPECT_LE(d, 120.0f + 0.5f);
        EXPECT_LT(network->Nearest(a.at).offset, 0.3f) << "on a lane's centre line";
    }
    for (TrafficCar* car : spawner->ActiveCars()) {
        // A car may roll a little past the despawn radius before it is taken away, hence the 5 m
        // of slack.
        EXPECT_LE(Flat(car->transform().position(), anchor->transform().position()), 150.0f + 5.0f);
        EXPECT_TRUE(car->transform().IsChildOf(spawner->carGroup()->transform()));
        EXPECT_EQ(car->gameObject().tag(), "TrafficCar");
        EXPECT_EQ(car->gameObject()
                      .transform()
                      .Find("Chassis/Colliders/BodyCollider")
                      ->gameObject()
                      .tag(),
                  "TrafficCar")
            << "contacts name the collider's object";
    }
    // Far apart: no two cars on top of each other.
    const auto cars = spawner->ActiveCars();
    // Starting j at i + 1 compares each pair once and no car with itself; 8 cars make 28 pairs.
    for (size_t i = 0; i < cars.size(); ++i)
        for (size_t j = i + 1; j < cars.size(); ++j)
            EXPECT_GT(
                glm::length(cars[i]->transform().position() - cars[j]->transform().position()),
                4.5f);
}

TEST_F(TrafficSpawning, RecyclesFarCarsWhenTheAnchorMovesAwayAndReusesThemWhenItComesBack) {
    TrafficSpawner* spawner = Spawner(6);
    Run(spawner, 2.0);
    ASSERT_EQ(spawner->activeCars(), 6);
    // The grid ends near x = 160, so the cars are more than 1300 m away: all lie beyond the 150 m
    // despawn radius, and no lane lies within the 120 m spawn radius to replace them.
    anchor->transform().SetPosition(Vec3(1500, 0, 0));  // no lanes out here
    Run(spawner, 0.5);
    EXPECT_EQ(spawner->activeCars(), 0) << "every car was beyond the despawn radius";
    EXPECT_EQ(spawner->pooledCars(), 6) << "kept in the pool";
    // Pooled cars stay children of the group and are switched off one by one, so activeSelf is
    // checked here and not activeInHierarchy.
    for (engine::Transform* child : spawner->carGroup()->transform().children())
        EXPECT_FALSE(child->gameObject().activeSelf());

    anchor->transform().SetPosition(Vec3(80, 0, 80));
    Run(spawner, 2.0);
    EXPECT_EQ(spawner->activeCars(), 6);
    // The callback has run six times since the test began, all for the first filling; a seventh
    // call would mean the pool was passed over.
    EXPECT_EQ(built, 6) << "the pooled cars came back; none was built anew";
    for (TrafficCar* car : spawner->ActiveCars())
        EXPECT_LT(glm::length(car->controller()->rigid()->velocity()), 15.0f)
            << "a reused car starts afresh, not with its old speed";
}

TEST_F(TrafficSpawning, NeverSpawnsInTheCamerasView) {
    engine::GameObject* eye = Create("Camera");
    eye->transform().SetPositionAndRotation(Vec3(0, 2, 0), math::Identity());  // looking north
    auto* camera = eye->AddComponent<engine::Camera>();
    // The farthest crossing is about 226 m from the origin, so a far plane at 500 m takes in the
    // whole depth of the grid. A car can then be out of view because of its direction, not because
    // it is too far off.
    camera->farClipPlane = 500.0f;
    TrafficSpawner* spawner = Spawner(8);
    spawner->camera = camera;
    Run(spawner, 20.0);
    EXPECT_EQ(spawner->activeCars(), 8) << "behind and beside the camera there is room";
    ASSERT_GE(appeared.size(), 8u);
    // Tests a box round the place of appearance, centred 1 m up, rather than a point, so a car
    // whose middle is just outside the view but whose body would show also fails.
    for (const Appearance& a : appeared)
        EXPECT_FALSE(camera->Sees(engine::Bounds(a.at + Vec3(0, 1, 0), Vec3(4, 2, 4)), 0))
            << "appeared in view at " << a.at.x << ", " << a.at.z;
}

TEST_F(TrafficSpawning, HidingTheGroupHidesEveryCarAndPausesTheSpawner) {
    TrafficSpawner* spawner = Spawner(6);
    Run(spawner, 2.0);
    ASSERT_EQ(spawner->activeCars(), 6);
    // The ray starts 10 m over the car and is 20 m long, so it reaches the ground at y = 0 when no
    // car is in the way. The height of the hit then tells the two cases apart: above 0.5 is the
    // car, near 0 is the ground.
    const Vec3 roof = spawner->ActiveCars().front()->transform().position() + Vec3(0, 10, 0);
    auto& world = engine::PhysicsWorld::Of(*engine);
    engine::RaycastHit hit;
    ASSERT_TRUE(world.Raycast(roof, Vec3(0, -1, 0), &hit, 20.0f));
    EXPECT_GT(hit.point.y, 0.5f) << "the ray lands on the car";

    // Switches off the parent. The cars keep their own active flag, which is why the loop below
    // asks for activeInHierarchy.
    spawner->carGroup()->SetActive(false);
    Run(spawner, 1.0);
    for (engine::Transform* child : spawner->carGroup()->transform().children())
        EXPECT_FALSE(child->gameObject().activeInHierarchy());
    ASSERT_TRUE(world.Raycast(roof, Vec3(0, -1, 0), &hit, 20.0f));
    EXPECT_LT(hit.point.y, 0.01f) << "hidden cars are out of the physics";
    // This move empties the road within half a second when the spawner is running, as the
    // recycling test shows. Six cars still active after a full second mean it did nothing while
    // hidden.
    anchor->transform().SetPosition(Vec3(1500, 0, 0));
    Run(spawner, 1.0);
    EXPECT_EQ(spawner->activeCars(), 6) << "nothing is recycled or spawned while hidden";
    EXPECT_EQ(built, 6);

    // The anchor goes back before the group is shown again; in the other order the next frame
    // would find the cars out of range and recycle them.
    anchor->transform().SetPosition(Vec3(0, 0, 0));
    spawner->carGroup()->SetActive(true);
    Run(spawner, 1.0);
    for (TrafficCar* car : spawner->ActiveCars())
        EXPECT_TRUE(car->gameObject().activeInHierarchy());
    EXPECT_EQ(spawner->activeCars(), 6);
}

TEST_F(TrafficSpawning, ALooksNewCarsComeAtMostSpawnsPerFrameAFrame) {
    TrafficSpawner* spawner = Spawner(8);
    spawner->spawnsPerFrame = 1;
    Run(spawner, 1.0);
    EXPECT_EQ(spawner->activeCars(), 8);
    // counts[0] is read after the first frame, so the cars placed in that frame are not limited
    // here. Frame 1 may add up to 4, later frames one at most. The counts are signed, so a frame
    // that loses a car gives a negative difference and passes.
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_LE(counts[i] - counts[i - 1], i == 1 ? 4 : 1) << "frame " << i;
}

TEST_F(TrafficSpawning, ASceneWithNoCarTemplatesIsToldSoWhenItLoadsAndHasNoTraffic) {
    // Clears earlier messages so that the one found below must come from this load or the frames
    // after it.
    engine::log::ClearCaptured();
    TrafficSpawner* spawner = nullptr;
    // The builder runs inside LoadSceneNow, which is when `spawner` gets its value; it must not be
    // used before that call.
    engine->sceneRegistry().Add("NoCars", [&](engine::Engine& e) {
        spawner = e.CreateGameObject("TrafficSpawn")->AddComponent<TrafficSpawner>();
        spawner->network = network;  // lanes, but neither prefabs nor blueprints
    });
    ASSERT_TRUE(engine->LoadSceneNow("NoCars"));
    StepFrames(30, kStep);
    EXPECT_TRUE(engine::log::Contains(
        "Spawner 'traffic on 'TrafficSpawn'': its template list is empty; it spawns nothing"));
    EXPECT_EQ(spawner->pooledCars(), 0);
    EXPECT_EQ(spawner->activeCars(), 0);
}

// Built in the load, the pool serves the whole run: play only wakes cars, and the dice of play
// are the ones an unwarmed pool draws (the same places, the same later draws).
TEST_F(TrafficSpawning, APrewarmedPoolIsBuiltInTheLoadAndPlayOnlyWakesItsCars) {
    // Hides the fixture's Run() inside this test, so frames are stepped with StepFrames here and
    // nothing goes into the fixture's logs. activeInLoad starts at -1 so that the 0 expected later
    // has to be a measured one.
    struct Run {
        int builtInLoad = 0, activeInLoad = -1, builtAfter = 0, active = 0;
        std::vector<Vec3> places;
        float nextDraw = 0.0f;
    };
    // Plays the same scene once with prewarming and once without, under two scene names. The scene
    // makes its own ground and anchor, and `prewarm` is the one setting that differs.
    auto play = [&](bool prewarm) {
        Run run;
        built = 0;
        TrafficSpawner* spawner = nullptr;
        engine->sceneRegistry().Add(prewarm ? "Warm" : "Cold", [&](engine::Engine& e) {
            engine::GameObject* ground = e.CreateGameObject("Ground");
            ground->transform().SetPosition(Vec3(0, -0.5f, 0));
            ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2000, 1, 2000));
            anchor = e.CreateGameObject("TrafficSpawn");
            spawner = anchor->AddComponent<TrafficSpawner>();
            spawner->network = network;
            spawner->maxCars = 8;
            spawner->minSpawnDistance = 40.0f;
            spawner->blueprints = {CarBlueprint{}, CarBlueprint{"Van", {0.2f, 0.3f, 0.8f, 1.0f}}};
            spawner->onCarBuilt = [this](engine::GameObject&) { ++built; };
            spawner->prewarm = prewarm;
        });
        // Seeded before the load, not after it, so that a draw made while prewarming would shift
        // the later draws and show up in the comparison.
        engine::Random::InitState(5);
        EXPECT_TRUE(engine->LoadSceneNow(prewarm ? "Warm" : "Cold"));
        run.builtInLoad = built;
        run.activeInLoad = spawner->activeCars();
        EXPECT_EQ(spawner->pooledCars(), run.builtInLoad);
        for (engine::Transform* car : spawner->carGroup()->transform().children())
            EXPECT_FALSE(car->gameObject().activeSelf()) << "kept off the road until placed";
        StepFrames(100, kStep);
        // The total less what the load built leaves the cars built in the 100 frames of play: 0
        // for the warm run and 8 for the cold one.
        run.builtAfter = built - run.builtInLoad;
        run.active = spawner->activeCars();
        for (TrafficCar* car : spawner->ActiveCars())
            run.places.push_back(car->transform().position());
        // One more draw reveals the state of the generator. The two runs give the same value if
        // they used up the same number of draws, so an exact comparison is right.
        run.nextDraw = engine::Random::Value();
        return run;
    };
    const Run warm = play(true);
    EXPECT_EQ(warm.builtInLoad, 8) << "the whole pool, in the load";
    EXPECT_EQ(warm.activeInLoad, 0);
    EXPECT_EQ(warm.builtAfter, 0) << "play builds nothing";
    EXPECT_EQ(warm.active, 8) << "the cars came from the pool";

    const Run cold = play(false);
    EXPECT_EQ(cold.builtInLoad, 0);
    EXPECT_EQ(cold.builtAfter, 8);
    ASSERT_EQ(cold.places.size(), warm.places.size());
    // Each warm place is matched to the nearest cold one instead of by index.
    for (const Vec3& at : warm.places) {  // the pool's order is not the order placed
        float nearest = math::kInfinity;
        for (const Vec3& other : cold.places)
            nearest = std::min(nearest, glm::length(at - other));
        EXPECT_LT(nearest, 2.0f) << "a car at " << at.x << ", " << at.z;
    }
    EXPECT_EQ(cold.nextDraw, warm.nextDraw) << "the prewarm drew nothing from the shared dice";
}

// A car held for good (a wall across its lane: a wreck, a parked car) stands there while
// anyone can see it, and goes back to the pool as soon as nobody does.
TEST_F(TrafficSpawning, ACarStuckBehindWhatNeverMovesIsRecycledOnlyOutOfView) {
    engine::GameObject* eye = Create("Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->farClipPlane = 500.0f;
    // Set 300 m up and facing the sky, the camera sees no road, so it does not restrict where the
    // single car may appear.
    eye->transform().SetPositionAndRotation(Vec3(0, 300, 0), math::LookRotation(Vec3(0, 1, 0)));
    TrafficSpawner* spawner = Spawner(1);
    spawner->camera = camera;
    Run(spawner, 2.0);
    ASSERT_EQ(spawner->activeCars(), 1);
    TrafficCar* car = spawner->ActiveCars().front();
    // Far enough ahead for the car to brake. The wall takes the car's rotation, so its 12 m width
    // lies across the road and covers more than the 7 m of both lanes.
    const Vec3 ahead = car->transform().position() + car->transform().forward() * 12.0f;
    engine::GameObject* wall = Create("Wall");
    wall->transform().SetPositionAndRotation(ahead + Vec3(0, 1, 0), car->transform().rotation());
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vec3(12, 2, 1));
    // Watched from behind, over its roof.
    eye->transform().SetPositionAndRotation(
        car->transform().position() - car->transform().forward() * 15.0f + Vec3(0, 6, 0),
        math::LookRotation(ahead - (car->transform().position() -
                                    car->transform().forward() * 15.0f + Vec3(0, 6, 0))));
    Run(spawner, 10.0);
    const Vec3 stuckAt = car->transform().position();
    EXPECT_LT(glm::length(stuckAt - ahead), 12.0f) << "it drove on";
    // Waits 20 s beyond the limit, so the standing time alone would be enough to recycle the car;
    // being in view is what holds it there.
    Run(spawner, spawner->stuckRecycleAfter + 20.0);
    EXPECT_GT(car->standingTime(), spawner->stuckRecycleAfter);
    EXPECT_LT(glm::length(car->transform().position() - stuckAt), 0.5f)
        << "recycled while the camera saw it";

    // Back to facing the sky. The limit has already passed, so one second is enough for the car to
    // be taken away and placed anew.
    eye->transform().SetPositionAndRotation(Vec3(0, 300, 0), math::LookRotation(Vec3(0, 1, 0)));
    Run(spawner, 1.0);
    ASSERT_EQ(spawner->activeCars(), 1) << "the pool put it back on the road elsewhere";
    EXPECT_GT(glm::length(car->transform().position() - stuckAt), 20.0f) << "still stuck there";
    // The standing time must start again on reuse. Were it kept, the car would be due for
    // recycling again at once.
    EXPECT_LT(car->standingTime(), 1.0f);
    // Still one car built, so the car on the road now is the same object taken from the pool.
    EXPECT_EQ(built, 1);
}

TEST_F(TrafficSpawning, TheSameSeedPlacesTheSameTraffic) {
    // Seeds, makes a spawner and reads the places after a single frame, before driving can blur
    // them. The anchor is then destroyed and a frame stepped, so the next call does not share the
    // world with the old spawner.
    auto firstPlaces = [&](uint32_t seed) {
        engine::Random::InitState(seed);
        TrafficSpawner* spawner = Spawner(4);
        StepFrame(kStep);
        std::vector<Vec3> places;
        for (TrafficCar* car : spawner->ActiveCars())
            places.push_back(car->transform().position());
        engine->Destroy(anchor);
        StepFrame(kStep);
        return places;
    };
    // Declarators in one statement are initialised from left to right, so the calls run in the
    // order 3, 3, 4. Running seed 3 twice shows that nothing is left over from the first call.
    const std::vector<Vec3> a = firstPlaces(3), b = firstPlaces(3), c = firstPlaces(4);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
}  // namespace kit
