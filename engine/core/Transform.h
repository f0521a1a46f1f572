#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a game object, relative to its parent. The world pose is
// cached and recomputed lazily when something up the chain moves.
class Transform final : public Component {
  public:
    const InspectableType* inspectable() const override;
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);
    Vec3 localEulerAngles() const;
    void SetLocalEulerAngles(Vec3 degrees);

    Vec3 position() const;
    void SetPosition(Vec3 position);
    Quat rotation() const;
    void SetRotation(Quat rotation);
    void SetPositionAndRotation(Vec3 position, Quat rotation);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void SetForward(Vec3 direction);

    void Translate(Vec3 offset, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldPosition, Vec3 worldUp = Vec3(0, 1, 0));
    void LookAt(const Transform& target, Vec3 worldUp = Vec3(0, 1, 0));

    Vec3 TransformPoint(Vec3 point) const;
    Vec3 InverseTransformPoint(Vec3 point) const;
    Vec3 TransformDirection(Vec3 direction) const;  // rotation only
    Vec3 InverseTransformDirection(Vec3 direction) const;
    Vec3 TransformVector(Vec3 vector) const;  // rotation and scale
    Vec3 InverseTransformVector(Vec3 vector) const;
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values carry over.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const;
    // A child by name, or a path of names joined by '/'. "Lamp#3" is the third child named
    // "Lamp" (1-based), for objects that share a name.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A copy, so a caller may reparent children while it walks them.
    std::vector<Transform*> children() const { return children_; }

    // Set whenever the world pose changes; systems that mirror transforms clear it.
    bool hasChanged = true;

  private:
    friend class GameObject;
    friend class Engine;

    void MarkDirty();
    void UpdateWorld() const;
    void DetachFromParent();

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// One step of an object path: "Lamp#3" is the name "Lamp" and the 3rd of that name; a plain
// name (or a '#' not followed by a number from 1) is the first.
struct PathStep {
    std::string_view name;
    size_t nth = 1;
};
PathStep ParsePathStep(std::string_view step);

}  // namespace engine
