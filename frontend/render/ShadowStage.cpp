// The sun's shadow stage. The station stands still most of the time: its shadows are drawn into a map
// of their own (SunMaps::stillMap) again only when the sun's view or the station's batch has changed.
// What else stands still (the small still batch: litter, a parked car; and whatever has stood still for
// a few frames: a car's textured body at the end of the road, a customer at the counter) is drawn over a
// copy of it (SunMaps::standingMap) again only when one of those changes; what moves and casts is drawn
// over a copy of that (SunMaps::map) in each frame something of it moved, each caster once. The last of
// them with anything in it is the one looked up.
#include <glm/gtc/type_ptr.hpp>

#include "frontend/Renderer.h"
#include "platform/render/MeshRenderer.h"

using namespace render;

namespace {

// The finaliser of splitmix64: every bit of the result depends on every bit of `x`.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Copies the whole of one map's depth into another.
void CopyMap(GLuint fromFbo, GLuint toFbo, int size) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fromFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, toFbo);
    gl::BlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// A still batch's casters, drawn with the depth program in use.
void DrawCasters(const StillBatch& batch, RenderStats& stats) {
    if (batch.shadowIndices == 0) return;
    gl::BindVertexArray(batch.shadowVao);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.shadowIndices), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

}  // namespace

void Renderer::Shadow(FrameContext& f) {
    if (!f.castShadows) return;
    if (f.figuresCast) AwaitFigures(f);
    const int size = sunMaps_.size;
    // What each map holds: the station's shadow (the sun's view and the station's batch); what stands
    // still (the small batch, and each caster that stands, by what it is and where), in any order; what
    // moves, likewise.
    // Each caster's part well mixed, so that two parts that change by a little (the next placement)
    // cannot cancel out in the sum.
    auto caster = [](const void* who, std::uint64_t placement) {
        return Mix(Mix(reinterpret_cast<std::uintptr_t>(who)) ^ placement);
    };
    std::uint64_t standingSum = 0, movingSum = 0;
    int standingCasters = 0, movingCasters = 0;
    auto add = [&](bool standing, const void* who, std::uint64_t placement) {
        (standing ? standingSum : movingSum) += caster(who, placement);
        ++(standing ? standingCasters : movingCasters);
    };
    for (const std::vector<DrawItem>* items : {&opaques_, &singles_})
        for (const DrawItem& o : *items)
            if (o.casts) add(o.standing, o.renderer, o.placement);
    if (f.figuresCast)
        for (const FigureStream::Item& k : figures_.items)
            if (k.casts) add(k.standing, k.look, k.placement);
    const std::uint64_t stillKey = f.stillKey;
    std::uint64_t standingKey = Hash(stillKey, &still_.settled.generation, sizeof still_.settled.generation);
    standingKey = Hash(standingKey, &standingSum, sizeof standingSum);
    const std::uint64_t movingKey = Hash(standingKey, &movingSum, sizeof movingSum);
    const bool anyStanding = still_.settled.shadowIndices > 0 || standingCasters > 0;

    if (stillKey != sunMaps_.stillKey) {
        sunMaps_.stillKey = stillKey;
        sunMaps_.standingKey = sunMaps_.key = 0;
        BeginSunMap(f, sunMaps_.stillFbo, true);
        DrawCasters(still_.station, stats_);
        EndSunMap();
    }
    const GLuint standing = anyStanding ? sunMaps_.standingMap : sunMaps_.stillMap;
    if (anyStanding && standingKey != sunMaps_.standingKey) {
        sunMaps_.standingKey = standingKey;
        sunMaps_.key = 0;
        CopyMap(sunMaps_.stillFbo, sunMaps_.standingFbo, size);
        BeginSunMap(f, sunMaps_.standingFbo, false);
        DrawCasters(still_.settled, stats_);
        DrawMovingCasters(f, true);
        stats_.castersDrawn += standingCasters;
        EndSunMap();
    }
    if (movingCasters == 0) {
        sunMaps_.sampled = standing;
        return;
    }
    sunMaps_.sampled = sunMaps_.map;
    if (movingKey == sunMaps_.key) return;
    sunMaps_.key = movingKey;
    CopyMap(sunMaps_.FramebufferOf(standing), sunMaps_.fbo, size);
    BeginSunMap(f, sunMaps_.fbo, false);
    DrawMovingCasters(f, false);
    stats_.castersDrawn += movingCasters;
    EndSunMap();
}

// The casters gathered this frame that stand still, or those that move, into the sun's map being drawn.
void Renderer::DrawMovingCasters(const FrameContext& f, bool standing) {
    const std::size_t opaqueFirst = standing ? opaqueViewIndices_ : opaqueStandingIndices_;
    const std::size_t opaqueEnd = standing ? opaqueStandingIndices_ : opaque_.indices.size();
    opaque_.Draw(stats_, static_cast<GLsizei>(opaqueEnd - opaqueFirst), opaqueFirst);
    if (f.figuresCast) {
        const std::size_t first = standing ? figures_.viewIndices : figures_.standingIndices;
        const std::size_t end = standing ? figures_.standingIndices : figures_.stream.indices.size();
        figures_.stream.Draw(stats_, static_cast<GLsizei>(end - first), first);
    }
    for (const DrawItem& s : singles_) {
        if (!s.casts || s.standing != standing) continue;
        const GpuResources::GpuMesh* g = gpu_.MeshFor(s.renderer->mesh, true);
        gl::UniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(s.model));
        gl::BindVertexArray(g->vao);
        gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    const glm::mat4 identity(1.0f);
    gl::UniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
}

void Renderer::BeginSunMap(const FrameContext& f, GLuint fbo, bool clear) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::Viewport(0, 0, sunMaps_.size, sunMaps_.size);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    if (clear) gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 2.0f);
    gl::UseProgram(depth_.id);
    const glm::mat4 identity(1.0f);
    gl::UniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    gl::UniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
}

void Renderer::EndSunMap() {
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}
