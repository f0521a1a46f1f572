#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace engine {

class Physics2D;
class Rigidbody2D;

// The world shape of a 2D collider in UI space (x right, y up), for the overlap tests.
struct Shape2D {
    enum class Kind { Circle, Box };
    Kind kind = Kind::Circle;
    Vec2 center{0.0f};
    float radius = 0.0f;     // circles
    Vec2 halfExtents{0.0f};  // boxes
    float angle = 0.0f;      // boxes: turn about Z, radians
};

// Base of the 2D colliders: a shape in the plane of its object's x and y, placed by the
// object's world position, turn about Z and scale. Two colliders meet only when at least one
// is attached to a Rigidbody2D, and never when both are attached to the same one (so the
// segments and pegs of a wheel ignore each other but meet its pointer).
class Collider2D : public Behaviour {
  public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) { isTrigger_ = trigger; }
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    // The nearest Rigidbody2D on this object or up its parent chain, or null.
    Rigidbody2D* attachedRigidbody() const;
    // The shape where the collider's object is now.
    virtual Shape2D WorldShape() const = 0;

  protected:
    friend class Physics2D;
    void OnEnable() override;
    void OnDisable() override;
    // The offset placed in the world, and the scale of the object in the plane.
    Vec2 WorldCenter() const;
    Vec2 PlaneScale() const;
    float PlaneAngle() const;

  private:
    bool isTrigger_ = false;
    Vec2 offset_{0.0f};
    Physics2D* world_ = nullptr;
    int entry_ = -1;
};

}  // namespace engine
