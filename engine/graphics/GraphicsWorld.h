#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {

class Camera;
class Renderer;
class Light;
class ParticleSystem;
class SceneLighting;

// The active-and-enabled cameras, renderers, lights and particle systems of one engine, so
// visibility tests and the presentation never walk the whole scene tree. Components add
// themselves when enabled and leave when disabled (the engine disables everything before it
// frees it). One per engine, owned by it. Main thread only.
class GraphicsWorld final : public EngineSystem {
  public:
    explicit GraphicsWorld(Engine& /*engine*/) {}
    static GraphicsWorld& Of(Engine& engine) { return engine.GetOrCreateSystem<GraphicsWorld>(); }

    // Snapshots of the live members, in the order they were enabled.
    std::vector<Camera*> cameras() const;
    std::vector<Renderer*> renderers() const;
    std::vector<Light*> lights() const;
    std::vector<ParticleSystem*> particleSystems() const;
    std::vector<SceneLighting*> lighting() const;
    size_t rendererCount() const { return renderers_.size(); }

    // Walk the live members without copying the list; `visit` must not enable or disable
    // members of the same kind.
    template <typename F>
    void ForEachRenderer(F&& visit) const {
        renderers_.ForEach(visit);
    }
    template <typename F>
    void ForEachCamera(F&& visit) const {
        cameras_.ForEach(visit);
    }
    template <typename F>
    void ForEachLight(F&& visit) const {
        lights_.ForEach(visit);
    }

    // Membership, called by the components themselves.
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);
    void Add(SceneLighting& s);
    void Remove(SceneLighting& s);

    // After the frame's presentation: the cameras' post-render callbacks.
    void Present() override;

  private:
    // A list of handles in enable order; each member remembers its slot (worldIndex_).
    template <typename T>
    class List {
      public:
        void Add(T& item) {
            if (item.worldIndex_ >= 0)
                return;
            item.worldIndex_ = static_cast<int>(items_.size());
            items_.emplace_back(&item);
        }
        // Keeps the order of the others, so "the first camera" stays the one enabled first.
        void Remove(T& item) {
            const int i = item.worldIndex_;
            if (i < 0 || i >= static_cast<int>(items_.size()))
                return;
            item.worldIndex_ = -1;
            items_.erase(items_.begin() + i);
            for (size_t k = static_cast<size_t>(i); k < items_.size(); ++k)
                if (T* moved = items_[k].Get())
                    moved->worldIndex_ = static_cast<int>(k);
        }
        std::vector<T*> Live() const {
            std::vector<T*> out;
            out.reserve(items_.size());
            Collect(out);
            return out;
        }
        void Collect(std::vector<T*>& out) const {
            out.clear();
            for (const Ref<T>& r : items_)
                if (T* t = r.Get())
                    out.push_back(t);
        }
        template <typename F>
        void ForEach(F& visit) const {
            for (const Ref<T>& r : items_)
                if (T* t = r.Get())
                    visit(*t);
        }
        size_t size() const { return items_.size(); }

      private:
        std::vector<Ref<T>> items_;
    };

    List<Camera> cameras_;
    List<Renderer> renderers_;
    List<Light> lights_;
    List<ParticleSystem> particles_;
    List<SceneLighting> lighting_;
    std::vector<Camera*> presented_;  // Present's copy of the cameras, reused
};

}  // namespace engine
