/*
 * Gathers the plain coloured meshes of a jointed figure into one full and one coarse vertex list,
 * each vertex stored in its joint's space. Adopt accepts pieces and links them back to the skin;
 * Build then reads the accepted pieces in their current pose.
 */
#include "platform/render/RigidSkin.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/render/MeshRenderer.h"

RigidSkin::~RigidSkin() {
    Leave();
}
void RigidSkin::OnEnable() {
    Join();
}
void RigidSkin::OnDisable() {
    Leave();
}

bool RigidSkin::Adopt(MeshRenderer& piece, int joint, bool nearOnly) {
    // The index is checked only here, and Build uses it unchecked, so `joints` must not shrink
    // after a piece is adopted.
    if (joint < 0 || joint >= static_cast<int>(joints.size()) || joint >= kMaxJoints) return false;
    const Material* mat = piece.material.get();
    // Build keeps one colour per vertex and nothing else of the material, so blended, unlit or
    // textured pieces are refused. A refusal changes nothing, and the piece goes on being drawn by
    // its own renderer.
    if (!mat || !piece.mesh || mat->drawsBlended() || mat->unlit) return false;
    if (mat->HasTexture(Material::kMainTex) || mat->HasTexture(Material::kDirtMask)) return false;
    pieces_.push_back({Ref<MeshRenderer>(piece), joint, nearOnly});
    piece.skin = Ref<RigidSkin>(*this);
    ++version_;
    return true;
}

void RigidSkin::Build(Built& out) const {
    out = Built{};
    out.reach.assign(joints.size(), 0.0f);
    const glm::mat4 toSkin = transform().worldToLocalMatrix();
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const Piece& p : pieces_) {
        MeshRenderer* r = p.renderer.get();
        if (!r || !r->registered() || !r->mesh || !r->material) continue;
        Transform* joint = joints[static_cast<std::size_t>(p.joint)].get();
        if (!joint) continue;
        const glm::mat4 pieceWorld = r->transform().localToWorldMatrix();
        // Takes a vertex from the piece's space to its joint's. With no rotation or scale, a joint
        // at x = 2 and a piece at x = 3 put the piece's origin at x = 1.
        const glm::mat4 place = joint->worldToLocalMatrix() * pieceWorld;
        const glm::mat4 inSkin = toSkin * pieceWorld;
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(place)));
        // A mirroring placement turns the triangles inside out: wind them back.
        const bool mirrored = glm::determinant(glm::mat3(place)) < 0.0f;
        glm::vec3 pieceLo(1e30f), pieceHi(-1e30f);
        auto append = [&](const Mesh& mesh, Lod& lod, bool grow) {
            const auto base = static_cast<std::uint32_t>(lod.positions.size());
            for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                const glm::vec3 at = glm::vec3(place * glm::vec4(mesh.positions[i], 1.0f));
                lod.positions.push_back(at);
                const glm::vec3 n =
                    normalMatrix * (i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0));
                const float len = glm::length(n);
                lod.normals.push_back(len > 1e-6f ? n / len : glm::vec3(0, 1, 0));
                lod.colours.push_back(r->material->color);
                lod.jointOf.push_back(static_cast<std::uint8_t>(p.joint));
                if (!grow) continue;
                // The greatest distance of a vertex from its joint's origin, which turning the
                // joint does not change.
                float& reach = out.reach[static_cast<std::size_t>(p.joint)];
                reach = std::max(reach, glm::length(at));
                const glm::vec3 s = glm::vec3(inSkin * glm::vec4(mesh.positions[i], 1.0f));
                lo = glm::min(lo, s);
                hi = glm::max(hi, s);
                pieceLo = glm::min(pieceLo, at);
                pieceHi = glm::max(pieceHi, at);
            }
            for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                const std::uint32_t a = base + mesh.indices[t], b = base + mesh.indices[t + 1],
                                    c = base + mesh.indices[t + 2];
                if (mirrored)
                    lod.indices.insert(lod.indices.end(), {a, c, b});
                else
                    lod.indices.insert(lod.indices.end(), {a, b, c});
            }
        };
        // The full mesh goes first because it fills pieceLo and pieceHi, from which the size below
        // is taken.
        append(*r->mesh, out.full, true);
        const glm::vec3 size = pieceHi - pieceLo;
        const bool detail = glm::max(size.x, glm::max(size.y, size.z)) < detailSize;
        if (!detail && !p.nearOnly) append(r->mesh->Coarse(), out.coarse, false);
    }
    if (out.full.positions.empty()) return;
    // The bounds are in the skin's space: a box of 0.6 by 1.8 by 0.3 has a half diagonal of about
    // 0.96, so the radius is about 1.31.
    out.centre = (lo + hi) * 0.5f;
    // Arms and legs swing beyond the pose the skin was built in.
    out.radius = glm::length(hi - lo) * 0.5f + 0.35f;
}
