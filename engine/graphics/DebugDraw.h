#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Developer drawings in the world: components register a source that adds its lines when the
// developer overlay draws a frame, so nothing is built while nobody is looking. A source whose
// owner is destroyed is dropped. Main thread only.
class DebugDraw final : public EngineSystem {
  public:
    struct Line {
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        Color color;
    };
    using Source = std::function<void(DebugDraw&)>;
    using SourceId = uint64_t;

    explicit DebugDraw(Engine& /*engine*/) {}
    static DebugDraw& Of(Engine& engine) { return engine.GetOrCreateSystem<DebugDraw>(); }

    SourceId AddSource(Source source, const Object* owner);
    void RemoveSource(SourceId id);
    size_t sourceCount() const { return sources_.size(); }

    // What a source draws with.
    void AddLine(Vec3 from, Vec3 to, Color color);
    // A box of `size` centred at `centre`, turned by `rotation`.
    void AddWireBox(Vec3 centre, Quat rotation, Vec3 size, Color color);
    // Three circles round the centre, one per axis.
    void AddWireSphere(Vec3 centre, float radius, Color color);

    // Runs every live source and returns the lines they added this time.
    const std::vector<Line>& Collect();

  private:
    struct Entry {
        SourceId id;
        Source source;
        Handle owner;
    };
    std::vector<Entry> sources_;
    std::vector<Line> lines_;
    SourceId nextId_ = 1;
};

}  // namespace engine
