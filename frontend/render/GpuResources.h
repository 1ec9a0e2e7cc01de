#pragma once
// The device's copies of the CPU meshes and textures the world draws one at a time (textured surfaces,
// sprites), and the few textures every frame binds: looked up by the source's address or id, uploaded on
// first use and again when a texture's pixels change, and let go once the source has gone. Owned by the
// renderer; needs the GL context current.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Gl.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace render {

class GpuResources {
public:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };

    void Create();
    void Destroy();
    // A mesh's bounds, and with `upload` buffers of its own (meshes drawn through the shared streams
    // never need them).
    GpuMesh* MeshFor(const MeshRef& mesh, bool upload);
    // The device texture of a CPU texture, uploaded now if its pixels changed since (0 for none).
    GLuint TextureFor(const TextureRef& texture);
    // Lets go of the copies whose sources have gone.
    void CollectExpired();

    GLuint white() const { return white_; }
    GLuint black() const { return black_; }
    const MeshRef& quad() const { return quad_; }

private:
    struct GpuTexture {
        std::weak_ptr<Texture2D> source;
        GLuint texture = 0;
        std::uint64_t version = 0;
    };
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::vector<std::uint8_t> uploadBytes_;  // kept between uploads, so scrubbing allocates nothing
    GLuint white_ = 0, black_ = 0;
    MeshRef quad_;
};

}  // namespace render
