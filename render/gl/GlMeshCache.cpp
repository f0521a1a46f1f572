/*
 * Keeps GPU copies of meshes in step with their CPU data. Get() finds or creates the entry for a
 * mesh id, uploads when the entry is new or its revision differs, and stamps it with the frame;
 * Evict() goes by that stamp. GL objects are made in Upload() and deleted in Release(), so
 * whatever reaches these two needs the GL context current.
 */
#include "render/gl/GlMeshCache.h"

#include "engine/graphics/Mesh.h"

#include <vector>

namespace engine::render {

// This deletes GL objects, so the cache has to go before its context does.
GlMeshCache::~GlMeshCache() {
    for (auto& [id, gl] : meshes_)
        Release(gl);
}

// The reference survives later insertions, as unordered_map does not move its elements, but not
// the Evict() that drops the entry.
const GlMesh& GlMeshCache::Get(const Mesh& mesh, int64_t frame) {
    auto [it, fresh] = meshes_.try_emplace(mesh.id());
    GlMesh& gl = it->second;
    // An entry starts at revision 0, so the comparison alone would miss a new mesh that is itself
    // at 0.
    if (fresh || gl.revision != mesh.revision()) {
        Upload(gl, mesh);
        gl.revision = mesh.revision();
    }
    gl.lastUsed = frame;
    return gl;
}

void GlMeshCache::Evict(int64_t frame, int64_t frames) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // With `frames` at 60, an entry last used in frame 100 stays in frame 160 and goes in 161.
        if (frame - it->second.lastUsed > frames) {
            Release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Upload(GlMesh& gl, const Mesh& mesh) {
    // A changed mesh refills the same objects, so its vao keeps its number.
    if (!gl.vao) {
        glGenVertexArrays(1, &gl.vao);
        glGenBuffers(1, &gl.vertexBuffer);
        glGenBuffers(1, &gl.indexBuffer);
    }
    const size_t count = mesh.vertices.size();
    std::vector<float> data;
    data.reserve(count * 12);
    for (size_t i = 0; i < count; ++i) {
        const Vec3 p = mesh.vertices[i];
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0.0f);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : colors::kWhite;
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // Indices that point past the vertices would read garbage on the GPU: drop those triangles.
    std::vector<uint32_t> indices;
    indices.reserve(mesh.triangles.size());
    // Leftover indices that make no full triangle are ignored: 7 indices give triangles at 0 and
    // 3.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        if (mesh.triangles[t] < count && mesh.triangles[t + 1] < count &&
            mesh.triangles[t + 2] < count)
            indices.insert(indices.end(), mesh.triangles.begin() + static_cast<long>(t),
                           mesh.triangles.begin() + static_cast<long>(t) + 3);

    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while gl.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    // Byte offsets in the 48-byte vertex: position 0, normal 12, uv 24, colour 32. Attributes 3 to
    // 12 are left to the mesh shader's per-instance data.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(13);
    glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    gl.indexCount = static_cast<GLsizei>(indices.size());
}

void GlMeshCache::Release(GlMesh& gl) {
    glDeleteBuffers(1, &gl.vertexBuffer);
    glDeleteBuffers(1, &gl.indexBuffer);
    glDeleteVertexArrays(1, &gl.vao);
    gl = GlMesh{};
}

}  // namespace engine::render
