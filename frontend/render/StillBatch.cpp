// The still batches: plain-coloured opaque surfaces that have looked the same for a while, kept in
// vertex buffers in world space, each built and uploaded only when one of its members moves, changes or
// goes away, and drawn in as few ranges as the visible members allow. Casters come first in a batch and
// the ground last, so what stands on the ground hides it from the shading.
#include <algorithm>
#include <utility>
#include <vector>

#include "frontend/render/StillBatch.h"

#include "frontend/render/Geometry.h"
#include "frontend/render/GpuResources.h"
#include "platform/render/Material.h"

namespace render {

void StillBatch::Rebuild(const std::vector<const Tracked*>& members, const glm::vec3& towardSun,
                         const glm::vec3& eye, GpuResources& gpu) {
    members_.clear();
    for (const Tracked* t : members)
        members_.push_back({t, glm::length(glm::vec3(t->model[3]) - eye)});
    // Casters first, nearest to where the player stands now first; then the ground and whatever else
    // casts nothing.
    std::sort(members_.begin(), members_.end(), [](const Member& a, const Member& b) {
        if (a.tracked->casts != b.tracked->casts) return a.tracked->casts;
        return a.distance < b.distance;
    });
    stream.Clear();
    entries.clear();
    shadowFaces_.clear();
    Material look;
    for (const Member& m : members_) {
        const Tracked& t = *m.tracked;
        look.color = Color{(t.rgba & 0xff) / 255.0f, (t.rgba >> 8 & 0xff) / 255.0f,
                           (t.rgba >> 16 & 0xff) / 255.0f, (t.rgba >> 24 & 0xff) / 255.0f};
        look.unlit = t.unlit;
        Entry e;
        e.first = static_cast<std::uint32_t>(stream.indices.size());
        AppendMesh(stream.vertices, stream.indices, *t.mesh, t.model, look, towardSun, nullptr,
                   t.casts ? &shadowFaces_ : nullptr);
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
    casters.reserve(shadowFaces_.size());
    for (std::uint32_t i : shadowFaces_)
        casters.push_back(stream.vertices[i].position);
    // Swapped, not moved, so both keep their room for the next rebuild.
    triangles.swap(stream.indices);
    shadowIndices = shadowFaces_.size();
    gl::BindVertexArray(stream.vao);
    Refill(GL_ARRAY_BUFFER, stream.vbo, stream.vboBytes, stream.vertices.data(),
           stream.vertices.size() * sizeof(Vertex));
    gl::BindVertexArray(shadowVao);
    Refill(GL_ELEMENT_ARRAY_BUFFER, shadowIbo, shadowIboBytes, shadowFaces_.data(),
           shadowFaces_.size() * sizeof(std::uint32_t));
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
    shadowIboBytes = 0;
}

void StillBatch::Destroy() {
    stream.Destroy();
    gl::DeleteVertexArrays(1, &shadowVao);
    gl::DeleteBuffers(1, &shadowIbo);
    entries.clear();
    triangles.clear();
    planes.clear();
    visible.clear();
    casters.clear();
    shadowIndices = shadowIboBytes = 0;
    visibleGeneration = ~0ull;
}

const StillBatch::Tracked& StillSurfaces::Track(const void* renderer, const MeshRef& mesh,
                                                const glm::mat4& model, std::uint32_t rgba, bool unlit,
                                                bool casts, bool batches, long long frame) {
    const auto [it, added] = tracked_.try_emplace(renderer);
    StillBatch::Tracked& t = it->second;
    if (added) {
        t.arrived = frame;
        ++arrivals_;
    }
    if (added || t.mesh != mesh || t.model != model || t.rgba != rgba || t.unlit != unlit ||
        t.casts != casts || t.batches != batches) {
        if (t.inBatch) (t.station ? stationDirty_ : settledDirty_) = true;
        // What moves or changes once its scene has settled (a door swinging open, a crate carried) will
        // do so again: from now on it settles into the small batch.
        if (!added && frame - t.arrived > StillBatch::kSettleFrames) t.withScene = false;
        t.mesh = mesh;
        t.model = model;
        t.rgba = rgba;
        t.unlit = unlit;
        t.casts = casts;
        t.batches = batches;
        t.stillFrames = 0;
        t.inBatch = t.station = false;
        t.placement = ++placements_;
    } else if (t.stillFrames < StillBatch::kSettleFrames && ++t.stillFrames == StillBatch::kSettleFrames &&
               t.batches) {
        t.inBatch = true;
        t.station = t.withScene;
        (t.station ? stationDirty_ : settledDirty_) = true;
    }
    t.seen = frame;
    return t;
}

int StillSurfaces::Settle(long long frame, bool sunLights, const glm::vec3& towardSun, const glm::vec3& eye,
                          GpuResources& gpu) {
    // Renderers hidden or gone since last frame leave their batch.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (it->second.seen != frame) {
            if (it->second.inBatch) (it->second.station ? stationDirty_ : settledDirty_) = true;
            it = tracked_.erase(it);
        } else {
            ++it;
        }
    }
    // A scene arrives all at once: at least as many surfaces as were there before. What arrives with it
    // may join the station's batch; what comes later (a spawned car, litter, something shown again)
    // never does.
    if (arrivals_ > 0 && 2 * arrivals_ >= tracked_.size())
        for (auto& [_, t] : tracked_)
            t.withScene = t.withScene || t.arrived == frame;
    arrivals_ = 0;
    // Which faces the sun reaches is built in: a sun that has moved since builds both again.
    stationDirty_ = stationDirty_ || (sunLights && station.sun != towardSun);
    settledDirty_ = settledDirty_ || (sunLights && settled.sun != towardSun);
    stationRebuilds = 0;
    int built = 0;
    for (StillBatch* batch : {&station, &settled}) {
        const bool isStation = batch == &station;
        bool& dirty = isStation ? stationDirty_ : settledDirty_;
        if (!dirty) continue;
        dirty = false;
        members_.clear();
        for (const auto& [_, t] : tracked_)
            if (t.inBatch && t.station == isStation) members_.push_back(&t);
        batch->Rebuild(members_, towardSun, eye, gpu);
        ++built;
        stationRebuilds += isStation ? 1 : 0;
    }
    return built;
}

void StillSurfaces::Create() {
    station.Create();
    settled.Create();
}

void StillSurfaces::Destroy() {
    station.Destroy();
    settled.Destroy();
    tracked_.clear();
    arrivals_ = 0;
    stationDirty_ = settledDirty_ = false;
}

}  // namespace render
