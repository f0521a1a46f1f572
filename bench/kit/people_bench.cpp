// The city's people against the bare crowd under them: N people (the jointed figure and its
// animator, a crowd agent, the AI character and its controller) strolling between points of
// the benchmarks' city in one 60 Hz frame of the whole engine, and the same N agents on
// Detour's own crowd over the same mesh, stepped alone with the same settings and the same
// points. The people's figure over the raw one is what the character kit costs on top of the
// crowd. A camera looks down the city's edge street, as the player's does, so the people it
// sees are posed and the rest are not (posed_share: the share of figures posed a frame). A walker
// that arrives (or finds its point unreachable) is sent to the next point of a fixed list in both,
// inside the timing.
#include "bench/support/NavCity.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/HumanoidFigure.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kWalk = 1.4f;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 30;

std::unique_ptr<NavMesh> Bake() {
    return NavMesh::Bake(bench::NavCityGeometry(), NavBakeSettings{});
}

// The same points for both: where the walkers start, then where they go in turn.
std::vector<Vec3> Points(const NavMesh& mesh, int count) {
    Random::InitState(5);
    std::vector<Vec3> points;
    const float half = bench::kNavCitySize / 2 - 10.0f;
    while (int(points.size()) < count)
        if (auto hit = mesh.SamplePosition(
                Vec3(Random::Range(-half, half), 0.0f, Random::Range(-half, half)), 10.0f,
                NavAreas::kAllAreas))
            points.push_back(hit->position);
    return points;
}

constexpr int kPointCount = 4096;

void BM_PeopleFrame(benchmark::State& state) {
    log::SetEnabled(false);
    const int n = int(state.range(0));
    auto clock = std::make_shared<ManualClock>();
    Engine::Options options;
    options.clock = clock;
    auto engine = std::make_unique<Engine>(std::move(options));
    auto nav = std::make_unique<NavSystem>(*engine);
    nav->SetNavMesh(Bake());
    const std::vector<Vec3> points = Points(*nav->navMesh(), kPointCount);
    // The player's view down a street, as in play: the people it sees are posed, the rest not.
    GameObject* eye = engine->CreateGameObject("Camera");
    eye->transform().SetPosition(Vec3(0.0f, 2.5f, -bench::kNavCitySize / 2 + 20.0f));
    eye->AddComponent<Camera>()->farClipPlane = 600.0f;
    std::vector<kit::AIController*> people;
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
        GameObject* go = engine->CreateGameObject("Person");
        go->SetActive(false);
        go->transform().SetPosition(points[next++ % points.size()]);
        kit::HumanoidFigure::Build(*go);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = kRadius;
        agent->height = kHeight;
        go->AddComponent<kit::AICharacter>();
        auto* controller = go->AddComponent<kit::AIController>();
        controller->walkSpeed = kWalk;
        go->SetActive(true);
        controller->MoveTo(points[next++ % points.size()]);
        people.push_back(controller);
    }
    const auto frame = [&] {
        clock->Advance(kFrame);
        engine->Tick();
        for (kit::AIController* c : people)
            if (c->state() != kit::AIMoveState::Moving)
                c->MoveTo(points[next++ % points.size()]);
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.counters["agents"] = double(nav->agentCount());
    int64_t posed = 0;
    for (kit::AIController* c : people)
        posed += c->GetComponent<kit::HumanoidFigure>()->posedFrames();
    state.counters["posed_share"] =
        double(posed) / double(n) / double(kWarmUpFrames + state.iterations());
    state.counters["per_agent"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    nav.reset();
    engine.reset();
    log::SetEnabled(true);
}
BENCHMARK(BM_PeopleFrame)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// Detour's crowd alone: the agents' settings as the navigation system gives a walking agent.
void BM_RawCrowdFrame(benchmark::State& state) {
    log::SetEnabled(false);
    const int n = int(state.range(0));
    const std::unique_ptr<NavMesh> mesh = Bake();
    const std::vector<Vec3> points = Points(*mesh, kPointCount);
    NavCrowd crowd = NavCrowd::Make(*mesh, NavCrowdShape{});
    dtCrowd& detour = *crowd.detour;
    mesh->FillFilter(*detour.getEditableFilter(0), NavAreas::kAllAreas);
    dtCrowdAgentParams params;
    std::memset(&params, 0, sizeof(params));
    params.radius = kRadius;
    params.height = kHeight;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = kWalk;
    params.collisionQueryRange = kRadius * 12.0f;
    params.pathOptimizationRange = kRadius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    size_t next = 0;
    std::vector<int> agents;
    std::vector<Vec3> targets;
    const auto send = [&](int index) {
        const Vec3 goal = points[next++ % points.size()];
        Vec3 snapped(0.0f);
        if (const uint32_t ref = mesh->NearestPolygon(goal, mesh->endpointExtents() * 2.0f,
                                                      NavAreas::kAllAreas, snapped))
            detour.requestMoveTarget(index, ref, &snapped.x);
        targets[size_t(index)] = snapped;
    };
    targets.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Vec3 at = points[next++ % points.size()];
        agents.push_back(detour.addAgent(&at.x, &params));
        send(agents.back());
    }
    const auto frame = [&] {
        detour.update(float(kFrame), nullptr);
        for (int index : agents) {
            const dtCrowdAgent* a = detour.getAgent(index);
            const Vec3 at(a->npos[0], a->npos[1], a->npos[2]);
            if (glm::length(at - targets[size_t(index)]) < 0.35f)
                send(index);
        }
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    int active = 0;
    for (int index : agents)
        active += index >= 0 && detour.getAgent(index)->active;
    state.counters["agents"] = double(active);
    state.counters["per_agent"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    log::SetEnabled(true);
}
BENCHMARK(BM_RawCrowdFrame)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
