#pragma once
// The still batch: plain-coloured opaque surfaces that have looked the same for kSettleFrames frames,
// kept in one vertex buffer in world space, built and uploaded only when one of its members moves,
// changes or goes away, and drawn in as few ranges as the visible members allow, faces in the sun first.
// Its casters' faces have an index buffer of their own for the sun's map, and their corners are kept on
// this side for the CPU copy of the still shadow (StillShade.h). The gather stage tracks the renderers
// (`tracked`) and says when to Rebuild; the opaque stage Culls and draws. Owned by the renderer.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Gl.h"
#include "frontend/render/Stream.h"
#include "platform/render/Mesh.h"

namespace render {

class GpuResources;

class StillBatch {
public:
    static constexpr int kSettleFrames = 20;  // frames a surface must look the same to join the batch

    // What the batch knows of one opaque renderer: what it drew last frame and how long that has stayed
    // the same.
    struct Tracked {
        MeshRef mesh;  // held, so the address cannot come back as another mesh
        glm::mat4 model{1.0f};
        std::uint32_t rgba = 0;
        bool unlit = false;
        bool casts = true;
        int stillFrames = 0;
        bool inBatch = false;
        long long seen = 0;
    };
    // A member of the batch: its bounds and where its triangles sit in the batch's indices.
    struct Entry {
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        std::uint32_t first = 0, count = 0;
    };

    void Create();
    void Destroy();
    // Builds the batch again from the tracked renderers that have settled, seen from `eye`.
    void Rebuild(const glm::vec3& towardSun, const glm::vec3& eye, GpuResources& gpu);
    // The faces of the batch that can be seen from `eye`, uploaded when the view has changed.
    void Cull(const glm::mat4& viewProj, const glm::vec3& eye);

    std::unordered_map<const void*, Tracked> tracked;  // by renderer
    Stream stream;                                     // the vertices; the indices are this frame's faces
    std::vector<Entry> entries;
    std::vector<std::uint32_t> triangles;  // every face of the batch, member by member
    std::vector<glm::vec4> planes;         // each face's plane (outward normal, offset)
    std::vector<std::uint8_t> sunlit;      // whether the sun reaches each face
    std::vector<glm::vec3> casters;        // the corners of the faces it draws into the sun's map
    std::vector<std::uint32_t> visible;    // this frame's faces: visible members, facing the eye,
    std::size_t visibleSunlit = 0;         // ... those in the sun first
    std::vector<std::uint32_t> shadeSide;
    GLuint shadowVao = 0, shadowIbo = 0;  // the casters' faces, over the same vertices
    std::size_t shadowIndices = 0;
    std::uint64_t visibleGeneration = ~0ull;
    glm::mat4 visibleViewProj{0.0f};
    glm::vec3 visibleEye{0.0f};
    std::uint64_t generation = 0;  // one more at every rebuild
    glm::vec3 sun{0.0f};           // the way to the sun it was built for
};

}  // namespace render
