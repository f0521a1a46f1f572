// The vehicles' and props' models: well formed, the size of what they stand for, and the
// cars' four wheels in sight from the side rather than hidden in the bodywork.

#include "content/Models.h"
#include "kit/car/CarFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace citydrive::content {
namespace {

using engine::Mesh;
using engine::Vec3;

// ASSERT_ returns only from this helper, so the calling test carries on after a fatal failure
// here. Normals and colours are held one per vertex, so their counts must equal the vertex count
// exactly.
void ExpectWellFormed(const Mesh& mesh) {
    ASSERT_FALSE(mesh.triangles.empty());
    ASSERT_EQ(mesh.triangles.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    // The sight test below indexes the vertices straight from the triangle list with no range
    // check, so an index equal to the vertex count is already one too many.
    for (uint32_t i : mesh.triangles)
        ASSERT_LT(i, mesh.vertices.size());
    for (Vec3 n : mesh.normals)
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
}

// Whether the segment from `from` to `to` passes through the triangle (Moeller-Trumbore).
bool Crosses(Vec3 from, Vec3 to, Vec3 a, Vec3 b, Vec3 c) {
    // Solves from + t * d = a + u * e1 + v * e2, where t runs along the segment and u and v along
    // two edges of the triangle.
    const Vec3 d = to - from, e1 = b - a, e2 = c - a;
    const Vec3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // A determinant near zero means the segment runs parallel to the triangle, or the triangle has
    // no area, and the divisions below would blow up. Taking the absolute value lets triangles
    // facing either way count.
    if (std::abs(det) < 1e-9f)
        return false;
    const Vec3 s = from - a;
    const float u = glm::dot(s, p) / det;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) / det;
    const float t = glm::dot(e2, q) / det;
    // The triangle's own edges count as inside, but t must lie strictly between 0 and 1, so a
    // triangle touching either end does not count. Looking from x = 10 to x = 1, a panel at x = 0
    // gives t = 10/9 and is no obstacle.
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f && t > 0.0f && t < 1.0f;
}

TEST(CarModels, EveryStyleFitsItsCollidersAndShowsFourWheelsFromTheSide) {
    struct Case {
        CarStyle style;
        Vec3 body;
    };
    // Sizes are width, height and length. Only these vary between styles: the track, wheelbase and
    // wheel measures stay at the blueprint's defaults.
    const Case cases[] = {
        {CarStyle::Sedan, {1.8f, 0.7f, 4.3f}}, {CarStyle::Hatch, {1.7f, 0.7f, 3.8f}},
        {CarStyle::Coupe, {1.8f, 0.7f, 4.3f}}, {CarStyle::Racer, {1.8f, 0.7f, 4.3f}},
        {CarStyle::Jeep, {1.9f, 0.8f, 4.4f}},  {CarStyle::Van, {2.0f, 1.1f, 5.0f}},
        {CarStyle::Taxi, {1.8f, 0.7f, 4.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        kit::CarBlueprint bp;
        bp.bodySize = c.body;
        const auto mesh = CarBodyModel(c.style, bp);
        ExpectWellFormed(*mesh);
        // No longer or wider than the colliders by more than the bumpers and mirrors.
        const engine::Bounds box = mesh->bounds();
        // For the 1.8 by 4.3 sedan body the model may be at most 4.8 long and 2.1 wide, and must
        // be longer than 4.085.
        EXPECT_LE(box.size().z, bp.bodySize.z + 0.5f);
        EXPECT_LE(box.size().x, bp.bodySize.x + 0.3f);
        EXPECT_GT(box.size().z, bp.bodySize.z * 0.95f);
        // The cabin rises above the body: the glass is there.
        EXPECT_GT(box.max().y, 0.32f + bp.bodySize.y + 0.3f);

        // A look from the kerb at each tyre's face: nothing of the body is in the way.
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // The signs pick the side and the end. The hub sits one wheel radius up, which
                // rests the tyre on y = 0.
                const Vec3 hub(sx * bp.track * 0.5f, bp.wheelRadius, sz * bp.wheelbase * 0.5f);
                // Half a wheel's width beyond the hub, away from the car on either side, is the
                // tyre's outer face.
                const float face = hub.x + sx * bp.wheelWidth * 0.5f;
                // The hub and four points at 0.6 of the radius around it are tried. Offsets are
                // fractions of the radius, and their x is not used.
                for (Vec3 offset : {Vec3(0.0f), Vec3(0.0f, 0.6f, 0.0f), Vec3(0.0f, 0.0f, 0.6f),
                                    Vec3(0.0f, 0.0f, -0.6f), Vec3(0.0f, -0.6f, 0.0f)}) {
                    const Vec3 spot(face, hub.y + offset.y * bp.wheelRadius,
                                    hub.z + offset.z * bp.wheelRadius);
                    // The eye shares the spot's height and z, so each look runs straight across
                    // the car from ten units out on the wheel's own side.
                    const Vec3 eye(sx * 10.0f, spot.y, spot.z);
                    int blocking = 0;
                    // Three indices make a triangle, and each crossing adds one to the count.
                    for (size_t t = 0; t < mesh->triangles.size(); t += 3)
                        blocking += Crosses(eye, spot, mesh->vertices[mesh->triangles[t]],
                                            mesh->vertices[mesh->triangles[t + 1]],
                                            mesh->vertices[mesh->triangles[t + 2]]);
                    EXPECT_EQ(blocking, 0)
                        << "wheel " << sx << "," << sz << " at " << spot.y << "," << spot.z;
                }
            }
    }
}

TEST(CarModels, StylesComeFromTheNamesAndAModelIsBuiltOncePerShape) {
    EXPECT_EQ(CarStyleFor("BlueRacer"), CarStyle::Racer);
    EXPECT_EQ(CarStyleFor("Jeep2"), CarStyle::Jeep);
    EXPECT_EQ(CarStyleFor("TrafficTaxi"), CarStyle::Taxi);
    EXPECT_EQ(CarStyleFor("TrafficVan"), CarStyle::Van);
    EXPECT_EQ(CarStyleFor("MiniCar"), CarStyle::Hatch);
    EXPECT_EQ(CarStyleFor("Tank"), CarStyle::Tank);
    EXPECT_EQ(CarStyleFor("TrafficSedan"), CarStyle::Sedan);
    kit::CarBlueprint bp;
    // Shared pointers compare by address, so this demands the very same mesh object and not merely
    // an equal one.
    EXPECT_EQ(CarBodyModel(CarStyle::Sedan, bp), CarBodyModel(CarStyle::Sedan, bp));
    kit::CarBlueprint longer = bp;
    // One more unit of length must give another mesh; a lookup by style alone would hand back the
    // shorter body.
    longer.bodySize.z += 1.0f;
    EXPECT_NE(CarBodyModel(CarStyle::Sedan, bp), CarBodyModel(CarStyle::Sedan, longer));
}

TEST(Models, EveryVehiclePartAndPropIsWellFormedAndOfItsSize) {
    TwoWheelerShape bike;
    bike.wheelRadius = 0.32f;
    bike.wheelbase = 1.4f;
    bike.frameSize = Vec3(0.3f, 0.35f, 1.3f);
    bike.lift = 0.62f;
    // The sums repeat the wheel radius 0.32, the frame height 0.35 and the lift 0.62 set above, so
    // change them together. The steering point comes to y = 0.30, z = 0.525 and the seat to y =
    // 0.05.
    bike.steerAt = Vec3(0.0f, 0.32f + 0.35f + 0.25f - 0.62f, 0.7f * 0.75f);
    bike.seatAt = Vec3(0.0f, 0.32f + 0.35f - 0.62f, -0.15f);
    struct Case {
        std::string name;
        std::shared_ptr<const Mesh> mesh;
        Vec3 most;  // the largest size it may have
    };
    kit::CarBlueprint tank;
    tank.bodySize = Vec3(2.5f, 0.9f, 5.2f);
    // Limits sit just above what the arguments ask for: a wheel of radius 0.36 is 0.72 across and
    // may reach 0.73.
    const Case cases[] = {
        {"tank hull", CarBodyModel(CarStyle::Tank, tank), Vec3(2.7f, 2.5f, 5.6f)},
        {"wheel", CarWheelModel(0.36f, 0.25f), Vec3(0.3f, 0.73f, 0.73f)},
        {"turret", TankTurretModel(Vec3(1.7f, 0.6f, 2.0f)), Vec3(1.8f, 1.2f, 2.2f)},
        {"barrel", TankBarrelModel(2.6f), Vec3(0.4f, 0.4f, 2.7f)},
        {"track", TankTrackModel(0.55f, 0.9f, 5.2f), Vec3(0.56f, 0.91f, 5.21f)},
        {"road wheel", TankRoadWheelModel(0.36f), Vec3(0.2f, 0.73f, 0.73f)},
        {"motorbike", MotorbikeFrameModel(bike), Vec3(0.5f, 1.0f, 1.6f)},
        {"bicycle", BicycleFrameModel(bike), Vec3(0.4f, 1.0f, 1.6f)},
        {"handlebar", HandlebarModel(bike, true), Vec3(0.9f, 1.2f, 1.0f)},
        {"bike wheel", TwoWheelerWheelModel(0.32f, true), Vec3(0.2f, 0.65f, 0.65f)},
        {"bicycle wheel", TwoWheelerWheelModel(0.32f, false), Vec3(0.1f, 0.65f, 0.65f)},
        {"helicopter", HelicopterBodyModel(), Vec3(2.3f, 3.0f, 8.6f)},
        {"main rotor", MainRotorModel(), Vec3(9.3f, 0.5f, 9.3f)},
        {"tail rotor", TailRotorModel(), Vec3(0.2f, 1.6f, 1.6f)},
        {"lamp", StreetLampModel(), Vec3(0.4f, 6.1f, 1.8f)},
        {"bench", BenchModel(), Vec3(1.9f, 1.0f, 0.6f)},
        {"bin", BinModel(), Vec3(0.7f, 1.0f, 0.7f)},
        {"hydrant", HydrantModel(), Vec3(0.5f, 0.9f, 0.5f)},
        {"trunk", TreeTrunkModel(), Vec3(1.0f, 2.0f, 1.0f)},
        {"crown", TreeCrownModel(), Vec3(1.2f, 1.2f, 1.2f)},
        {"coin", CoinModel(), Vec3(1.0f, 2.6f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWellFormed(*c.mesh);
        const Vec3 size = c.mesh->bounds().size();
        // Each axis has its own ceiling, while the floor is on the sum of the three: the wheel
        // must total more than 0.704, so one thin axis is no failure.
        EXPECT_LE(size.x, c.most.x);
        EXPECT_LE(size.y, c.most.y);
        EXPECT_LE(size.z, c.most.z);
        // Not a sliver either: each reads at its real size.
        EXPECT_GT(size.x + size.y + size.z, (c.most.x + c.most.y + c.most.z) * 0.4f);
    }
}

}  // namespace
}  // namespace citydrive::content
