// The still batch: plain-coloured opaque surfaces that have looked the same for a while, kept in one
// vertex buffer in world space, built and uploaded only when one of its members moves, changes or goes
// away, and drawn in as few ranges as the visible members allow. Casters come first in it and the
// ground last, so what stands on the ground hides it from the shading.
#include <algorithm>
#include <utility>
#include <vector>

#include "frontend/Renderer.h"
#include "platform/render/Material.h"

using namespace render;

void Renderer::RebuildStillBatch(const glm::vec3& towardSun, const glm::vec3& eye) {
    struct Member {
        const Tracked* tracked;
        float distance;
    };
    std::vector<Member> members;
    for (auto& [_, t] : tracked_) {
        t.inBatch = t.stillFrames >= kSettleFrames;
        if (t.inBatch) members.push_back({&t, glm::length(glm::vec3(t.model[3]) - eye)});
    }
    // Casters first, nearest to where the player stands now first; then the ground and whatever else
    // casts nothing.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        if (a.tracked->casts != b.tracked->casts) return a.tracked->casts;
        return a.distance < b.distance;
    });
    still_.Clear();
    stillEntries_.clear();
    std::vector<std::uint32_t> shadowFaces;
    Material look;
    for (const Member& m : members) {
        const Tracked& t = *m.tracked;
        look.color = Color{(t.rgba & 0xff) / 255.0f, (t.rgba >> 8 & 0xff) / 255.0f,
                           (t.rgba >> 16 & 0xff) / 255.0f, (t.rgba >> 24 & 0xff) / 255.0f};
        look.unlit = t.unlit;
        BatchEntry e;
        e.first = static_cast<std::uint32_t>(still_.indices.size());
        AppendMesh(still_.vertices, still_.indices, *t.mesh, t.model, look, towardSun, nullptr,
                   t.casts ? &shadowFaces : nullptr);
        e.count = static_cast<std::uint32_t>(still_.indices.size()) - e.first;
        const GpuResources::GpuMesh* g = gpu_.MeshFor(t.mesh, false);
        const Sphere bounds = BoundingSphere(g->boundsMin, g->boundsMax, t.model);
        e.center = bounds.center;
        e.radius = bounds.radius;
        if (e.count > 0) stillEntries_.push_back(e);
    }
    stillPlanes_.clear();
    stillPlanes_.reserve(still_.indices.size() / 3);
    stillSunlit_.clear();
    stillSunlit_.reserve(still_.indices.size() / 3);
    for (std::size_t t = 0; t + 2 < still_.indices.size(); t += 3) {
        const Vertex &a = still_.vertices[still_.indices[t]], &b = still_.vertices[still_.indices[t + 1]],
                     &c = still_.vertices[still_.indices[t + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        stillPlanes_.emplace_back(n, -glm::dot(n, a.position));
        // The sun reaches a face when it reaches any of its corners (smooth normals can differ).
        bool sunlit = false;
        for (const Vertex* v : {&a, &b, &c})
            sunlit = sunlit || glm::dot(v->normal, towardSun) > 0.0f;
        stillSunlit_.push_back(sunlit ? 1 : 0);
    }
    stillCasters_.clear();
    stillCasters_.reserve(shadowFaces.size());
    for (std::uint32_t i : shadowFaces)
        stillCasters_.push_back(still_.vertices[i].position);
    stillTriangles_ = std::move(still_.indices);
    stillShadowIndices_ = shadowFaces.size();
    gl::BindBuffer(GL_ARRAY_BUFFER, still_.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(still_.vertices.size() * sizeof(Vertex)),
                   still_.vertices.data(), GL_STATIC_DRAW);
    still_.vboBytes = still_.vertices.size() * sizeof(Vertex);
    gl::BindVertexArray(stillShadowVao_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, stillShadowIbo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(shadowFaces.size() * sizeof(std::uint32_t)), shadowFaces.data(),
                   GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    still_.Clear();  // on the device now
    stillSun_ = towardSun;
    ++stillGeneration_;
}

void Renderer::CullStillBatch(const glm::mat4& viewProj, const glm::vec3& eye) {
    if (stillVisibleGeneration_ == stillGeneration_ && stillVisibleViewProj_ == viewProj &&
        stillVisibleEye_ == eye)
        return;
    stillVisibleGeneration_ = stillGeneration_;
    stillVisibleViewProj_ = viewProj;
    stillVisibleEye_ = eye;
    const auto planes = FrustumPlanes(viewProj);
    // Faces in the sun first, then those turned from it (drawn without the shadow look-up).
    stillVisible_.clear();
    stillShadeSide_.clear();
    for (const BatchEntry& e : stillEntries_) {
        if (!SphereVisible(planes, e.center, e.radius)) continue;
        for (std::uint32_t i = e.first; i < e.first + e.count; i += 3) {
            const glm::vec4& p = stillPlanes_[i / 3];
            if (glm::dot(glm::vec3(p), eye) + p.w <= 0.0f) continue;
            auto& out = stillSunlit_[i / 3] ? stillVisible_ : stillShadeSide_;
            out.insert(out.end(), {stillTriangles_[i], stillTriangles_[i + 1], stillTriangles_[i + 2]});
        }
    }
    stillVisibleSunlit_ = stillVisible_.size();
    stillVisible_.insert(stillVisible_.end(), stillShadeSide_.begin(), stillShadeSide_.end());
    gl::BindVertexArray(still_.vao);
    Refill(GL_ELEMENT_ARRAY_BUFFER, still_.ibo, still_.iboBytes, stillVisible_.data(),
           stillVisible_.size() * sizeof(std::uint32_t));
    gl::BindVertexArray(0);
}
