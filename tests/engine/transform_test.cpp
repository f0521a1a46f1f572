/*
 * Checks the pose arithmetic of the transform hierarchy: world poses composed through a turned and
 * scaled parent, reparenting, turning in own and world space, and child order and lookup. Every
 * test builds its own objects and sets poses through one call to read them back through another.
 * Vectors are compared by component within a small tolerance, because rotations leave rounding
 * errors.
 */
#include "tests/support/EngineFixture.h"

#include "engine/math/Math.h"

namespace engine::testing {
namespace {

class TransformTest : public EngineFixture {};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    Transform& parent = Create("P")->transform();
    Transform& child = Create("C", &parent)->transform();
    parent.SetPosition(Vec3(10, 0, 0));
    parent.SetEulerAngles(Vec3(0, 90, 0));
    parent.SetLocalScale(Vec3(2));
    // The parent's scale of 2 stretches this to (0, 0, 2), its quarter turn makes that (2, 0, 0),
    // and its position adds 10, giving x = 12.
    child.SetLocalPosition(Vec3(0, 0, 1));
    ExpectNear(child.position(), Vec3(12, 0, 0));  // forward of the parent is +X
    ExpectNear(child.forward(), Vec3(1, 0, 0));
    ExpectNear(child.lossyScale(), Vec3(2));
    ExpectNear(parent.InverseTransformPoint(child.position()), Vec3(0, 0, 1));
    // A direction is only turned and keeps its length, while a vector is scaled as well, hence 1
    // here and 2 below.
    ExpectNear(parent.TransformDirection(Vec3(0, 0, 1)), Vec3(1, 0, 0));
    ExpectNear(parent.TransformVector(Vec3(0, 0, 1)), Vec3(2, 0, 0));

    // Moving the parent moves the cached child pose.
    parent.SetPosition(Vec3(0));
    ExpectNear(child.position(), Vec3(2, 0, 0));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Transform& parent = Create("P")->transform();
    parent.SetPosition(Vec3(5, 0, 0));
    parent.SetEulerAngles(Vec3(0, 180, 0));
    Transform& a = Create("A")->transform();
    a.SetPosition(Vec3(1, 2, 3));
    a.SetParent(&parent, true);
    ExpectNear(a.position(), Vec3(1, 2, 3));
    ExpectNear(a.forward(), Vec3(0, 0, 1));

    Transform& b = Create("B")->transform();
    b.SetLocalPosition(Vec3(1, 0, 0));
    b.SetParent(&parent, false);
    ExpectNear(b.localPosition(), Vec3(1, 0, 0));
    // The half turn maps local +X to world -X, so 5 - 1 = 4.
    ExpectNear(b.position(), Vec3(4, 0, 0));
}

TEST_F(TransformTest, RotateAndLookAt) {
    Transform& t = Create("T")->transform();
    t.Rotate(Vec3(0, 90, 0));
    ExpectNear(t.forward(), Vec3(1, 0, 0));
    // Forward is already +X here, and another quarter turn about the world's Y takes it to -Z.
    t.Rotate(Vec3(0, 1, 0), 90.0f, Space::World);
    ExpectNear(t.forward(), Vec3(0, 0, -1));
    t.SetPosition(Vec3(0));
    t.LookAt(Vec3(0, 0, 10));
    ExpectNear(t.forward(), Vec3(0, 0, 1));
    ExpectNear(t.up(), Vec3(0, 1, 0));
    t.LookAt(Vec3(-3, 0, 0));
    ExpectNear(t.forward(), Vec3(-1, 0, 0));
    ExpectNear(t.right(), Vec3(0, 0, 1));
}

TEST_F(TransformTest, ChildrenBySiblingIndexAndPath) {
    Transform& root = Create("Root")->transform();
    Transform& a = Create("A", &root)->transform();
    Transform& b = Create("B", &root)->transform();
    Create("Deep", &b);
    EXPECT_EQ(root.childCount(), 2u);
    EXPECT_EQ(root.Find("B/Deep")->gameObject().name(), "Deep");
    // A bare name is matched against direct children only; a grandchild needs its path.
    EXPECT_EQ(root.Find("Deep"), nullptr);
    b.SetAsFirstSibling();
    EXPECT_EQ(root.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1u);
    // Walking a copy of the children while moving them is safe.
    for (Transform* child : root.children())
        child->SetParent(nullptr);
    EXPECT_EQ(root.childCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
