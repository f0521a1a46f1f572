/*
 * Draws the 3D world for each camera, lowest depth first, into whatever framebuffer is bound when
 * Render is called. Init must succeed first, with the GL context current. For a camera the path
 * is: shadow map if it is still due, clear, Gather (which culls renderers into opaque batches and
 * a transparent list), then opaque meshes, sky, transparent items, and last lines and particles.
 * The frame number, quality tier, shadow state and fog are set up in Render and shared by the
 * later steps, so the order of calls matters. Instanced draws go through one refilled instance
 * buffer, while lines and particles are built as triangles on the CPU.
 */
#include "render/SceneRenderer.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraCuller.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/SceneLighting.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/log/Log.h"
#include "render/gl/ShaderSources.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstddef>

namespace engine::render {
namespace {

// Sizes the arrays in SetLights and caps how many point lights are sent for one camera.
constexpr int kMaxPointLights = 8;
// Handed to the mesh cache's Evict after the last camera; 600 frames are ten seconds at 60 frames
// a second.
constexpr int64_t kMeshIdleFrames = 600;
// Texture unit of the shadow sampler; unit 0 holds the checker texture.
constexpr int kShadowUnit = 1;
// Boxes thinner than this (ground, road markings, shadows' planes) only receive shadows.
constexpr float kFlatCaster = 0.05f;

// Packs one renderer's transform and material into the per-instance layout that DrawInstanced
// describes to GL. Two spare w components carry flags: normal[0].w says whether shadows are
// received, and emission.w says the item is unlit. Gather overwrites several of these fields for
// sprites.
SceneRenderer::Instance MakeInstance(const Mat4& model, const Material& material,
                                     bool receiveShadows) {
    SceneRenderer::Instance in;
    in.model = model;
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // multiplies a normal's x by 0.5. The result is not unit length.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    for (int c = 0; c < 3; ++c)
        in.normal[c] = Vec4(normal[c], 0.0f);
    in.normal[0].w = receiveShadows ? 1.0f : 0.0f;
    in.color = material.color;
    const Color e = material.shownEmission();
    // w = 0 means lit; Gather writes 1 there for sprites.
    in.emission = Vec4(e.r, e.g, e.b, 0.0f);
    in.uvTransform = Vec4(material.mainTextureScale, material.mainTextureOffset);
    return in;
}

// Makes the implicit Color to Vec4 conversion explicit, so that callers can cut the result down to
// a Vec3.
Vec4 ToVec4(Color c) {
    return c;
}

}  // namespace

// Needs the GL context still current, since it deletes GL objects. Names that are zero are
// skipped.
SceneRenderer::~SceneRenderer() {
    if (instanceBuffer_)
        glDeleteBuffers(1, &instanceBuffer_);
    if (unlitBuffer_)
        glDeleteBuffers(1, &unlitBuffer_);
    if (unlitVao_)
        glDeleteVertexArrays(1, &unlitVao_);
    if (checkerTexture_)
        glDeleteTextures(1, &checkerTexture_);
    if (skyVao_)
        glDeleteVertexArrays(1, &skyVao_);
    if (noShadowTexture_)
        glDeleteTextures(1, &noShadowTexture_);
    // A resolution of zero releases the shadow texture and framebuffer without making new ones.
    EnsureShadowMap(0);
}

namespace {

// A depth texture that shadow samplers compare against.
void ShadowTextureStorage(int size) {
    // Acts on the texture currently bound to GL_TEXTURE_2D. The null pointer allocates storage
    // without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // The default minifying filter expects mipmaps; with just level 0 present, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the outcome of a comparison instead of the stored depth: a reference
    // depth no greater than the stored one passes, which means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

}  // namespace

// Makes the shadow map match the tier's resolution, rebuilding it when that changes. It ends by
// binding targetFramebuffer_, so Render must have stored that first. On failure shadowFramebuffer_
// stays zero, which DrawCamera tests before drawing shadows.
void SceneRenderer::EnsureShadowMap(int resolution) {
    if (resolution == shadowResolution_ && (resolution == 0 || shadowFramebuffer_))
        return;
    if (shadowFramebuffer_)
        glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_)
        glDeleteTextures(1, &shadowTexture_);
    // Cleared before the early return below, so deleted names cannot be used or deleted again.
    shadowFramebuffer_ = shadowTexture_ = 0;
    shadowResolution_ = resolution;
    if (resolution <= 0)
        return;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    ShadowTextureStorage(resolution);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // Depth only: no colour is written or read.
    const GLenum none = GL_NONE;
    // The plural call exists in both desktop GL and ES 3.0. Without it, desktop GL 3.3 would
    // expect a colour attachment and report the framebuffer as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::Error("render: the {}x{} shadow map cannot be drawn to; no shadows", resolution,
                   resolution);
        // Go back to the frame's own target before deleting the framebuffer that is bound now.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFramebuffer_));
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        shadowFramebuffer_ = shadowTexture_ = 0;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFramebuffer_));
}

// Builds the four programs and the fixed GL objects. It stops at the first program that fails to
// build and returns false, before any buffer or texture has been made.
bool SceneRenderer::Init(GlApi api) {
    if (!meshProgram_.Build("mesh", api, shaders::kMeshVertex, shaders::kMeshFragment) ||
        !unlitProgram_.Build("unlit", api, shaders::kUnlitVertex, shaders::kUnlitFragment) ||
        !shadowProgram_.Build("shadow", api, shaders::kShadowVertex, shaders::kShadowFragment) ||
        !skyProgram_.Build("sky", api, shaders::kSkyVertex, shaders::kSkyFragment))
        return false;
    // DrawSky has no vertex arrays to read, but a core profile still refuses to draw without a
    // vertex array object bound.
    glGenVertexArrays(1, &skyVao_);
    // Samplers of two kinds may not share a unit: the shadow sampler always has a depth map,
    // this one (cleared to the far plane, so everything is lit) when there is no real one.
    glGenTextures(1, &noShadowTexture_);
    glBindTexture(GL_TEXTURE_2D, noShadowTexture_);
    ShadowTextureStorage(1);
    // All bits set is 1.0 as a normalised depth, the far plane, so the less-or-equal comparison
    // passes for any depth in range.
    const GLuint far = 0xFFFFFFFFu;
    // Respecifies the single texel with data; the filter and comparison settings belong to the
    // texture and stay.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, &far);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &unlitBuffer_);
    glGenVertexArrays(1, &unlitVao_);
    glBindVertexArray(unlitVao_);
    // glVertexAttribPointer records the buffer bound at that moment, so this bind must come first.
    // DrawUnlit later refills the same buffer name and needs no new attribute setup.
    glBindBuffer(GL_ARRAY_BUFFER, unlitBuffer_);
    const GLsizei stride = sizeof(UnlitVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UnlitVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UnlitVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UnlitVertex, color)));
    glBindVertexArray(0);

    // Materials name textures we have no pictures for; a light checker shows their offset and
    // scale moving (the tank's tracks, the road markings) without any image files.
    constexpr int kSize = 64;
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Squares of 8 texels, 8 to a side: texel (0,0) sums to 0 and is light, (8,0) sums to
            // 1 and is dark, (8,8) sums to 2 and is light again. The even number of squares lets
            // the pattern repeat without a seam.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = light ? 255 : 150;
            p[3] = 255;
        }
    glGenTextures(1, &checkerTexture_);
    glBindTexture(GL_TEXTURE_2D, checkerTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // The minifying filter set next reads the mip chain, so it has to exist.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Draws one frame. The per-frame state is reset here before any camera runs, because DrawCamera
// and the steps under it read it from members rather than from arguments.
void SceneRenderer::Render(Engine& engine, int width, int height) {
    // Counted up first: this number stamps meshes as used in DrawInstanced and is compared at the
    // end by Evict.
    ++frame_;
    stats_ = RenderStats{};
    const GraphicsWorld& world = GraphicsWorld::Of(engine);
    tier_ = QualityTierFor(engine.application().qualityLevel);
    // The caller's target, which is a framebuffer of its own rather than the window when the
    // presenter uses one. The shadow code binds another framebuffer and returns to this one.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &targetFramebuffer_);
    EnsureShadowMap(tier_.shadowResolution);
    shadowDrawn_ = false;
    shadow_ = ShadowState{};

    fog_ = Fog{};
    const std::vector<SceneLighting*> lighting = world.lighting();
    if (!lighting.empty() && lighting.front()->fog) {
        const SceneLighting& s = *lighting.front();
        // Shifted up by one, so an enum value of 0 becomes mode 1, the one whose start and end
        // distances DrawCamera adjusts.
        fog_.mode = 1 + static_cast<int>(s.fogMode);
        fog_.color = Vec3(ToVec4(s.fogColor));
        fog_.params = Vec3(s.fogStartDistance, s.fogEndDistance, s.fogDensity);
    }

    std::vector<Camera*> cameras = world.cameras();
    // Lowest depth first; equal depths keep the order they were enabled in.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    glViewport(0, 0, width, height);
    if (cameras.empty()) {
        // Nothing to look through: a plain backdrop, so the UI still has something under it.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : cameras)
        DrawCamera(world, *camera, width, height);

    // Hands plain state back to whatever is drawn next, such as the UI. The depth mask must be on
    // again because clearing the depth buffer obeys it.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, width, height);
    // Runs after the last camera, so that meshes drawn in this frame already carry the current
    // frame number.
    meshes_.Evict(frame_, kMeshIdleFrames);
}

// Draws one camera's view into its part of the target. Fog must be settled before the uniforms are
// set, and Gather must run before DrawBatches and DrawSorted, which read the lists it fills.
void SceneRenderer::DrawCamera(const GraphicsWorld& world, const Camera& camera, int width,
                               int height) {
    ++stats_.cameras;
    // The map is drawn for the first camera that fills the screen with a view of the world
    // (the player's); cameras over it (a rear view, a map) reuse it.
    const bool fullScreen = camera.rect == Vec4(0.0f, 0.0f, 1.0f, 1.0f);
    if (!shadowDrawn_ && fullScreen && !camera.orthographic && shadowFramebuffer_) {
        // Without a sun that casts shadows, shadow_.on stays false and the one-texel map is bound
        // instead.
        if (const Light* sun = Sun(world); sun && sun->shadows && sun->shadowStrength > 0.0f) {
            DrawShadowMap(world, camera, *sun);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFramebuffer_));
        }
        // Set even when no map was drawn, so later cameras of this frame do not repeat the search
        // for a sun.
        shadowDrawn_ = true;
    }
    // The rect is in fractions of the target, and adding 0.5 rounds to the nearest pixel. On
    // 1280x720 a rect of (0.25, 0.75, 0.5, 0.25) gives x 320, y 540 from the bottom edge, 640 wide
    // and 180 high. Width and height are kept to at least one pixel.
    const int x = static_cast<int>(camera.rect.x * width + 0.5f);
    const int y = static_cast<int>(camera.rect.y * height + 0.5f);
    const int w = std::max(1, static_cast<int>(camera.rect.z * width + 0.5f));
    const int h = std::max(1, static_cast<int>(camera.rect.w * height + 0.5f));
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so without the scissor a small camera would wipe the whole
    // target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    bool drawSky = false;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox: {
            const std::vector<SceneLighting*> lighting = world.lighting();
            const Color sky =
                lighting.empty() ? camera.backgroundColor : lighting.front()->skyColor;
            glClearColor(sky.r, sky.g, sky.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // DrawSky reads the first SceneLighting, so it must not run when there is none; the
            // flat clear colour then serves as the sky.
            drawSky = tier_.sky && !lighting.empty();
            break;
        }
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g,
                         camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours already on screen and draws this camera's view over them.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);

    const Mat4 viewProjection = camera.viewProjectionMatrix();
    // Fog closes in before the (quality-shortened) view ends, so the city fades out rather
    // than stopping at a line.
    cameraFog_ = fog_;
    // Works on the camera's copy, so the next camera starts from the scene's own fog. With a far
    // plane of 1000 and a scale of 0.5 the reach is 500: fog from 300 to 800 becomes 250 to 500,
    // the start being held to half the end.
    if (cameraFog_.mode == 1) {
        const float reach = camera.farClipPlane * tier_.viewDistanceScale;
        cameraFog_.params.y = std::min(cameraFog_.params.y, reach);
        cameraFog_.params.x = std::min(cameraFog_.params.x, cameraFog_.params.y * 0.5f);
    }
    Gather(world, camera);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our front faces wind clockwise on screen (see Mesh).
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // Must be in use before the uniforms below are set.
    meshProgram_.Use();
    SetFrameUniforms(meshProgram_, camera, viewProjection);
    SetLights(world, camera);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadow_.on ? shadowTexture_ : noShadowTexture_);
    meshProgram_.Set("uShadowMap", kShadowUnit);
    if (shadow_.on) {
        // From clip space (-1..1) to the map's texture space and depth (0..1).
        const Mat4 bias =
            glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
        // Read from right to left: a world point goes to the light's clip space, is halved and
        // then moved by 0.5, so -1 becomes 0 and 1 stays 1.
        meshProgram_.Set("uShadowMatrix", bias * shadow_.frame.viewProjection);
        meshProgram_.Set("uShadowMode", tier_.softShadows ? 2 : 1);
        meshProgram_.Set("uShadowStrength", shadow_.strength);
        // Tied to the texel size, so a coarser map gets a larger offset.
        meshProgram_.Set("uShadowNormalOffset", shadow_.frame.texelSize * 1.5f);
        // The size of one texel in texture coordinates, then three quarters of the shadow distance
        // and the full distance. A distance of 90 gives 67.5 and 90.
        meshProgram_.Set("uShadowParams", Vec3(1.0f / float(shadowResolution_),
                                               shadow_.distance * 0.75f, shadow_.distance));
    } else {
        meshProgram_.Set("uShadowMatrix", Mat4(1.0f));
        // Uniforms keep their values between frames, so the mode has to be switched off explicitly
        // once shadows stop.
        meshProgram_.Set("uShadowMode", 0);
        meshProgram_.Set("uShadowNormalOffset", 0.0f);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, checkerTexture_);
    meshProgram_.Set("uTexture", 0);
    DrawBatches();
    // The sky after the opaque world, only where nothing was drawn (its depth is the far
    // plane's), so the pixels the city covers are never shaded twice.
    if (drawSky) {
        DrawSky(world, camera);
        // DrawSky leaves its own program in use, while DrawSorted sets uniforms on the mesh
        // program and draws with it.
        meshProgram_.Use();
    }

    // Transparent items still test against the opaque depth but do not write their own, so they
    // cannot cut holes in one another.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawSorted();

    DrawParticlesAndLines(world, camera, viewProjection);
    // Has to be on again before the next camera clears its depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sorts the visible mesh and sprite renderers into batches_ (opaque, grouped by mesh) and sorted_
// (blended, one entry each). Line renderers match neither cast, keep a null mesh and are skipped;
// DrawParticlesAndLines handles them.
void SceneRenderer::Gather(const GraphicsWorld& world, const Camera& camera) {
    // Empties the lists but keeps their memory and their slots in batchIndex_, so a steady scene
    // allocates little.
    for (Batch& b : batches_) {
        b.items.clear();
        b.depths.clear();
    }
    sorted_.clear();
    const CameraCuller culler(camera, tier_.viewDistanceScale);
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();

    world.ForEachRenderer([&](const Renderer& renderer) {
        const Mesh* mesh = nullptr;
        Mat4 model = renderer.transform().localToWorldMatrix();
        bool sprite = false;
        if (const auto* mr = dynamic_cast<const MeshRenderer*>(&renderer)) {
            mesh = mr->mesh();
        } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(&renderer)) {
            mesh = Mesh::Primitive(PrimitiveType::Quad).get();
            // The scale stands on the right, so the unit quad is sized in the sprite's own space
            // before the object's transform applies.
            model = model * glm::scale(Mat4(1.0f), Vec3(sr->size, 1.0f));
            sprite = true;
        }
        if (!mesh || mesh->triangles.empty())
            return;
        const Bounds box = renderer.bounds();
        if (!culler.Sees(box, renderer.gameObject().layer())) {
            ++stats_.culled;
            return;
        }
        const std::shared_ptr<Material> material = renderer.sharedMaterial();
        Instance instance = MakeInstance(model, *material, renderer.receiveShadows);
        bool transparent = material->transparent();
        bool textured = !material->mainTexture.empty();
        if (sprite) {
            const auto& sr = static_cast<const SpriteRenderer&>(renderer);
            instance.color = sr.color * material->color;
            instance.emission = Vec4(0.0f, 0.0f, 0.0f, 1.0f);  // sprites are not lit
            // Scale in xy, offset in zw. A flip is u' = 1 - u: scale -1 and offset 1 take 0.25 to
            // 0.75.
            instance.uvTransform = Vec4(sr.flipX ? -1.0f : 1.0f, sr.flipY ? -1.0f : 1.0f,
                                        sr.flipX ? 1.0f : 0.0f, sr.flipY ? 1.0f : 0.0f);
            textured = false;
            // Forced whatever the material says, so that sprites go through the sorted list and
            // obey sortingOrder.
            transparent = true;
        }
        if (transparent) {
            // Depth along the view direction, not straight-line distance: a box 3 to the side and
            // 4 ahead counts as 4, not 5.
            sorted_.push_back({renderer.sortingOrder, glm::dot(box.center - eye, forward), mesh,
                               textured, sprite, instance});
            return;
        }
        AddToBatch(batches_, batchIndex_, mesh, textured, instance,
                   glm::dot(box.center - eye, forward));
    });
    PruneBatches(batches_, batchIndex_);
}

// Appends an instance to the batch for its mesh and texture flag, making the batch if needed.
// items and depths grow together and must stay the same length, as DrawBatches pairs them by
// index.
void SceneRenderer::AddToBatch(std::vector<Batch>& batches,
                               std::unordered_map<uint64_t, size_t>& index, const Mesh* mesh,
                               bool textured, const Instance& instance, float depth) {
    // The lowest bit is the texture flag: mesh 5 gives key 10 untextured and 11 textured.
    const uint64_t key = (mesh->id() << 1) | (textured ? 1u : 0u);
    // The size before push_back is the slot the new batch will occupy.
    auto [it, fresh] = index.try_emplace(key, batches.size());
    if (fresh)
        batches.push_back(Batch{mesh, textured, {}, {}});
    Batch& batch = batches[it->second];
    // A batch kept from an earlier frame may hold an old pointer for this id, so it is refreshed
    // on each use.
    batch.mesh = mesh;
    batch.items.push_back(instance);
    batch.depths.push_back(depth);
}

// Called once the lists are filled, so an empty batch is one that this pass did not use. Up to 64
// batches are left alone; the drawing loops skip empty ones without touching their mesh.
void SceneRenderer::PruneBatches(std::vector<Batch>& batches,
                                 std::unordered_map<uint64_t, size_t>& index) {
    // Drop batches of meshes that stopped being drawn, so their mesh pointers cannot go stale.
    if (batches.size() <= 64)
        return;
    // Erasing shifts the remaining batches, which makes the stored slots wrong, hence the full
    // rebuild of the index. The rebuild reads mesh ids, which is fine because the batches left had
    // their pointers refreshed in this pass.
    std::erase_if(batches, [](const Batch& b) { return b.items.empty(); });
    index.clear();
    for (size_t i = 0; i < batches.size(); ++i)
        index[(batches[i].mesh->id() << 1) | (batches[i].textured ? 1u : 0u)] = i;
}

// Returns the brightest directional light with a positive intensity, or null. On a tie the first
// one met wins.
const Light* SceneRenderer::Sun(const GraphicsWorld& world) const {
    const Light* sun = nullptr;
    world.ForEachLight([&](const Light& light) {
        if (light.type == LightType::Directional && light.intensity > 0.0f &&
            (!sun || light.intensity > sun->intensity))
            sun = &light;
    });
    return sun;
}

// Fills shadow_ and draws the casters' depth into the shadow map. It leaves the shadow framebuffer
// and viewport set, so DrawCamera binds its target again and sets its own viewport afterwards.
void SceneRenderer::DrawShadowMap(const GraphicsWorld& world, const Camera& camera,
                                  const Light& sun) {
    // The shadowed sphere sits ahead of the camera, where the eye looks; its size never
    // changes with the view, so turning does not resize the texels.
    const float radius = tier_.shadowDistance * 0.5f;
    const Vec3 eye = camera.transform().position();
    // With a shadow distance of 100 the radius is 50 and the centre lies 40 ahead, so the sphere
    // runs from 10 behind the eye to 90 in front. That 90 is the radius times 1.8, used as the
    // distance below.
    const Vec3 focus = eye + camera.transform().forward() * (radius * 0.8f);
    const Vec3 lightDirection = math::Normalized(sun.transform().forward());
    shadow_.frame = ComputeShadowFrame(lightDirection, focus, radius, shadowResolution_);
    shadow_.distance = radius * 1.8f;
    shadow_.strength = math::Clamp01(sun.shadowStrength);
    shadow_.on = true;

    for (Batch& b : shadowBatches_) {
        b.items.clear();
        b.depths.clear();
    }
    world.ForEachRenderer([&](const Renderer& renderer) {
        // The camera's culler is not asked here: something outside the view can still throw a
        // shadow into it. The layer mask does apply.
        if (!renderer.castShadows)
            return;
        const auto* mr = dynamic_cast<const MeshRenderer*>(&renderer);
        const Mesh* mesh = mr ? mr->mesh() : nullptr;
        if (!mesh || mesh->triangles.empty() || renderer.sharedMaterial()->transparent() ||
            !(camera.cullingMask & (1u << renderer.gameObject().layer())))
            return;
        const Bounds box = renderer.bounds();
        const Vec3 size = box.size();
        // Tests the thinnest side: a road slab of 10 x 0.02 x 50 is skipped.
        if (std::min({size.x, size.y, size.z}) < kFlatCaster)
            return;
        // Anything whose box comes within the sphere, seen along the light, may throw a shadow
        // into it; tall things further up the light are caught by the sphere's test too.
        const Vec3 toFocus = focus - box.center;
        // Removes the part of the offset that runs along the light. With light straight down, a
        // caster 200 above the focus and 30 to the side has an across length of 30, so its height
        // does not rule it out.
        const Vec3 across = toFocus - lightDirection * glm::dot(toFocus, lightDirection);
        if (glm::length(across) > radius + glm::length(box.extents))
            return;
        Instance instance;
        instance.model = renderer.transform().localToWorldMatrix();
        // Passing false for the texture flag puts all casters of a mesh into one batch, whatever
        // their materials.
        AddToBatch(shadowBatches_, shadowBatchIndex_, mesh, false, instance);
    });
    PruneBatches(shadowBatches_, shadowBatchIndex_);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowResolution_, shadowResolution_);
    // Clearing obeys both the scissor and the depth mask, so both must be set before glClear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides: thin parts (rotor blades, signs) are open shells.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    shadowProgram_.Use();
    shadowProgram_.Set("uViewProjection", shadow_.frame.viewProjection);
    for (const Batch& b : shadowBatches_)
        if (!b.items.empty()) {
            DrawInstanced(shadowProgram_, *b.mesh, false, b.items.data(), b.items.size());
            stats_.shadowCasters += static_cast<int>(b.items.size());
        }
    // Left on, it would shift the depths of the camera's own passes too.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Fills the pixels still at the cleared depth with a sky gradient and sun. Needs at least one
// SceneLighting, which DrawCamera checks, and must follow DrawBatches to gain from the depth test.
void SceneRenderer::DrawSky(const GraphicsWorld& world, const Camera& camera) {
    const SceneLighting& lighting = *world.lighting().front();
    const Vec3 sky = Vec3(ToVec4(lighting.skyColor));
    // Using the fog colour lets the horizon match the fogged distance. Without fog the sky colour
    // goes 45% of the way to white: 0.4 becomes 0.67.
    const Vec3 haze =
        lighting.fog ? Vec3(ToVec4(lighting.fogColor)) : glm::mix(sky, Vec3(1.0f), 0.45f);
    const Light* sun = Sun(world);
    skyProgram_.Use();
    skyProgram_.Set("uInverseViewProjection", glm::inverse(camera.viewProjectionMatrix()));
    skyProgram_.Set("uCameraPosition", camera.transform().position());
    // Negated, because a light's forward is the way the light travels and this points towards the
    // sun. Without a sun it is straight up, with a black sun colour.
    skyProgram_.Set("uSunDirection",
                    sun ? -math::Normalized(sun->transform().forward()) : Vec3(0.0f, 1.0f, 0.0f));
    skyProgram_.Set("uSunColor", sun ? Vec3(ToVec4(sun->color)) * 0.9f : Vec3(0.0f));
    skyProgram_.Set("uZenith", sky * Vec3(0.55f, 0.7f, 0.95f));
    skyProgram_.Set("uHorizon", haze);
    skyProgram_.Set("uGround", haze * 0.7f);
    // At the far plane: the depth test keeps it behind everything already drawn.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal matters: the sky's depth equals the cleared depth, and a strict less-than
    // would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao_);
    // Three vertices with no attributes, so the vertex shader has to produce the positions itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Shared by the mesh and unlit programs, so both get the same camera and fog. The program must be
// in use and cameraFog_ already worked out.
void SceneRenderer::SetFrameUniforms(GlProgram& program, const Camera& camera,
                                     const Mat4& viewProjection) {
    program.Set("uViewProjection", viewProjection);
    program.Set("uCameraPosition", camera.transform().position());
    program.Set("uFogMode", cameraFog_.mode);
    program.Set("uFogColor", cameraFog_.color);
    program.Set("uFogParams", cameraFog_.params);
}

// Sends the sun, the ambient colour and the nearest point lights to the mesh program, which must
// be in use.
void SceneRenderer::SetLights(const GraphicsWorld& world, const Camera& camera) {
    const std::vector<Light*> lights = world.lights();
    const Light* sun = nullptr;
    std::vector<const Light*> points;
    for (const Light* light : lights) {
        if (light->type == LightType::Directional) {
            // Unlike Sun, this accepts zero intensity; such a light is multiplied to black below
            // and adds nothing.
            if (!sun || light->intensity > sun->intensity)
                sun = light;
        } else if (light->intensity > 0.0f && light->range > 0.0f) {
            points.push_back(light);
        }
    }
    if (sun) {
        meshProgram_.Set("uLightDirection", math::Normalized(sun->transform().forward()));
        meshProgram_.Set("uLightColor", Vec3(ToVec4(sun->color * sun->intensity)));
    } else {
        // With a black colour the direction has no effect, but a unit vector is still sent rather
        // than a zero one.
        meshProgram_.Set("uLightDirection", Vec3(0, -1, 0));
        meshProgram_.Set("uLightColor", Vec3(0.0f));
    }
    const std::vector<SceneLighting*> lighting = world.lighting();
    const Color ambient =
        lighting.empty() ? SceneLighting().ambientColor : lighting.front()->ambientColor;
    meshProgram_.Set("uAmbient", Vec3(ToVec4(ambient)));

    // The nearest point lights to the camera (brake lights, lamps) get the few slots.
    const Vec3 eye = camera.transform().position();
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return math::Distance(a->transform().position(), eye) <
               math::Distance(b->transform().position(), eye);
    });
    // Twelve lights give 8, dropping the four farthest; three give 3.
    const int count = std::min<int>(kMaxPointLights, static_cast<int>(points.size()));
    Vec4 positionRange[kMaxPointLights];
    Vec3 colors[kMaxPointLights];
    for (int i = 0; i < count; ++i) {
        positionRange[i] = Vec4(points[i]->transform().position(), points[i]->range);
        colors[i] = Vec3(ToVec4(points[i]->color * points[i]->intensity));
    }
    meshProgram_.Set("uPointCount", count);
    // With no point lights the arrays keep their old contents, and uPointCount tells how many
    // entries are current.
    if (count > 0) {
        meshProgram_.SetArray("uPointPositionRange", positionRange, count);
        meshProgram_.SetArray("uPointColor", colors, count);
    }
}

// Draws count copies of a mesh in one call. Both the mesh and shadow passes use it; the caller
// must have put the program in use and set the rest of its state.
void SceneRenderer::DrawInstanced(GlProgram& program, const Mesh& mesh, bool textured,
                                  const Instance* items, size_t count) {
    if (count == 0)
        return;
    const GlMesh& gl = meshes_.Get(mesh, frame_);
    if (gl.indexCount == 0)
        return;
    // Bound before the attributes below, because their setup is recorded in this mesh's vertex
    // array.
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Replaces the whole contents for each call; draws issued earlier still see the data they were
    // given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), items,
                 GL_STREAM_DRAW);
    const GLsizei stride = sizeof(Instance);
    auto attribute = [stride](GLuint location, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        // Advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute takes one location per column: the model uses 3 to 6 and the normal
    // matrix 7 to 9. Column 2 of the model is location 5, 32 bytes into it.
    for (GLuint c = 0; c < 4; ++c)
        attribute(3 + c, offsetof(Instance, model) + c * sizeof(Vec4));
    for (GLuint c = 0; c < 3; ++c)
        attribute(7 + c, offsetof(Instance, normal) + c * sizeof(Vec4));
    attribute(10, offsetof(Instance, color));
    attribute(11, offsetof(Instance, emission));
    attribute(12, offsetof(Instance, uvTransform));
    // The shadow pass shares this function but has no use for the texture switch.
    if (&program == &meshProgram_)
        program.Set("uTextured", textured ? 1 : 0);
    // The null pointer is an offset of zero into the index buffer that the vertex array holds.
    glDrawElementsInstanced(GL_TRIANGLES, gl.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(count);
}

void SceneRenderer::DrawBatches() {
    // Near to far, batches by their nearest item and items within a batch too: what stands in
    // front is drawn first, so the depth test throws away the hidden pixels before they are
    // shaded (the software driver's cost is mostly shading).
    drawOrder_.clear();
    std::vector<float>& nearest = batchNearest_;
    // Indexed by batch number, not by drawing position. Empty batches keep a 0 that is not read,
    // since they do not enter drawOrder_.
    nearest.assign(batches_.size(), 0.0f);
    for (size_t i = 0; i < batches_.size(); ++i) {
        const Batch& b = batches_[i];
        if (b.items.empty())
            continue;
        nearest[i] = *std::min_element(b.depths.begin(), b.depths.end());
        drawOrder_.push_back(i);
    }
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [&](size_t a, size_t b) { return nearest[a] < nearest[b]; });
    std::vector<size_t>& items = itemOrder_;
    for (const size_t i : drawOrder_) {
        const Batch& b = batches_[i];
        items.resize(b.items.size());
        for (size_t k = 0; k < items.size(); ++k)
            items[k] = k;
        // Sorts positions rather than the instances themselves, as depths live in a separate
        // array: depths 9, 2, 5 give the order 1, 2, 0.
        std::stable_sort(items.begin(), items.end(),
                         [&](size_t x, size_t y) { return b.depths[x] < b.depths[y]; });
        ordered_.clear();
        for (const size_t k : items)
            ordered_.push_back(b.items[k]);
        DrawInstanced(meshProgram_, *b.mesh, b.textured, ordered_.data(), ordered_.size());
    }
}

void SceneRenderer::DrawSorted() {
    // Sorting order first, then the far ones under the near ones.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Sorted& a, const Sorted& b) {
        // Order 0 at distances 5 and 20 plus order 1 at 50 are drawn as 20, 5, 50: the sorting
        // order outranks distance.
        if (a.order != b.order)
            return a.order < b.order;
        return a.distance > b.distance;
    });
    std::vector<Instance> run;
    for (size_t i = 0; i < sorted_.size();) {
        // Neighbours in the sorted order with the same mesh and sides still go in one call.
        size_t j = i;
        run.clear();
        // Stops at the first item that differs, because joining items further on would break the
        // back-to-front order. Item i matches itself, so a run holds at least one and the outer
        // loop moves on.
        while (j < sorted_.size() && sorted_[j].mesh == sorted_[i].mesh &&
               sorted_[j].textured == sorted_[i].textured &&
               sorted_[j].twoSided == sorted_[i].twoSided) {
            run.push_back(sorted_[j].instance);
            ++j;
        }
        if (sorted_[i].twoSided)
            glDisable(GL_CULL_FACE);
        DrawInstanced(meshProgram_, *sorted_[i].mesh, sorted_[i].textured, run.data(), run.size());
        // Back on after each run, so that a one-sided run after a two-sided one is culled again.
        glEnable(GL_CULL_FACE);
        i = j;
    }
}

// Uploads a triangle list and draws it in one call. unlitProgram_ must already be in use, with its
// frame uniforms set.
void SceneRenderer::DrawUnlit(const std::vector<UnlitVertex>& vertices, bool round) {
    if (vertices.empty())
        return;
    unlitProgram_.Set("uRound", round ? 1 : 0);
    glBindVertexArray(unlitVao_);
    glBindBuffer(GL_ARRAY_BUFFER, unlitBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UnlitVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats_.drawCalls;
}

// Builds lines, then particles, as world-space quads in the shared unlit_ list. The list is drawn
// and cleared between the two because uRound applies to a whole draw. Blending and the depth mask
// come from DrawCamera.
void SceneRenderer::DrawParticlesAndLines(const GraphicsWorld& world, const Camera& camera,
                                          const Mat4& viewProjection) {
    unlitProgram_.Use();
    SetFrameUniforms(unlitProgram_, camera, viewProjection);
    glDisable(GL_CULL_FACE);
    const CameraCuller culler(camera, tier_.viewDistanceScale);
    const Vec3 eye = camera.transform().position();
    // Emits two triangles, a-b-c and a-c-d, so six vertices a quad. The first texture coordinate
    // runs across the a-b edge and the second from a-b to d-c.
    auto quad = [this](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 ca, Vec4 cb) {
        // a-b along one edge (colour ca), d-c along the other (colour cb).
        unlit_.insert(unlit_.end(), {{a, Vec2(0, 0), ca},
                                     {b, Vec2(1, 0), ca},
                                     {c, Vec2(1, 1), cb},
                                     {a, Vec2(0, 0), ca},
                                     {c, Vec2(1, 1), cb},
                                     {d, Vec2(0, 1), cb}});
    };

    // Lines: a ribbon through the points, turned to face the camera.
    unlit_.clear();
    world.ForEachRenderer([&](const Renderer& renderer) {
        const auto* line = dynamic_cast<const LineRenderer*>(&renderer);
        // At least two points are needed, otherwise the divisions by n - 1 below would divide by
        // zero.
        if (!line || line->positionCount() < 2 ||
            !culler.Sees(line->bounds(), line->gameObject().layer()))
            return;
        std::vector<Vec3> points = line->WorldPositions();
        // Repeating the first point closes the ring: 4 points become 5, which makes 4 segments.
        if (line->loop)
            points.push_back(points.front());
        const size_t n = points.size();
        stats_.linePoints += static_cast<int>(n);
        // Half-width offset at a point. The tangent spans both neighbours, or one at either end,
        // and adjoining segments use the same offset at their common point, so the ribbon has no
        // gaps.
        auto side = [&](size_t i) {
            const Vec3 tangent =
                math::Normalized(points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0]);
            Vec3 s = math::Normalized(glm::cross(tangent, points[i] - eye));
            // The cross product vanishes where the line runs straight at the eye; a fixed
            // direction is used there.
            if (s == Vec3(0.0f))
                s = math::kUp;
            // Share of the way by point number, not by length: of 5 points, number 2 is at 0.5, so
            // widths 0.2 to 0.6 give 0.4 there, or 0.2 to each side.
            const float t = float(i) / float(n - 1);
            return s * (0.5f * line->widthMultiplier *
                        math::LerpUnclamped(line->startWidth, line->endWidth, t));
        };
        for (size_t i = 0; i + 1 < n; ++i) {
            const float t0 = float(i) / float(n - 1), t1 = float(i + 1) / float(n - 1);
            const Vec4 tint = line->sharedMaterial()->color;
            const Vec4 c0 = glm::mix(line->startColor, line->endColor, t0) * tint;
            const Vec4 c1 = glm::mix(line->startColor, line->endColor, t1) * tint;
            const Vec3 s0 = side(i), s1 = side(i + 1);
            quad(points[i] - s0, points[i] + s0, points[i + 1] + s1, points[i + 1] - s1, c0, c1);
        }
    });
    // Must be drawn before unlit_ is cleared for the particles.
    DrawUnlit(unlit_, false);

    // Particles: soft round billboards, fading out as they age.
    unlit_.clear();
    const Vec3 right = camera.transform().right(), up = camera.transform().up();
    for (const ParticleSystem* system : world.particleSystems()) {
        if (!tier_.particles || system->particles().empty() ||
            !culler.Sees(system->bounds(), system->gameObject().layer()))
            continue;
        const Mat4 toWorld = system->simulationToWorld();
        // Local particles grow with their transform, measured by the length of its x axis alone,
        // so uneven scale is not followed. The lower limit keeps the scale above zero.
        const float scale = system->main.simulationSpace == ParticleSystemSimulationSpace::Local
                                ? std::max(glm::length(Vec3(toWorld[0])), 1e-4f)
                                : 1.0f;
        for (const Particle& p : system->particles()) {
            const Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
            const float half = 0.5f * p.size * scale;
            Vec4 color = p.color;
            const float age = p.normalizedAge();
            // Fades slowly at first and then faster: at half its life a particle keeps 75% of its
            // alpha, at the end none.
            color.a *= 1.0f - age * age;
            // The camera's own right and up axes keep the quads parallel to the screen.
            const Vec3 r = right * half, u = up * half;
            quad(c - r - u, c + r - u, c + r + u, c - r + u, color, color);
        }
        stats_.particles += system->particleCount();
    }
    DrawUnlit(unlit_, true);
    glEnable(GL_CULL_FACE);
}

}  // namespace engine::render
