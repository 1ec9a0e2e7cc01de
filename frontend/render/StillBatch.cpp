// The still batch: plain-coloured opaque surfaces that have looked the same for a while, kept in one
// vertex buffer in world space, built and uploaded only when one of its members moves, changes or goes
// away, and drawn in as few ranges as the visible members allow. Casters come first in it and the
// ground last, so what stands on the ground hides it from the shading.
#include <algorithm>
#include <utility>
#include <vector>

#include "frontend/render/StillBatch.h"

#include "frontend/render/Geometry.h"
#include "frontend/render/GpuResources.h"
#include "platform/render/Material.h"

namespace render {

void StillBatch::Rebuild(const glm::vec3& towardSun, const glm::vec3& eye, GpuResources& gpu) {
    struct Member {
        const Tracked* tracked;
        float distance;
    };
    std::vector<Member> members;
    for (auto& [_, t] : tracked) {
        t.inBatch = t.stillFrames >= kSettleFrames;
        if (t.inBatch) members.push_back({&t, glm::length(glm::vec3(t.model[3]) - eye)});
    }
    // Casters first, nearest to where the player stands now first; then the ground and whatever else
    // casts nothing.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        if (a.tracked->casts != b.tracked->casts) return a.tracked->casts;
        return a.distance < b.distance;
    });
    stream.Clear();
    entries.clear();
    std::vector<std::uint32_t> shadowFaces;
    Material look;
    for (const Member& m : members) {
        const Tracked& t = *m.tracked;
        look.color = Color{(t.rgba & 0xff) / 255.0f, (t.rgba >> 8 & 0xff) / 255.0f,
                           (t.rgba >> 16 & 0xff) / 255.0f, (t.rgba >> 24 & 0xff) / 255.0f};
        look.unlit = t.unlit;
        Entry e;
        e.first = static_cast<std::uint32_t>(stream.indices.size());
        AppendMesh(stream.vertices, stream.indices, *t.mesh, t.model, look, towardSun, nullptr,
                   t.casts ? &shadowFaces : nullptr);
        e.count = static_cast<std::uint32_t>(stream.indices.size()) - e.first;
        const GpuResources::GpuMesh* g = gpu.MeshFor(t.mesh, false);
        const Sphere bounds = BoundingSphere(g->boundsMin, g->boundsMax, t.model);
        e.center = bounds.center;
        e.radius = bounds.radius;
        if (e.count > 0) entries.push_back(e);
    }
    planes.clear();
    planes.reserve(stream.indices.size() / 3);
    sunlit.clear();
    sunlit.reserve(stream.indices.size() / 3);
    for (std::size_t t = 0; t + 2 < stream.indices.size(); t += 3) {
        const Vertex &a = stream.vertices[stream.indices[t]], &b = stream.vertices[stream.indices[t + 1]],
                     &c = stream.vertices[stream.indices[t + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        planes.emplace_back(n, -glm::dot(n, a.position));
        // The sun reaches a face when it reaches any of its corners (smooth normals can differ).
        bool lit = false;
        for (const Vertex* v : {&a, &b, &c})
            lit = lit || glm::dot(v->normal, towardSun) > 0.0f;
        sunlit.push_back(lit ? 1 : 0);
    }
    casters.clear();
    casters.reserve(shadowFaces.size());
    for (std::uint32_t i : shadowFaces)
        casters.push_back(stream.vertices[i].position);
    triangles = std::move(stream.indices);
    shadowIndices = shadowFaces.size();
    gl::BindBuffer(GL_ARRAY_BUFFER, stream.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.vertices.size() * sizeof(Vertex)),
                   stream.vertices.data(), GL_STATIC_DRAW);
    stream.vboBytes = stream.vertices.size() * sizeof(Vertex);
    gl::BindVertexArray(shadowVao);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(shadowFaces.size() * sizeof(std::uint32_t)), shadowFaces.data(),
                   GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    stream.Clear();  // on the device now
    sun = towardSun;
    ++generation;
}

void StillBatch::Cull(const glm::mat4& viewProj, const glm::vec3& eye) {
    if (visibleGeneration == generation && visibleViewProj == viewProj && visibleEye == eye) return;
    visibleGeneration = generation;
    visibleViewProj = viewProj;
    visibleEye = eye;
    const Frustum frustum = FrustumPlanes(viewProj);
    // Faces in the sun first, then those turned from it (drawn without the shadow look-up).
    visible.clear();
    shadeSide.clear();
    for (const Entry& e : entries) {
        if (!SphereVisible(frustum, e.center, e.radius)) continue;
        for (std::uint32_t i = e.first; i < e.first + e.count; i += 3) {
            const glm::vec4& p = planes[i / 3];
            if (glm::dot(glm::vec3(p), eye) + p.w <= 0.0f) continue;
            auto& out = sunlit[i / 3] ? visible : shadeSide;
            out.insert(out.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
        }
    }
    visibleSunlit = visible.size();
    visible.insert(visible.end(), shadeSide.begin(), shadeSide.end());
    gl::BindVertexArray(stream.vao);
    Refill(GL_ELEMENT_ARRAY_BUFFER, stream.ibo, stream.iboBytes, visible.data(),
           visible.size() * sizeof(std::uint32_t));
    gl::BindVertexArray(0);
}

void StillBatch::Create() {
    stream.Create();
    // The casters' faces never change between rebuilds: a buffer and a vertex array of their own over
    // the same vertices.
    gl::GenVertexArrays(1, &shadowVao);
    gl::GenBuffers(1, &shadowIbo);
    gl::BindVertexArray(shadowVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, stream.vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowIbo);
    SetupVertexLayout();
    gl::BindVertexArray(0);
}

void StillBatch::Destroy() {
    stream.Destroy();
    gl::DeleteVertexArrays(1, &shadowVao);
    gl::DeleteBuffers(1, &shadowIbo);
    tracked.clear();
    entries.clear();
    triangles.clear();
    planes.clear();
    visible.clear();
    shadowIndices = 0;
    visibleGeneration = ~0ull;
}

}  // namespace render
