// Render state that headless runs keep: primitive meshes, materials shared and copied, lines.

#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {
namespace {

// Meshes and materials are tested as plain data, and the fixture is brought in where a renderer
// component needs a live engine object. Mesh checks run from sizes to indices to geometry, each
// step relying on the one before. The material tests follow who shares an object and who owns a
// copy, through ids and addresses as well as colours. The line tests resize and move one path, so
// each expectation there depends on the calls above it.
TEST(GraphicsMesh, PrimitivesAreClosedWellFormedAndFaceOutwards) {
    struct Case {
        PrimitiveType type;
        Vec3 size;
        bool closed;  // every face of a closed shape looks away from its centre
    };
    // The sizes are full extents, not half extents. The flat shapes have a zero on the axis they
    // face along.
    const Case cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
        {PrimitiveType::Cylinder, {1, 2, 1}, true}, {PrimitiveType::Capsule, {1, 2, 1}, true},
        {PrimitiveType::Cone, {1, 1, 1}, true},     {PrimitiveType::Plane, {10, 0, 10}, false},
        {PrimitiveType::Quad, {1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        const auto mesh = Mesh::Primitive(c.type);
        SCOPED_TRACE(mesh->name);
        // These stop the test on failure because the loop below reads normals by vertex index and
        // takes triangle indices three at a time.
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
        ASSERT_FALSE(mesh->triangles.empty());
        ASSERT_EQ(mesh->triangles.size() % 3, 0u);
        EXPECT_NEAR(mesh->bounds().size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(mesh->bounds().size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(mesh->bounds().size().z, c.size.z, 1e-4f);
        EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f);
        for (const Vec3& n : mesh->normals)
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
        // Bad triangles are counted, so a flipped shape reports one number instead of a failure
        // per triangle.
        int wrongWinding = 0, inward = 0;
        for (size_t t = 0; t < mesh->triangles.size(); t += 3) {
            const uint32_t a = mesh->triangles[t], b = mesh->triangles[t + 1],
                           d = mesh->triangles[t + 2];
            // The indices are checked before they are used to read vertices.
            ASSERT_LT(std::max({a, b, d}), mesh->vertices.size());
            const Vec3 pa = mesh->vertices[a], pb = mesh->vertices[b], pd = mesh->vertices[d];
            // The cross product points to the side from which the corners run counter-clockwise,
            // and its length is twice the triangle's area, so a near-zero length means collapsed
            // corners.
            const Vec3 face = glm::cross(pb - pa, pd - pa);
            ASSERT_GT(glm::length(face), 1e-8f) << "degenerate triangle " << t / 3;
            // The winding the renderer culls by must agree with the lighting normals.
            const Vec3 normal = mesh->normals[a] + mesh->normals[b] + mesh->normals[d];
            wrongWinding += glm::dot(face, normal) <= 0.0f;
            // The bounds are centred on the origin, so a triangle's centroid doubles as the
            // direction out from the middle. The plane and quad pass through the origin, where
            // this product is 0 and would count as inward, hence the flag.
            if (c.closed)
                inward += glm::dot(face, (pa + pb + pd) / 3.0f) <= 0.0f;
        }
        EXPECT_EQ(wrongWinding, 0);
        EXPECT_EQ(inward, 0);
    }
    // The quad faces -Z and the plane +Y, the way sprites and floors are set up.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->normals.front(), Vec3(0, 0, -1));
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->normals.front(), Vec3(0, 1, 0));
}

TEST(GraphicsMesh, SharedPrimitivesAreOneMeshAndCopiesAreNew) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube));
    // A built primitive is private to the caller, so the edits below cannot reach the shared cube.
    const auto copy = Mesh::BuildPrimitive(PrimitiveType::Cube);
    EXPECT_NE(copy->id(), Mesh::Primitive(PrimitiveType::Cube)->id());
    const uint64_t before = copy->revision();
    copy->vertices.front() = Vec3(5.0f);
    copy->MarkModified();
    copy->RecalculateBounds();
    EXPECT_NE(copy->revision(), before);
    // The unit cube reached 0.5 before; the moved corner stretches the box to 5 once the bounds
    // are recalculated.
    EXPECT_FLOAT_EQ(copy->bounds().max().x, 5.0f);
}

class GraphicsMaterial : public EngineFixture {};

TEST_F(GraphicsMaterial, OwnMaterialIsCopiedOnFirstUseAndSharedOnesStayPut) {
    auto shared = std::make_shared<Material>("Body");
    shared->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    auto* a = CreatePrimitive(*engine, PrimitiveType::Cube, nullptr, shared)
                  ->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(*engine, PrimitiveType::Cube, nullptr, shared)
                  ->GetComponent<MeshRenderer>();
    // Reading the shared material must not trigger a copy, or the two renderers would already
    // differ here.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());

    // This call swaps the renderer's material for its own copy, so the write below stays with this
    // one object.
    Material& own = a->material();
    own.color = Color(1, 0, 0, 1);
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_NE(a->sharedMaterial()->id(), shared->id());
    EXPECT_EQ(shared->color, Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(b->sharedMaterial()->color, shared->color);
    EXPECT_EQ(&a->material(), &own);  // copied once, not on every call

    // Writing the shared material reaches everyone still sharing it.
    shared->mainTextureOffset = Vec2(0, 0.5f);
    // The texture's property name and the plain field are two ways to the same value.
    EXPECT_EQ(b->sharedMaterial()->GetTextureOffset("_MainTex"), Vec2(0, 0.5f));
    // The copy was taken before the offset changed, so it still holds zero.
    EXPECT_EQ(a->sharedMaterial()->mainTextureOffset, Vec2(0.0f));

    // A renderer with no material shares a default one, and its own copy leaves that alone.
    auto* plain = Create("Plain")->AddComponent<MeshRenderer>();
    EXPECT_EQ(plain->sharedMaterial(), Renderer::DefaultMaterial());
    plain->material().color = Color(0, 0, 0, 1);
    // Had the write landed on the default, every renderer without a material would have turned
    // black.
    EXPECT_EQ(Renderer::DefaultMaterial()->color, colors::kWhite);
}

// The suite has its own name because GoogleTest does not allow TEST and TEST_F to share one.
TEST(GraphicsMaterialProperties, EmissionFollowsTheKeywordAndNamesMapToFields) {
    Material m;
    m.SetColor("_EmissionColor", Color(1, 0.2f, 0, 1));
    // The emission colour is stored at once, but what is shown stays black until the keyword is
    // on.
    EXPECT_EQ(m.shownEmission(), colors::kBlack);  // the brake lights are off
    m.EnableKeyword(Material::kEmissionKeyword);
    m.globalIlluminationFlags = EmissionFlags::Realtime;
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.shownEmission(), Color(1, 0.2f, 0, 1));
    m.DisableKeyword("_EMISSION");
    EXPECT_EQ(m.shownEmission(), colors::kBlack);

    m.SetColor("_Color", Color(0, 1, 0, 0.5f));
    EXPECT_EQ(m.color, Color(0, 1, 0, 0.5f));
    // This name, unlike the one above, is read back by name only, and the copy below must carry it
    // along.
    m.SetColor("_Tint", Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(m.GetColor("_Tint"), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(m.HasProperty("_Missing"));
    // Reading an unknown colour gives black rather than an error.
    EXPECT_EQ(m.GetColor("_Missing"), colors::kBlack);

    // A copy is a new material with the same look; assigning keeps the identity.
    Material copy = m;
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.GetColor("_Tint"), m.GetColor("_Tint"));
    const uint64_t id = copy.id();
    // Assignment brings in the other material's name but not its id.
    copy = Material("Other");
    EXPECT_EQ(copy.id(), id);
    EXPECT_EQ(copy.name, "Other");
}

class GraphicsLine : public EngineFixture {};

TEST_F(GraphicsLine, PointsCountAndSpaces) {
    GameObject* go = Create("Path");
    auto* line = go->AddComponent<LineRenderer>();
    const std::vector<Vec3> corners = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};
    line->SetPositions(corners);
    EXPECT_EQ(line->positionCount(), 3);
    line->SetPositionCount(2);  // the path got shorter: the tail goes
    EXPECT_EQ(line->positions(), (std::vector<Vec3>{{0, 0, 0}, {4, 0, 0}}));
    line->SetPositionCount(4);
    // Growing from two points to four fills the new places with the origin.
    EXPECT_EQ(line->GetPosition(3), Vec3(0.0f));

    // With four points the last valid index is 3, so this write is logged and dropped, and the
    // line does not grow to fit it.
    line->SetPosition(7, Vec3(1.0f));
    EXPECT_TRUE(log::Contains("point 7 is outside 0..3"));
    EXPECT_EQ(line->positionCount(), 4);

    // Bounds take the width in; local points follow the object.
    line->SetPositionCount(2);
    line->startWidth = 2.0f;
    line->endWidth = 0.5f;
    // The larger width counts at both ends, half to each side: the flat path gets 0 + 2 = 2 in
    // height, and its length of 4 becomes 4 + 2 = 6.
    EXPECT_NEAR(line->bounds().size().y, 2.0f, 1e-5f);
    EXPECT_NEAR(line->bounds().size().x, 6.0f, 1e-5f);
    go->transform().SetPosition(Vec3(0, 10, 0));
    // Points start out in world space, so moving the object by 10 leaves them alone; with the
    // switch off, the same stored point gains the object's height.
    EXPECT_EQ(line->WorldPositions()[1], Vec3(4, 0, 0));
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPositions()[1], Vec3(4, 10, 0));
}

}  // namespace
}  // namespace engine::testing
