#pragma once
// The still batches: plain-coloured opaque surfaces that have looked the same for kSettleFrames frames,
// kept in vertex buffers in world space, each built and uploaded only when one of its members moves,
// changes or goes away, and drawn in as few ranges as the visible members allow, faces in the sun first.
// Their casters' faces have index buffers of their own for the sun's map, and the station's corners are
// kept on this side for the CPU copy of the still shadow (StillShade.h).
//
// There are two (StillSurfaces): the station's, of the surfaces that came with their scene and have not
// changed since they joined it (tens of thousands of corners, built once a scene), and a small one of
// everything else that stands still for a while: what was spawned (a car at the end of the road, one
// parked at the bay, a piece of litter), shown again after it was hidden, or moved once its scene had
// settled (a door). Such things come and go every few seconds; building the station's batch again each
// time they do cost a frame three times its length. A surface that moves or changes after its scene's
// first kSettleFrames settles into the small one from then on. The gather stage tracks the renderers
// (StillSurfaces::Track) and settles the batches once a frame (StillSurfaces::Settle); the opaque stage Culls
// and draws each.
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
    static constexpr int kSettleFrames = 20;  // frames a surface must look the same to join a batch

    // What the batches know of one opaque renderer: what it drew last frame and how long that has stayed
    // the same.
    struct Tracked {
        MeshRef mesh;  // held, so the address cannot come back as another mesh
        glm::mat4 model{1.0f};
        std::uint32_t rgba = 0;
        bool unlit = false;
        bool casts = true;
        int stillFrames = 0;
        bool inBatch = false;    // drawn from a batch now,
        bool station = false;    // ... the station's
        bool withScene = false;  // came with its scene, and has not changed since the scene settled
        bool batches = true;     // plain-coloured: may join a batch (a textured one is only watched)
        long long seen = 0;
        long long arrived = 0;        // the frame it was first seen in
        std::uint64_t placement = 0;  // a number of its own for each time it changed
    };
    // A member of the batch: its bounds and where its triangles sit in the batch's indices.
    struct Entry {
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        std::uint32_t first = 0, count = 0;
    };

    void Create();
    void Destroy();
    // Builds the batch again from `members`, seen from `eye`.
    void Rebuild(const std::vector<const Tracked*>& members, const glm::vec3& towardSun, const glm::vec3& eye,
                 GpuResources& gpu);
    // The faces of the batch that can be seen from `eye`, uploaded when the view has changed.
    void Cull(const glm::mat4& viewProj, const glm::vec3& eye);

    Stream stream;  // the vertices; the indices are this frame's faces
    std::vector<Entry> entries;
    std::vector<std::uint32_t> triangles;  // every face of the batch, member by member
    std::vector<glm::vec4> planes;         // each face's plane (outward normal, offset)
    std::vector<std::uint8_t> sunlit;      // whether the sun reaches each face
    std::vector<glm::vec3> casters;        // the corners of the faces it draws into the sun's map
    std::vector<std::uint32_t> visible;    // this frame's faces: visible members, facing the eye,
    std::size_t visibleSunlit = 0;         // ... those in the sun first
    std::vector<std::uint32_t> shadeSide;
    GLuint shadowVao = 0, shadowIbo = 0;  // the casters' faces, over the same vertices
    std::size_t shadowIndices = 0, shadowIboBytes = 0;
    std::uint64_t visibleGeneration = ~0ull;
    glm::mat4 visibleViewProj{0.0f};
    glm::vec3 visibleEye{0.0f};
    std::uint64_t generation = 0;  // one more at every rebuild
    glm::vec3 sun{0.0f};           // the way to the sun it was built for

private:
    struct Member {
        const Tracked* tracked;
        float distance;
    };
    std::vector<Member> members_;  // kept between rebuilds, so a rebuild that fits allocates nothing
    std::vector<std::uint32_t> shadowFaces_;
};

// The two still batches and what they know of every plain opaque renderer.
class StillSurfaces {
public:
    // Called for each opaque renderer every frame, with what it draws; `batches` when it is
    // plain-coloured and may join a batch. What the batches know of it now: `inBatch` when one of them
    // draws it this frame, `stillFrames` how long it has looked the same (up to kSettleFrames).
    const StillBatch::Tracked& Track(const void* renderer, const MeshRef& mesh, const glm::mat4& model,
                                     std::uint32_t rgba, bool unlit, bool casts, bool batches,
                                     long long frame);
    // After every renderer of the frame was tracked: lets those not seen this frame go, tells whether
    // this frame's arrivals came with a scene (at least as many as were there before), and builds again
    // the batches whose members changed, and with `sunLights` those built for another way to the sun.
    // How many were built.
    int Settle(long long frame, bool sunLights, const glm::vec3& towardSun, const glm::vec3& eye,
               GpuResources& gpu);
    void Create();
    void Destroy();

    StillBatch station, settled;
    int stationRebuilds = 0;  // the station's batch built again in the last Settle (0 or 1)

private:
    std::unordered_map<const void*, StillBatch::Tracked> tracked_;  // by renderer
    std::vector<const StillBatch::Tracked*> members_;
    std::size_t arrivals_ = 0;
    std::uint64_t placements_ = 0;
    bool stationDirty_ = false, settledDirty_ = false;
};

}  // namespace render
