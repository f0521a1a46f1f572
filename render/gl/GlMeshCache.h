#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace engine {
class Mesh;
}

namespace engine::render {

// A mesh's vertices and indices on the GPU. Vertex layout: position, normal, uv, colour (12 floats;
// the colour at attribute 13, white where the mesh has none).
struct GlMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    uint64_t revision = 0;
    int64_t lastUsed = 0;
};

// Uploads meshes on first use and again when they change, keyed by the mesh's run-unique id;
// meshes not drawn for a while are released.
class GlMeshCache {
  public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    const GlMesh& Get(const Mesh& mesh, int64_t frame);
    // Frees what was last drawn more than `frames` frames before `frame`.
    void Evict(int64_t frame, int64_t frames);
    size_t size() const { return meshes_.size(); }

  private:
    static void Upload(GlMesh& gl, const Mesh& mesh);
    static void Release(GlMesh& gl);
    std::unordered_map<uint64_t, GlMesh> meshes_;
};

}  // namespace engine::render
