#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavBakeProgress.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavBakeWorker.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

class NavMesh;

// A scene's navigation mesh, made without holding up the scene: Begin collects the
// NavMeshSource shapes of its object's tree (on the main thread, as they stand; a tree still
// asleep in its scene's build counts as it will wake) and has the engine's NavBakeWorker
// load their mesh from the cache or bake it; when it is ready it is handed to the engine's
// NavSystem on the main thread. Nothing waits for it: until then the system has no mesh and
// its queries find nothing. The hand-over is the worker's owner check (this component, so an
// unloaded scene never receives a mesh) and this component's own generation check (a newer
// Begin makes an older result stale). Destroyed, it calls off its request and takes its mesh
// back off the system.
class NavMeshLoader : public Behaviour {
  public:
    NavBakeSettings settings;
    std::filesystem::path cacheDirectory;  // empty: baked every time, nothing stored
    // When above 0 the mesh is handed over exactly this many frames after Begin, never
    // sooner or later: a result that comes early waits, and one still coming then holds that
    // frame until it is there. Once people walk on the mesh, the frame it arrives in shapes
    // the rest of the run, and a run and its replay must see it in the same one.
    int handOverFrames = 0;

    void Begin();
    // 0..1 while loading or baking; 1 once handed over.
    float progress() const;
    bool ready() const { return ready_; }
    bool fromCache() const { return fromCache_; }
    uint64_t requests() const { return generation_; }

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    void Receive(uint64_t generation, NavBakeWorker::Result result);
    void HandOver(NavBakeWorker::Result result);

    std::shared_ptr<NavBakeProgress> progress_;
    uint64_t generation_ = 0;
    bool ready_ = false;
    bool fromCache_ = false;
    const NavMesh* handed_ = nullptr;
    int64_t handOverFrame_ = -1;  // the frame the mesh is due in, or -1
    bool waiting_ = false;        // Begun, not handed over yet
    std::optional<NavBakeWorker::Result> early_;
};

}  // namespace engine
