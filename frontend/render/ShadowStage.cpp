// The sun's shadow stage. The station stands still most of the time: its shadows are drawn into a map
// of their own (SunMaps::stillMap) again only when the sun's view or the station's batch has changed.
// What else stands still (the small still batch: a car at the end of the road, litter) is drawn over a
// copy of it (SunMaps::standingMap) again only when that changes; what moves and casts is drawn over a
// copy of that (SunMaps::map) only when it has moved. The last of them with anything in it is the one
// looked up.
#include <glm/gtc/type_ptr.hpp>

#include "frontend/Renderer.h"
#include "platform/render/MeshRenderer.h"

using namespace render;

namespace {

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
    // What each map holds: the station's shadow (the sun's view and the station's batch), then what
    // stands still, then what moves.
    const std::uint64_t stillKey = f.stillKey;
    std::uint64_t standingKey = Hash(stillKey, &still_.settled.generation, sizeof still_.settled.generation);
    const bool anyStanding = still_.settled.shadowIndices > 0;
    std::uint64_t movingKey = standingKey;
    bool anyMoving = opaque_.indices.size() > opaqueViewIndices_;
    for (std::size_t i = opaqueViewIndices_; i < opaque_.indices.size(); ++i)
        movingKey = Hash(movingKey, &opaque_.vertices[opaque_.indices[i]].position, sizeof(glm::vec3));
    if (f.figuresCast) {
        anyMoving = anyMoving || figures_.stream.indices.size() > figures_.viewIndices;
        for (std::size_t i = figures_.viewIndices; i < figures_.stream.indices.size(); ++i)
            movingKey = Hash(movingKey, &figures_.stream.vertices[figures_.stream.indices[i]].position,
                             sizeof(glm::vec3));
    }
    for (const DrawItem& s : singles_)
        if (s.casts) {
            anyMoving = true;
            movingKey = Hash(movingKey, glm::value_ptr(s.model), sizeof(glm::mat4));
            const void* mesh = s.renderer->mesh.get();
            movingKey = Hash(movingKey, &mesh, sizeof mesh);
        }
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
        EndSunMap();
    }
    if (!anyMoving) {
        sunMaps_.sampled = standing;
        return;
    }
    sunMaps_.sampled = sunMaps_.map;
    if (movingKey == sunMaps_.key) return;
    sunMaps_.key = movingKey;
    CopyMap(sunMaps_.FramebufferOf(standing), sunMaps_.fbo, size);
    BeginSunMap(f, sunMaps_.fbo, false);
    opaque_.Draw(stats_, static_cast<GLsizei>(opaque_.indices.size() - opaqueViewIndices_),
                 opaqueViewIndices_);
    for (const DrawItem& o : opaques_)
        stats_.castersDrawn += o.casts ? 1 : 0;
    if (f.figuresCast) {
        figures_.stream.Draw(stats_,
                             static_cast<GLsizei>(figures_.stream.indices.size() - figures_.viewIndices),
                             figures_.viewIndices);
        for (const FigureStream::Item& k : figures_.items)
            stats_.castersDrawn += k.casts ? 1 : 0;
    }
    for (const DrawItem& s : singles_) {
        if (!s.casts) continue;
        ++stats_.castersDrawn;
        const GpuResources::GpuMesh* g = gpu_.MeshFor(s.renderer->mesh, true);
        gl::UniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(s.model));
        gl::BindVertexArray(g->vao);
        gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    EndSunMap();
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
