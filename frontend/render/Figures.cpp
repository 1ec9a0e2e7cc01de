// The jointed figures (RigidSkin.h: the customers): each built again only when a piece was shown or
// hidden, made ready to be drawn flat-shaded, culled, and placed by their joints into a stream of their
// own on the placing thread while the still station is drawn.
#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "frontend/Renderer.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

using namespace render;

// One version of a figure made ready to be drawn flat-shaded: the corners at one place on one joint
// become one vertex, and every face's last corner (the one GL takes flat values from) carries the face's
// normal and colour. Faces in one plane with one colour speak through one corner; any other face gets a
// corner of its own, or a copy of one when all of its corners speak for other faces already. A faceted
// figure then sends less than a third of the vertices it would with three corners of its own a face.
void Renderer::FlatLook(const RigidSkin::Lod& lod, Renderer::SkinLook& out) {
    out = {};
    struct Corner {
        std::uint8_t joint;
        glm::vec3 at;
        bool operator==(const Corner& o) const { return joint == o.joint && at == o.at; }
    };
    struct CornerHash {
        std::size_t operator()(const Corner& c) const {
            return static_cast<std::size_t>(Hash(c.joint, &c.at, sizeof c.at));
        }
    };
    std::unordered_map<Corner, std::uint32_t, CornerHash> welded;
    std::vector<std::uint32_t> remap(lod.positions.size());
    for (std::size_t i = 0; i < lod.positions.size(); ++i) {
        const auto [it, added] = welded.emplace(Corner{lod.jointOf[i], lod.positions[i]},
                                                static_cast<std::uint32_t>(out.positions.size()));
        if (added) {
            out.positions.push_back(lod.positions[i]);
            out.jointOf.push_back(lod.jointOf[i]);
            out.normals.push_back(lod.normals[i]);
            const Color& c = lod.colours[i];
            out.rgba.push_back({Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
        }
        remap[i] = it->second;
    }
    std::vector<std::uint8_t> speaks(out.positions.size(), 0);
    for (std::size_t t = 0; t + 2 < lod.indices.size(); t += 3) {
        const std::uint32_t s0 = lod.indices[t], s1 = lod.indices[t + 1], s2 = lod.indices[t + 2];
        std::uint32_t a = remap[s0], b = remap[s1], c = remap[s2];
        const glm::vec3 sum = lod.normals[s0] + lod.normals[s1] + lod.normals[s2];
        const glm::vec3 n =
            glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
        const glm::vec3 normal = glm::length(sum) > 1e-6f  ? glm::normalize(sum)
                                 : glm::length(n) > 1e-12f ? glm::normalize(n)
                                                           : glm::vec3(0, 1, 0);
        const Color& colour = lod.colours[s0];
        const std::array<std::uint8_t, 4> rgba = {Byte(colour.r), Byte(colour.g), Byte(colour.b),
                                                  Byte(colour.a)};
        // A corner already speaking for a face in the same plane with the same colour (the other half
        // of a box's side, a cap's fan) says the same for this one; otherwise one that speaks for no
        // face yet; otherwise a copy. Turning the corners round keeps the winding.
        auto saysTheSame = [&](std::uint32_t v) {
            return speaks[v] && out.rgba[v] == rgba &&
                   glm::all(glm::lessThan(glm::abs(out.normals[v] - normal), glm::vec3(1e-6f)));
        };
        if (!saysTheSame(c)) {
            if (saysTheSame(a)) {
                std::tie(a, b, c) = std::make_tuple(b, c, a);
            } else if (saysTheSame(b)) {
                std::tie(a, b, c) = std::make_tuple(c, a, b);
            } else if (speaks[c]) {
                if (!speaks[a]) {
                    std::tie(a, b, c) = std::make_tuple(b, c, a);
                } else if (!speaks[b]) {
                    std::tie(a, b, c) = std::make_tuple(c, a, b);
                } else {
                    out.positions.push_back(out.positions[c]);
                    out.jointOf.push_back(out.jointOf[c]);
                    out.normals.emplace_back(0.0f);
                    out.rgba.push_back(out.rgba[c]);
                    speaks.push_back(0);
                    c = static_cast<std::uint32_t>(out.positions.size() - 1);
                }
            }
        }
        speaks[c] = 1;
        out.normals[c] = normal;
        out.rgba[c] = rgba;
        out.indices.insert(out.indices.end(), {a, b, c});
        out.planes.emplace_back(n, -glm::dot(n, out.positions[a]));
    }
}

void Renderer::GatherFigures(FrameContext& f) {
    const CameraPose& view = f.view;
    figures_.items.clear();
    figures_.joints.clear();
    for (RigidSkin* skin : Runtime::Current().registry<RigidSkin>().all()) {
        const std::uint64_t key = static_cast<std::uint64_t>(skin->SlotIndex()) << 32 | skin->Generation();
        FigureStream::SkinCache& cache = figures_.skins[key];
        cache.seen = frame_;
        if (cache.version != skin->version()) {
            cache.version = skin->version();
            skin->Build(cache.built);
            FlatLook(cache.built.full, cache.full);
            FlatLook(cache.built.coarse, cache.coarse);
        }
        const RigidSkin::Built& b = cache.built;
        if (cache.full.indices.empty()) continue;
        // The figure as it stands now: the box round its joints' reach, and a sphere round that.
        const glm::mat4& root = skin->transform().localToWorldMatrix();
        const std::size_t firstJoint = figures_.joints.size();
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (std::size_t i = 0; i < skin->joints.size(); ++i) {
            const Transform* t = skin->joints[i].get();
            const glm::mat4& m = figures_.joints.emplace_back(t ? t->localToWorldMatrix() : root);
            const float reach = i < b.reach.size() ? b.reach[i] : 0.0f;
            if (reach <= 0.0f) continue;
            const float scale = std::max(
                {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
            const glm::vec3 at(m[3]);
            lo = glm::min(lo, at - glm::vec3(reach * scale));
            hi = glm::max(hi, at + glm::vec3(reach * scale));
        }
        const Sphere bounds = lo.x <= hi.x ? Sphere{(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f}
                                           : BoundingSphere(b.centre - glm::vec3(b.radius),
                                                            b.centre + glm::vec3(b.radius), root);
        if (!SphereVisible(f.planes, bounds.center, bounds.radius)) {
            figures_.joints.resize(firstJoint);
            ++stats_.culled;
            continue;
        }
        ++stats_.renderers;
        const bool coarse = !cache.coarse.indices.empty() &&
                            glm::length(bounds.center - view.position) > skin->coarseDistance;
        // Wholly in the still station's shadow, by more than the shadow look-up's own allowance: the sun
        // reaches none of it, so it is drawn without the sun and casts nothing new.
        // Asked again only once the figure has left the larger sphere last asked about (a sphere inside
        // it lies at least as far behind the shadow), or when the still station's shadow changed.
        float behind = -1.0f;
        if (f.castShadows) {
            constexpr float kShadePad = 0.15f;
            if (cache.shadeKey != f.stillKey ||
                glm::length(bounds.center - cache.shadeCentre) + bounds.radius > cache.shadeRadius) {
                cache.shadeKey = f.stillKey;
                cache.shadeCentre = bounds.center;
                cache.shadeRadius = bounds.radius + kShadePad;
                cache.shadeBehind = Shade(f).Behind(cache.shadeCentre, cache.shadeRadius);
            }
            behind = cache.shadeBehind;
        }
        const bool inShade = behind > 0.5f;
        // Beyond the sun's map it casts nothing either.
        const bool casts = skin->castShadows && f.castShadows && !(behind > kShadeMargin) &&
                           SphereVisible(f.sunPlanes, bounds.center, bounds.radius);
        stats_.movingCasters += casts ? 1 : 0;
        // Drawn just as last frame (the same joints' placement, version of it and casting), for how long.
        const SkinLook* look = coarse ? &cache.coarse : &cache.full;
        const glm::mat4* placed = &figures_.joints[firstJoint];
        const std::size_t jointCount = skin->joints.size();
        const bool same = look == cache.lastLook && cache.version == cache.lastVersion &&
                          casts == cache.lastCasts && cache.lastJoints.size() == jointCount &&
                          std::equal(placed, placed + jointCount, cache.lastJoints.begin());
        cache.stillFrames = same ? std::min(cache.stillFrames + 1, kStandFrames) : 0;
        if (!same) {
            cache.lastJoints.assign(placed, placed + jointCount);
            cache.lastLook = look;
            cache.lastVersion = cache.version;
            cache.lastCasts = casts;
            cache.placement = ++figures_.placements;
        }
        figures_.items.push_back({look, firstJoint, skin->joints.size(),
                                  glm::dot(bounds.center - view.position, view.forward()), casts, inShade,
                                  cache.stillFrames >= kStandFrames, cache.placement});
    }
    // Those in the shade first (drawn without the sun), each lot nearest first.
    std::sort(figures_.items.begin(), figures_.items.end(),
              [](const FigureStream::Item& a, const FigureStream::Item& b) {
                  return a.inShade != b.inShade ? a.inShade : a.depth < b.depth;
              });
}

namespace render {

void FigureStream::Place() {
    stream.Clear();
    shadowFaces_.clear();
    standingFaces_.clear();
    shadedIndices = 0;
    for (const FigureStream::Item& k : items) {
        AppendSkin(stream.vertices, stream.indices, *k.look, &joints[k.firstJoint], k.jointCount, sun, eye,
                   !k.casts     ? nullptr
                   : k.standing ? &standingFaces_
                                : &shadowFaces_,
                   placed_, kept_);
        if (k.inShade) shadedIndices = stream.indices.size();
    }
    viewIndices = stream.indices.size();
    stream.indices.insert(stream.indices.end(), standingFaces_.begin(), standingFaces_.end());
    standingIndices = stream.indices.size();
    stream.indices.insert(stream.indices.end(), shadowFaces_.begin(), shadowFaces_.end());
}

}  // namespace render

void Renderer::AwaitFigures(FrameContext& f) {
    if (f.figuresReady) return;
    f.figuresReady = true;
    figures_.placing.Wait();
    figures_.stream.Upload();
}
