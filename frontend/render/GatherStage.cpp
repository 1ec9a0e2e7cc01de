// The gather stage: what the frame draws, found once. Mesh renderers that have stood still for a while
// are drawn from the still batch (StillBatch.cpp); those that move are streamed in world space, near
// first, or drawn one by one when textured; see-through ones far first. Each moving thing learns here
// whether it casts into the sun's map (not when the map does not reach it, nor when it stands wholly in
// the still station's shadow). The jointed figures are gathered too (Figures.cpp) and placed on a thread
// of their own.
#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "frontend/Renderer.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace render;

void Renderer::Gather(FrameContext& f) {
    singles_.clear();
    opaques_.clear();
    blends_.clear();
    opaque_.Clear();
    blended_.Clear();
    lines_.Clear();
    GatherMeshes(f);
    GatherFigures(f);
    FillStreams(f);
}

StillShade& Renderer::Shade(const FrameContext& f) {
    if (f.stillKey != shadeKey_) {
        shadeKey_ = f.stillKey;
        shade_.Build(f.lightViewProj, sunMaps_.size, still_.station.casters);
    }
    return shade_;
}

void Renderer::GatherMeshes(FrameContext& f) {
    const CameraPose& view = f.view;
    for (MeshRenderer* r : Runtime::Current().registry<MeshRenderer>().all()) {
        if (!r->mesh || !r->material || r->skin) continue;  // a figure's piece is drawn by its skin
        const render::GpuResources::GpuMesh* g = gpu_.MeshFor(r->mesh, false);
        const glm::mat4 model = r->transform().localToWorldMatrix();
        const Material& mat = *r->material;
        const bool textured = !mat.textures().empty() &&
                              (mat.HasTexture(Material::kMainTex) || mat.HasTexture(Material::kDirtMask));
        bool standing = false;
        std::uint64_t placement = 0;
        if (!mat.drawsBlended()) {
            const StillBatch::Tracked& t = still_.Track(r, r->mesh, model, PackColor(mat.color), mat.unlit,
                                                        r->castShadows, !textured, frame_);
            if (t.inBatch) continue;  // the still batch culls its members itself
            standing = t.stillFrames >= kStandFrames;
            placement = t.placement;
        }
        const Sphere bounds = BoundingSphere(g->boundsMin, g->boundsMax, model);
        const glm::vec3& center = bounds.center;
        const float radius = bounds.radius;
        if (!SphereVisible(f.planes, center, radius)) {
            ++stats_.culled;
            continue;
        }
        ++stats_.renderers;
        const float depth = glm::dot(center - view.position, view.forward());
        if (textured) {
            singles_.push_back({r, model, depth, center, radius, false, standing, placement});
        } else if (mat.drawsBlended()) {
            blends_.push_back({r, model, depth, center, radius, false, false, 0});
        } else {
            opaques_.push_back({r, model, depth, center, radius, false, standing, placement});
        }
    }
    // Renderers hidden or gone since last frame leave their batch; those that settled join theirs.
    const int built = still_.Settle(frame_, f.castShadows, f.towardSun, view.position, gpu_);
    stats_.stationRebuilds = still_.stationRebuilds;
    stats_.settledRebuilds = built - still_.stationRebuilds;
    // The still map changes with the sun's view and with the station's batch; the copy of it kept here
    // to tell what stands in its shadow is made again with it, when something moving first asks.
    f.stillKey = Hash(kHashStart, glm::value_ptr(f.lightViewProj), sizeof(glm::mat4));
    f.stillKey = Hash(f.stillKey, &still_.station.generation, sizeof still_.station.generation);
    // Something moving casts into the sun's map only where the map reaches it, and where it stands this
    // far behind the still station's shadow or less (nobody sees a customer's shadow under the shop's
    // roof).
    for (std::vector<DrawItem>* items : {&singles_, &opaques_})
        for (DrawItem& item : *items) {
            const bool cast = item.renderer->castShadows && !item.renderer->material->drawsBlended() &&
                              f.castShadows && SphereVisible(f.sunPlanes, item.center, item.radius) &&
                              !Shade(f).Covers(item.center, item.radius, kShadeMargin);
            stats_.movingCasters += cast ? 1 : 0;
            item.casts = cast;
        }
}

void Renderer::FillStreams(FrameContext& f) {
    // Moving surfaces: near things first, so the depth test spares the shading of what they hide.
    const CameraPose& view = f.view;
    std::sort(opaques_.begin(), opaques_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    // The people are placed by their joints on a thread of their own while the still station is drawn;
    // they are drawn after it (or before the sun's map, when one of them casts into it).
    f.figuresCast = false;
    for (const FigureStream::Item& k : figures_.items)
        f.figuresCast = f.figuresCast || k.casts;
    figures_.eye = view.position;
    figures_.sun = f.towardSun;
    if (figures_.items.empty())
        figures_.Place();  // nothing to place: no thread to wake
    else
        figures_.placing.Start([this] { figures_.Place(); });
    f.figuresReady = false;
    shadowFaces_.clear();
    standingFaces_.clear();
    for (const DrawItem& o : opaques_)
        AppendMesh(opaque_.vertices, opaque_.indices, *o.renderer->mesh, o.model, *o.renderer->material,
                   f.towardSun, &view.position,
                   !o.casts     ? nullptr
                   : o.standing ? &standingFaces_
                                : &shadowFaces_);
    // The sun's maps' faces ride at the end of the same index buffer: those of what stands still, then
    // those of what moves.
    opaqueViewIndices_ = opaque_.indices.size();
    opaque_.indices.insert(opaque_.indices.end(), standingFaces_.begin(), standingFaces_.end());
    opaqueStandingIndices_ = opaque_.indices.size();
    opaque_.indices.insert(opaque_.indices.end(), shadowFaces_.begin(), shadowFaces_.end());
    std::sort(blends_.begin(), blends_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    for (const DrawItem& b : blends_)
        AppendMesh(blended_.vertices, blended_.indices, *b.renderer->mesh, b.model, *b.renderer->material,
                   f.towardSun, nullptr, nullptr);

    GatherLines(f);
    opaque_.Upload();
    blended_.Upload();
    lines_.Upload();
}

// Line strips: flat ribbons turned toward the eye.
void Renderer::GatherLines(const FrameContext& f) {
    const CameraPose& view = f.view;
    for (LineRenderer* line : Runtime::Current().registry<LineRenderer>().all()) {
        // Its points in the world, into room kept from frame to frame.
        std::vector<glm::vec3>& pts = linePoints_;
        pts.clear();
        for (const glm::vec3& p : line->positions())
            pts.push_back(line->useWorldSpace ? p : line->transform().TransformPoint(p));
        if (pts.size() < 2) continue;
        Color tint = line->material ? line->material->color : Color::White();
        const auto base = static_cast<std::uint32_t>(lines_.vertices.size());
        const std::size_t n = pts.size();
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            const glm::vec3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
            const glm::vec3 toEye = view.position - pts[i];
            glm::vec3 side = glm::cross(tangent, toEye);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
            const float w = glm::mix(line->startWidth, line->endWidth, t) * 0.5f;
            const Color c{glm::mix(line->startColor.r, line->endColor.r, t) * tint.r,
                          glm::mix(line->startColor.g, line->endColor.g, t) * tint.g,
                          glm::mix(line->startColor.b, line->endColor.b, t) * tint.b,
                          glm::mix(line->startColor.a, line->endColor.a, t) * tint.a};
            const glm::vec3 normal = glm::length(toEye) > 1e-6f ? glm::normalize(toEye) : glm::vec3(0, 1, 0);
            for (float s : {-1.0f, 1.0f}) {
                Vertex v;
                v.position = pts[i] + side * (w * s);
                v.normal = glm::normalize(normal + glm::vec3(0, 0.6f, 0));
                v.uv = {t, s < 0 ? 0.0f : 1.0f};
                v.color[0] = Byte(c.r);
                v.color[1] = Byte(c.g);
                v.color[2] = Byte(c.b);
                v.color[3] = Byte(c.a);
                lines_.vertices.push_back(v);
            }
            if (i + 1 < n) {
                const auto k = base + static_cast<std::uint32_t>(i * 2);
                lines_.indices.insert(lines_.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
            }
        }
    }
}
