/*
 * Static shorthand that looks up the physics world of the given engine and forwards the call to
 * it. It holds no state of its own, so settings made here belong to that one engine's world and
 * are seen by code using the world directly.
 */
#pragma once

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The queries and settings of an engine's physics world, for code that holds a component or
// an engine rather than the world itself.
class Physics {
  public:
    static constexpr uint32_t AllLayers = PhysicsWorld::kAllLayers;
    static constexpr uint32_t DefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;

    // Casts that fill in a hit take it by reference, so callers cannot pass null; the world itself
    // is given a pointer.
    static bool Raycast(Engine& engine, Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = math::kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Of(engine).Raycast(origin, direction, &hit, maxDistance, layerMask,
                                                triggers);
    }
    // For callers who need only a yes or no; the world gets a null hit. To pass a mask, give
    // maxDistance first: an integer in fourth place converts to float and would be read as the
    // distance.
    static bool Raycast(Engine& engine, Vec3 origin, Vec3 direction,
                        float maxDistance = math::kInfinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Of(engine).Raycast(origin, direction, nullptr, maxDistance, layerMask,
                                                triggers);
    }
    // Returns a new vector on each call. Like the other casts it has no length limit unless one is
    // given.
    static std::vector<RaycastHit> RaycastAll(
        Engine& engine, Vec3 origin, Vec3 direction, float maxDistance = math::kInfinity,
        uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Of(engine).RaycastAll(origin, direction, maxDistance, layerMask,
                                                   triggers);
    }
    static bool SphereCast(Engine& engine, Vec3 origin, float radius, Vec3 direction,
                           RaycastHit& hit, float maxDistance = math::kInfinity,
                           uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Of(engine).SphereCast(origin, radius, direction, &hit, maxDistance,
                                                   layerMask, triggers);
    }
    // The overlap queries start from AllLayers, whereas the casts start from DefaultRaycastLayers,
    // so the two can consider different layers when no mask is passed. The pointers returned carry
    // no ownership.
    static std::vector<Collider*> OverlapSphere(
        Engine& engine, Vec3 center, float radius, uint32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Of(engine).OverlapSphere(center, radius, layerMask, triggers);
    }
    // Works on the caller's vector, so code that asks often can keep one and reuse its storage.
    static size_t OverlapSphereNonAlloc(
        Engine& engine, Vec3 center, float radius, std::vector<Collider*>& results,
        uint32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Of(engine).OverlapSphereNonAlloc(center, radius, results, layerMask,
                                                              triggers);
    }

    static Vec3 gravity(Engine& engine) { return PhysicsWorld::Of(engine).gravity(); }
    static void SetGravity(Engine& engine, Vec3 g) { PhysicsWorld::Of(engine).SetGravity(g); }
    // Leaving out the last argument switches the pair off; pass false to let the two layers meet
    // again.
    static void IgnoreLayerCollision(Engine& engine, int a, int b, bool ignore = true) {
        PhysicsWorld::Of(engine).IgnoreLayerCollision(a, b, ignore);
    }
    static bool GetIgnoreLayerCollision(Engine& engine, int a, int b) {
        return PhysicsWorld::Of(engine).GetIgnoreLayerCollision(a, b);
    }
};

}  // namespace engine
