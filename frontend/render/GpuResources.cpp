/*
 * Keeps device-side copies of CPU meshes and textures, made on demand and held in two maps that
 * watch their sources through weak pointers. MeshFor and TextureFor find or create an entry and
 * upload what is needed, while CollectExpired drops entries whose source has died. Create fills in
 * the shared solid textures and the quad, and Destroy deletes the GL names. All but the plain
 * look-ups issue GL calls, so the context must be current.
 */
#include "frontend/render/GpuResources.h"

#include <algorithm>

#include "frontend/render/Geometry.h"
#include "frontend/render/Stream.h"

namespace render {

namespace {

GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    const std::uint8_t px[4] = {r, g, b, a};
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, so without this the
    // texture would be incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

}  // namespace

void GpuResources::Create() {
    white_ = SolidTexture(255, 255, 255, 255);
    black_ = SolidTexture(0, 0, 0, 255);
    quad_ = Mesh::Quad();
}

void GpuResources::Destroy() {
    for (auto& [_, m] : meshes_) {
        // Entries made only for their bounds still hold zero names here, which GL's delete calls
        // silently ignore.
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [_, t] : textures_)
        gl::DeleteTextures(1, &t.texture);
    textures_.clear();
    gl::DeleteTextures(1, &white_);
    gl::DeleteTextures(1, &black_);
    white_ = black_ = 0;
}

// Bounds are computed once, when the entry is made, and buffers are filled once, on the first call
// with `upload`. The pointer returned leads into the map: it survives later insertions but not the
// erasing of its entry, here or in CollectExpired.
GpuResources::GpuMesh* GpuResources::MeshFor(const MeshRef& mesh, bool upload) {
    auto it = meshes_.find(mesh.get());
    // Entries are keyed by raw address and don't keep the mesh alive, so a new mesh may land on a
    // dead one's key. An expired source locks to null, which also differs from `mesh`, so stale
    // bounds and buffers are dropped before use.
    if (it != meshes_.end() && it->second.source.lock() != mesh) {
        // The address belongs to a new mesh now.
        gl::DeleteVertexArrays(1, &it->second.vao);
        gl::DeleteBuffers(1, &it->second.vbo);
        gl::DeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it == meshes_.end()) {
        GpuMesh fresh;
        fresh.source = mesh;
        mesh->Bounds(fresh.boundsMin, fresh.boundsMax);
        it = meshes_.emplace(mesh.get(), fresh).first;
    }
    GpuMesh& g = it->second;
    // Meshes drawn through the shared streams never need buffers of their own.
    if (!upload || g.vao != 0) return &g;
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
    std::vector<Vertex> vertices(mesh->positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh->positions[i];
        vertices[i].normal = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        vertices[i].uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
        std::fill(std::begin(vertices[i].color), std::end(vertices[i].color), std::uint8_t{255});
    }
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is recorded in the bound vertex array, so this must come after
    // binding `g.vao` and before unbinding it.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    SetupVertexLayout();
    // Individually drawn meshes take their colour from the material (a constant attribute of white).
    gl::DisableVertexAttribArray(3);
    gl::BindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return &g;
}

// The texture is left bound only when an upload happened, so callers can't count on the binding.
GLuint GpuResources::TextureFor(const TextureRef& texture) {
    if (!texture) return 0;
    GpuTexture& g = textures_[texture->id()];
    if (g.texture == 0) {
        gl::GenTextures(1, &g.texture);
        g.source = texture;
        g.version = 0;
    }
    // Version 0 marks an entry with nothing uploaded yet, so a source must report another version
    // for its first upload to happen.
    if (g.version != texture->version()) {
        gl::BindTexture(GL_TEXTURE_2D, g.texture);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool first = g.version == 0;
        // The first upload sends every pixel; later ones only the rectangle written since the last.
        const Texture2D::Region all{0, 0, texture->width(), texture->height()};
        const Texture2D::Region region = first ? all : texture->TakeChanged();
        // The full upload already covers the pending rectangle, so it is taken and discarded
        // rather than sent again next time.
        if (first) texture->TakeChanged();
        if (!region.empty()) {
            texture->CopyBytes(region, uploadBytes_);
            if (first)
                gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                               GL_UNSIGNED_BYTE, uploadBytes_.data());
            else
                gl::TexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.width, region.height, GL_RGBA,
                                  GL_UNSIGNED_BYTE, uploadBytes_.data());
        }
        // Wrap and filter reach the device only when the version has moved, even if the changed
        // rectangle is empty.
        const GLint wrap = texture->wrapMode == Texture2D::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        const GLint filter = texture->filterMode == Texture2D::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        g.version = texture->version();
    }
    return g.texture;
}

void GpuResources::CollectExpired() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteVertexArrays(1, &it->second.vao);
            gl::DeleteBuffers(1, &it->second.vbo);
            gl::DeleteBuffers(1, &it->second.ibo);
            // Erasing returns the next entry, so the iterator advances only in the other branch.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
