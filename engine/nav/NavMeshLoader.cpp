#include "engine/nav/NavMeshLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "engine/time/Time.h"

#include <memory>

namespace engine {
namespace {

// The tree's sources that stand (each object up to the root switched on); by the objects' own
// flags, so a scene still being built, asleep, is read as it will wake.
void CollectStanding(const GameObject& object, const NavAreas& areas, NavGeometry& geometry) {
    if (!object.activeSelf())
        return;
    for (const NavMeshSource* source : object.GetComponents<NavMeshSource>())
        source->AppendTo(geometry, areas);
    for (const Transform* child : object.transform().children())
        CollectStanding(child->gameObject(), areas, geometry);
}

}  // namespace

void NavMeshLoader::Begin() {
    if (progress_)
        progress_->Cancel();
    ready_ = false;
    fromCache_ = false;
    early_.reset();
    waiting_ = true;
    handOverFrame_ = handOverFrames > 0 ? time().frameCount + handOverFrames : -1;
    const uint64_t generation = ++generation_;
    NavSystem& nav = engine().GetOrCreateSystem<NavSystem>();
    NavGeometry geometry;
    CollectStanding(gameObject(), nav.areas(), geometry);
    log::Info("Navigation: '{}' asks for a mesh of {} triangles", gameObject().name(),
              geometry.triangleCount());
    progress_ = engine().GetOrCreateSystem<NavBakeWorker>().Request(
        std::move(geometry), settings, cacheDirectory, handle(),
        [this, generation](NavBakeWorker::Result result) {
            Receive(generation, std::move(result));
        },
        nav.crowdShape());
}

float NavMeshLoader::progress() const {
    if (ready_)
        return 1.0f;
    return progress_ ? progress_->fraction() : 0.0f;
}

void NavMeshLoader::Receive(uint64_t generation, NavBakeWorker::Result result) {
    if (generation != generation_)
        return;  // a newer Begin has its own request on the way
    if (handOverFrame_ >= 0 && time().frameCount < handOverFrame_) {
        early_ = std::move(result);  // kept for its frame
        return;
    }
    HandOver(std::move(result));
}

void NavMeshLoader::Update() {
    if (!waiting_ || handOverFrame_ < 0 || time().frameCount < handOverFrame_)
        return;
    handOverFrame_ = -1;
    if (early_) {
        // Handed over where a late one would be: in this frame's drain, after the updates.
        auto result = std::make_shared<NavBakeWorker::Result>(std::move(*early_));
        early_.reset();
        engine().mainThread().Post([this, result] { HandOver(std::move(*result)); }, handle());
        return;
    }
    // Its frame has come and the worker is still at it: this frame waits for it, and the
    // frame's drain, after the updates, hands it over.
    if (NavBakeWorker* worker = engine().FindSystem<NavBakeWorker>())
        worker->WaitIdle();
}

void NavMeshLoader::HandOver(NavBakeWorker::Result result) {
    waiting_ = false;
    if (!result.mesh) {
        log::Error("Navigation: '{}' has no mesh; its scene plays without one",
                   gameObject().name());
        return;
    }
    log::Info("Navigation: '{}' has its mesh ({} polygons, {} in {:.0f} ms)", gameObject().name(),
              result.mesh->polygonCount(), result.fromCache ? "loaded from the cache" : "baked",
              result.milliseconds);
    NavSystem& nav = engine().GetOrCreateSystem<NavSystem>();
    nav.SetNavMesh(std::move(result.mesh), std::move(result.crowd));
    handed_ = nav.navMesh();
    ready_ = true;
    fromCache_ = result.fromCache;
}

void NavMeshLoader::OnDestroy() {
    if (progress_)
        progress_->Cancel();
    if (NavSystem* nav = NavSystem::Of(engine()); nav && handed_ && nav->navMesh() == handed_)
        nav->SetNavMesh(nullptr);
    handed_ = nullptr;
}

}  // namespace engine
