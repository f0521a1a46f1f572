#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Types.h"
#include "engine/physics/Collision2D.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider2D;
struct Shape2D;

// A minimal 2D overlap system for UI-space shapes (circles and boxes). Each physics step it
// tests every pair that may meet; a pair that starts to overlap sends OnTriggerEnter2D (one
// of them a trigger) or OnCollisionEnter2D (neither), and a trigger pair that stops sends
// OnTriggerExit2D, after the step, to the behaviours of both objects and of their bodies'
// objects. Nothing is pushed apart. Main thread only.
class Physics2D final : public EngineSystem {
  public:
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The engine's 2D system, created and registered on first use.
    static Physics2D& Of(Engine& engine);

    // Whether the two shapes overlap where their objects are now.
    static bool Overlap(const Shape2D& a, const Shape2D& b, Vec2* point = nullptr,
                        Vec2* normal = nullptr);
    // The first enabled collider containing the point, or null.
    Collider2D* OverlapPoint(Vec2 point) const;

    void Simulate(float fixedDelta) override;
    void AfterSimulate() override;
    void ComponentDestroyed(Component& component) override;

    // Internal: called by the colliders.
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider, bool sendExits = true);

  private:
    struct Entry {
        bool used = false;
        Ref<Collider2D> collider;
        Vec2 lastCenter{0.0f};
        Vec2 velocity{0.0f};
        bool placed = false;
    };
    struct Pair {
        int a = -1, b = -1;
        Ref<Collider2D> colliderA, colliderB;
        bool trigger = false;
        uint32_t stamp = 0;
    };
    struct Event {
        enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
        Ref<Collider2D> a, b;
        Vec2 velocityA{0.0f}, velocityB{0.0f};
        Vec2 point{0.0f}, normal{0.0f};  // normal toward a
    };

    void Deliver(const Event& event);
    void FlushPendingExits();

    Engine& engine_;
    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::unordered_map<uint64_t, Pair> pairs_;
    uint32_t stamp_ = 0;
    std::vector<Event> events_;
    std::vector<Event> pendingExits_;
    bool dispatching_ = false;
};

}  // namespace engine
