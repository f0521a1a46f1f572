#pragma once

#include "engine/graphics/QualitySettings.h"
#include "engine/graphics/ShadowFrame.h"
#include "engine/math/Math.h"
#include "render/gl/GlMeshCache.h"
#include "render/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Engine;
class Mesh;
class GraphicsWorld;
class Light;
}  // namespace engine

namespace engine::render {

// What the last frame drew, for the developer overlay and the benchmarks.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;  // mesh and sprite instances
    int culled = 0;     // renderers outside every camera's view
    int particles = 0;
    int linePoints = 0;
    int shadowCasters = 0;  // instances drawn into the sun's shadow map
};

// The forward renderer of the world: every enabled camera, lowest depth first, draws the
// renderers it sees with one directional light, up to eight point lights, ambient light and
// fog, over a sky with the sun in it. The strongest directional light casts shadows from a
// map over the area round the main camera. Opaque meshes that share a mesh are drawn together
// in one instanced call; transparent surfaces and sprites are sorted back to front; particles
// and lines are built on the CPU. The quality level picks the shadow map's size and reach and
// how far the cameras draw.
class SceneRenderer {
  public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Needs a current GL 3.3 core or ES 3.0 context; false when the shaders do not build.
    bool Init(GlApi api = GlApi::Desktop33);
    // Draws into the bound framebuffer of the given size.
    void Render(Engine& engine, int width, int height);
    const RenderStats& stats() const { return stats_; }

    // One instance as the mesh shader reads it.
    struct Instance {
        Mat4 model;
        Vec4 normal[3];
        Vec4 color;
        Vec4 emission;  // w > 0.5: unlit
        Vec4 uvTransform;
    };
    // A vertex of the CPU-built geometry (particles, lines).
    struct UnlitVertex {
        Vec3 position;
        Vec2 uv;
        Vec4 color;
    };

  private:
    struct Batch {
        const Mesh* mesh = nullptr;
        bool textured = false;
        std::vector<Instance> items;
        std::vector<float> depths;  // each item's distance ahead of the eye
    };
    struct Sorted {
        int order;
        float distance;
        const Mesh* mesh;
        bool textured;
        bool twoSided;
        Instance instance;
    };

    void DrawCamera(const GraphicsWorld& world, const Camera& camera, int width, int height);
    void DrawSky(const GraphicsWorld& world, const Camera& camera);
    void Gather(const GraphicsWorld& world, const Camera& camera);
    static void AddToBatch(std::vector<Batch>& batches, std::unordered_map<uint64_t, size_t>& index,
                           const Mesh* mesh, bool textured, const Instance& instance,
                           float depth = 0.0f);
    static void PruneBatches(std::vector<Batch>& batches,
                             std::unordered_map<uint64_t, size_t>& index);
    const Light* Sun(const GraphicsWorld& world) const;
    // Draws the sun's shadow map for `camera` and leaves `shadow_` describing it.
    void DrawShadowMap(const GraphicsWorld& world, const Camera& camera, const Light& sun);
    void EnsureShadowMap(int resolution);
    void SetFrameUniforms(GlProgram& program, const Camera& camera, const Mat4& viewProjection);
    void SetLights(const GraphicsWorld& world, const Camera& camera);
    void DrawBatches();
    void DrawSorted();
    void DrawParticlesAndLines(const GraphicsWorld& world, const Camera& camera,
                               const Mat4& viewProjection);
    void DrawInstanced(GlProgram& program, const Mesh& mesh, bool textured, const Instance* items,
                       size_t count);
    void DrawUnlit(const std::vector<UnlitVertex>& vertices, bool round);

    GlProgram meshProgram_, unlitProgram_, shadowProgram_, skyProgram_;
    GlMeshCache meshes_;
    GLuint instanceBuffer_ = 0;
    GLuint unlitVao_ = 0, unlitBuffer_ = 0;
    GLuint skyVao_ = 0;
    GLuint checkerTexture_ = 0;
    GLuint shadowFramebuffer_ = 0, shadowTexture_ = 0;
    int shadowResolution_ = 0;
    GLuint noShadowTexture_ = 0;  // a lit 1x1 map for frames without shadows
    int64_t frame_ = 0;
    QualityTier tier_;
    GLint targetFramebuffer_ = 0;  // where the frame goes, restored after the shadow pass

    struct ShadowState {
        bool on = false;
        ShadowFrame frame;
        float distance = 0.0f;
        float strength = 1.0f;
    } shadow_;
    bool shadowDrawn_ = false;  // this frame's map exists (the first full-screen camera's)

    std::unordered_map<uint64_t, size_t> batchIndex_, shadowBatchIndex_;
    std::vector<Batch> batches_, shadowBatches_;
    std::vector<Sorted> sorted_;
    // Scratch of the near-to-far order, kept so a frame allocates nothing once warm.
    std::vector<size_t> drawOrder_, itemOrder_;
    std::vector<float> batchNearest_;
    std::vector<Instance> ordered_;
    std::vector<UnlitVertex> unlit_;

    struct Fog {
        int mode = 0;
        Vec3 color{0.0f};
        Vec3 params{0.0f};
    } fog_, cameraFog_;
    RenderStats stats_;
};

}  // namespace engine::render
