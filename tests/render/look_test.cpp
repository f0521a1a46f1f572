// The look's pure parts: the sun's shadow frame, the quality table and the mesh builder.

#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/QualitySettings.h"
#include "engine/graphics/ShadowFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::testing {
namespace {

// Where a world point lands in the map, in texels.
Vec2 Texel(const ShadowFrame& frame, Vec3 world, int resolution) {
    const Vec4 clip = frame.viewProjection * Vec4(world, 1.0f);
    return (Vec2(clip) * 0.5f + 0.5f) * float(resolution);
}

TEST(ShadowFrame, AStillPointStaysOnTheSameSpotOfItsTexelAsTheCameraMoves) {
    constexpr int kResolution = 1024;
    const Vec3 sun = math::Normalized(Vec3(0.3f, -0.8f, 0.5f));
    const Vec3 post(12.3f, 2.0f, -40.7f);  // a lamp post's top, casting the same edge
    const ShadowFrame first =
        ComputeShadowFrame(sun, Vec3(10.0f, 1.5f, -35.0f), 30.0f, kResolution);
    const Vec2 start = Texel(first, post, kResolution);
    // A drive past it in small, uneven steps: the map slides by whole texels only, so the
    // post's offset within its texel never changes and its shadow edge does not crawl.
    for (int step = 1; step <= 200; ++step) {
        const Vec3 focus(10.0f + 0.037f * step, 1.5f + 0.002f * step, -35.0f + 0.051f * step);
        const ShadowFrame frame = ComputeShadowFrame(sun, focus, 30.0f, kResolution);
        const Vec2 at = Texel(frame, post, kResolution);
        const Vec2 moved = at - start;
        EXPECT_NEAR(moved.x, std::round(moved.x), 2e-2f) << "step " << step;
        EXPECT_NEAR(moved.y, std::round(moved.y), 2e-2f) << "step " << step;
        EXPECT_FLOAT_EQ(frame.texelSize, 60.0f / kResolution);
    }
}

TEST(ShadowFrame, TheWholeSphereAndTheCastersUpTheLightAreInTheMap) {
    struct Case {
        Vec3 sun;
    };
    for (const Case& c : {Case{Vec3(0.3f, -0.8f, 0.5f)}, Case{Vec3(0.0f, -1.0f, 0.0f)},
                          Case{Vec3(-0.9f, -0.2f, 0.1f)}}) {
        const Vec3 sun = math::Normalized(c.sun);
        const Vec3 focus(100.0f, 0.0f, 50.0f);
        const float radius = 20.0f;
        const ShadowFrame frame = ComputeShadowFrame(sun, focus, radius, 512, 100.0f);
        // Points on the sphere, and a tower top 90 m up the light from its edge.
        std::vector<Vec3> points;
        for (Vec3 d : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1),
                       Vec3(0, 0, -1)})
            points.push_back(focus + d * (radius * 0.98f));
        points.push_back(focus - sun * (radius + 90.0f));
        for (Vec3 p : points) {
            const Vec4 clip = frame.viewProjection * Vec4(p, 1.0f);
            ASSERT_FALSE(std::isnan(clip.x) || std::isnan(clip.y) || std::isnan(clip.z));
            EXPECT_LE(std::abs(clip.x), 1.0f);
            EXPECT_LE(std::abs(clip.y), 1.0f);
            EXPECT_LE(std::abs(clip.z), 1.0f);
        }
        // Further down the light is further in depth: what is nearer the sun shadows it.
        const float nearer = (frame.viewProjection * Vec4(focus - sun * 5.0f, 1.0f)).z;
        const float further = (frame.viewProjection * Vec4(focus + sun * 5.0f, 1.0f)).z;
        EXPECT_LT(nearer, further);
    }
}

TEST(QualityTiers, EachLevelTakesTheTierAtOrBelowItAndHigherNeverCostsLess) {
    EXPECT_EQ(QualityTierFor(kQualityLow).name, "low");
    EXPECT_EQ(QualityTierFor(1).name, "low");
    EXPECT_EQ(QualityTierFor(kQualityMedium).name, "medium");
    EXPECT_EQ(QualityTierFor(5).name, "medium");
    EXPECT_EQ(QualityTierFor(kQualityHigh).name, "high");
    EXPECT_EQ(QualityTierFor(-3).name, "low");
    EXPECT_EQ(QualityTierFor(40).name, "high");
    for (int level = kQualityLow; level < kQualityHigh; ++level) {
        const QualityTier& lower = QualityTierFor(level);
        const QualityTier& higher = QualityTierFor(level + 1);
        EXPECT_GE(higher.shadowResolution, lower.shadowResolution);
        EXPECT_GE(higher.shadowDistance, lower.shadowDistance);
        EXPECT_GE(higher.msaaSamples, lower.msaaSamples);
        EXPECT_GE(higher.viewDistanceScale, lower.viewDistanceScale);
    }
    // The low tier is the phone's: still shadowed, but small and unsmoothed.
    const QualityTier& low = QualityTierFor(kQualityLow);
    EXPECT_GT(low.shadowResolution, 0);
    EXPECT_EQ(low.msaaSamples, 0);
    EXPECT_LT(low.viewDistanceScale, 1.0f);
}

// Every triangle's winding gives its stored normal, and on a convex part faces away from the
// part's middle: a flipped face would be culled and leave a hole.
void ExpectOutwardFlat(const Mesh& mesh, Vec3 middle) {
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    ASSERT_EQ(mesh.triangles.size() % 3, 0u);
    ASSERT_FALSE(mesh.triangles.empty());
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
        const Vec3 a = mesh.vertices[mesh.triangles[t]], b = mesh.vertices[mesh.triangles[t + 1]],
                   c = mesh.vertices[mesh.triangles[t + 2]];
        const Vec3 wound = math::Normalized(glm::cross(b - a, c - a));
        EXPECT_GT(glm::dot(wound, mesh.normals[mesh.triangles[t]]), 0.999f) << "triangle " << t;
        EXPECT_GT(glm::dot(wound, (a + b + c) / 3.0f - middle), 0.0f) << "triangle " << t;
    }
}

TEST(MeshBuilder, EverySolidIsWoundOutwardWithFlatNormals) {
    struct Case {
        const char* name;
        void (*build)(MeshBuilder&);
        Vec3 middle;
    };
    const Case cases[] = {
        {"box", [](MeshBuilder& m) { m.Box(Vec3(1, 2, 3), Vec3(2, 1, 4)); }, Vec3(1, 2, 3)},
        {"turned box",
         [](MeshBuilder& m) {
             m.Box(Vec3(0), Vec3(1, 2, 3), glm::angleAxis(0.7f, math::Normalized(Vec3(1, 1, 0))));
         },
         Vec3(0)},
        {"outline pushed out, drawn in at the top",
         [](MeshBuilder& m) {
             m.Extrude({{-2, 0}, {-1.5f, 1}, {1, 1.1f}, {2, 0}}, 0.9f, 0.6f);
         },
         Vec3(0, 0.5f, 0)},
        {"the same outline listed the other way",
         [](MeshBuilder& m) {
             m.Extrude({{2, 0}, {1, 1.1f}, {-1.5f, 1}, {-2, 0}}, 0.9f, 0.6f);
         },
         Vec3(0, 0.5f, 0)},
        {"bar across", [](MeshBuilder& m) { m.Cylinder(Vec3(0), Vec3(1, 0, 0), 0.4f, 0.2f, 10); },
         Vec3(0)},
        {"rod at a slant", [](MeshBuilder& m) { m.Rod(Vec3(0, 0, 0), Vec3(1, 2, 0.5f), 0.05f); },
         Vec3(0.5f, 1.0f, 0.25f)},
        {"cut cone", [](MeshBuilder& m) { m.Cone(Vec3(0), 0.5f, 1.0f, 0.2f); }, Vec3(0, 0.4f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder m("Part");
        c.build(m);
        ExpectOutwardFlat(*m.Build(), c.middle);
    }
}

TEST(MeshBuilder, ATyreFacesOutOfItsTubeAndLeavesItsHoleOpen) {
    MeshBuilder m("Tyre");
    m.Ring(Vec3(0), Vec3(1, 0, 0), 0.4f, 0.25f, 0.2f, 16);
    const auto mesh = m.Build();
    ASSERT_EQ(mesh->triangles.size(), 16u * 4u * 2u * 3u);
    for (size_t t = 0; t < mesh->triangles.size(); t += 3) {
        const Vec3 a = mesh->vertices[mesh->triangles[t]];
        const Vec3 b = mesh->vertices[mesh->triangles[t + 1]];
        const Vec3 c = mesh->vertices[mesh->triangles[t + 2]];
        const Vec3 centre = (a + b + c) / 3.0f;
        const Vec3 n = math::Normalized(glm::cross(b - a, c - a));
        // The middle of the tube's cross-section under this face.
        const Vec3 radial = math::Normalized(Vec3(0.0f, centre.y, centre.z));
        const Vec3 inside = radial * 0.325f;
        EXPECT_GT(glm::dot(n, centre - inside), 0.0f) << "triangle " << t;
    }
    // Nothing of it lies in the hole round the axle.
    for (Vec3 v : mesh->vertices)
        EXPECT_GE(std::hypot(v.y, v.z), 0.25f * 0.97f);
}

TEST(MeshBuilder, PaintedPartsTakeTheMaterialsColourAndFixedOnesKeepTheirs) {
    MeshBuilder m("Car");
    m.Painted();
    m.Box(Vec3(0), Vec3(1));
    const size_t painted = m.vertexCount();
    m.Fixed(Color(0.1f, 0.2f, 0.3f, 1.0f));
    m.Box(Vec3(2, 0, 0), Vec3(1));
    const auto mesh = m.Build();
    for (size_t i = 0; i < mesh->colors.size(); ++i) {
        const Color c = mesh->colors[i];
        if (i < painted) {
            EXPECT_EQ(c, Color(1.0f, 1.0f, 1.0f, 1.0f));
        } else {
            EXPECT_EQ(c, Color(0.1f, 0.2f, 0.3f, 0.0f));
        }
    }
    EXPECT_FLOAT_EQ(mesh->bounds().size().x, 3.0f);
    // The builder starts over for the next model.
    EXPECT_EQ(m.vertexCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
