#include "frontend/render/Geometry.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RigidSkin.h"

namespace render {

void AppendMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const Mesh& mesh,
                const glm::mat4& model, const Material& mat, const glm::vec3& towardSun, const glm::vec3* eye,
                std::vector<std::uint32_t>* shadowFaces) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::uint8_t rgba[4] = {Byte(mat.color.r), Byte(mat.color.g), Byte(mat.color.b), Byte(mat.color.a)};
    const std::size_t n = mesh.positions.size();
    // Grown by doubling: reserving just enough for each mesh would copy the whole stream once per mesh
    // the first time a scene is drawn (40 ms for the station's first frame).
    if (vertices.capacity() < vertices.size() + n)
        vertices.reserve(std::max(vertices.size() + n, 2 * vertices.capacity()));
    for (std::size_t i = 0; i < n; ++i) {
        Vertex v;
        v.position = glm::vec3(model * glm::vec4(mesh.positions[i], 1.0f));
        if (mat.unlit) {
            v.normal = glm::vec3(0.0f);
        } else {
            const glm::vec3 nn =
                normalMatrix * (i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0));
            const float len = glm::length(nn);
            v.normal = len > 1e-6f ? nn / len : glm::vec3(0, 1, 0);
        }
        v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        std::copy(std::begin(rgba), std::end(rgba), std::begin(v.color));
        vertices.push_back(v);
    }
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t i0 = base + mesh.indices[t], i1 = base + mesh.indices[t + 1],
                      i2 = base + mesh.indices[t + 2];
        if (mirrored) std::swap(i1, i2);
        if (!eye && !shadowFaces) {
            indices.insert(indices.end(), {i0, i1, i2});
            continue;
        }
        const glm::vec3& a = vertices[i0].position;
        const glm::vec3 outward = glm::cross(vertices[i1].position - a, vertices[i2].position - a);
        if (!eye || glm::dot(outward, *eye - a) > 0.0f) indices.insert(indices.end(), {i0, i1, i2});
        if (shadowFaces && glm::dot(outward, towardSun) > 0.0f)
            shadowFaces->insert(shadowFaces->end(), {i0, i1, i2});
    }
}

// A figure's faces that can be seen from `eye`, and with `shadowFaces` those the sun falls on, as
// AppendMesh takes them. Each face is tested in its joint's space, against the eye and the sun brought
// there, before anything is placed; only the vertices of the faces kept are then placed by their joints'
// matrices, in one pass over the figure's vertices. `placed` and `kept` are scratch: each vertex's place
// in the stream (or none), and each kept face with what it is kept for. Normals are left unnormalised:
// the lit shader scales them to length one itself.
void AppendSkin(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const SkinLook& look,
                const glm::mat4* joints, std::size_t jointCount, const glm::vec3& towardSun,
                const glm::vec3& eye, std::vector<std::uint32_t>* shadowFaces,
                std::vector<std::uint32_t>& placed, std::vector<std::uint32_t>& kept) {
    constexpr std::size_t kMax = RigidSkin::kMaxJoints;
    std::array<glm::vec4, kMax> eyeIn{}, sunIn{};
    std::array<glm::mat3, kMax> normalIn{};
    for (std::size_t j = 0; j < std::min(jointCount, kMax); ++j) {
        const glm::mat4 inverse = glm::inverse(joints[j]);
        eyeIn[j] = inverse * glm::vec4(eye, 1.0f);
        sunIn[j] = shadowFaces ? inverse * glm::vec4(towardSun, 0.0f) : glm::vec4(0.0f);
        normalIn[j] = glm::transpose(glm::mat3(inverse));
    }
    // The faces kept (index times four, plus 1 when seen and 2 when sunlit), their corners marked.
    constexpr std::uint32_t kNone = ~0u, kSeen = 1, kSunlit = 2;
    const std::size_t vertexCount = look.positions.size(), faceCount = look.indices.size() / 3;
    placed.assign(vertexCount, kNone);
    kept.resize(faceCount);
    std::size_t keptCount = 0, seenCount = 0, sunlitCount = 0, wanted = 0;
    const std::uint32_t* corners = look.indices.data();
    for (std::size_t f = 0; f < faceCount; ++f, corners += 3) {
        const std::uint8_t j = look.jointOf[corners[0]];
        const glm::vec4& plane = look.planes[f];
        const std::uint32_t seen = glm::dot(plane, eyeIn[j]) > 0.0f ? kSeen : 0;
        const std::uint32_t sunlit = glm::dot(glm::vec3(plane), glm::vec3(sunIn[j])) > 0.0f ? kSunlit : 0;
        if (!(seen | sunlit)) continue;
        kept[keptCount++] = static_cast<std::uint32_t>(f) << 2 | seen | sunlit;
        seenCount += seen;
        sunlitCount += sunlit >> 1;
        for (int k = 0; k < 3; ++k) {
            wanted += placed[corners[k]] == kNone;
            placed[corners[k]] = 0;
        }
    }
    // The vertices wanted, placed by their joints, in the figure's own order.
    const std::size_t base = vertices.size();
    vertices.resize(base + wanted);
    Vertex* out = vertices.data() + base;
    auto next = static_cast<std::uint32_t>(base);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        if (placed[i] == kNone) continue;
        placed[i] = next++;
        const std::uint8_t j = look.jointOf[i];
        const glm::mat4& m = joints[j];
        const glm::vec3& p = look.positions[i];
        out->position =
            glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z + glm::vec3(m[3]);
        out->normal = normalIn[j] * look.normals[i];
        out->uv = glm::vec2(0.0f);
        std::copy(look.rgba[i].begin(), look.rgba[i].end(), std::begin(out->color));
        ++out;
    }
    // Their faces, by the places given.
    const std::size_t seenAt = indices.size();
    indices.resize(seenAt + 3 * seenCount);
    std::uint32_t* seenOut = indices.data() + seenAt;
    std::uint32_t* sunlitOut = nullptr;
    if (shadowFaces) {
        const std::size_t sunlitAt = shadowFaces->size();
        shadowFaces->resize(sunlitAt + 3 * sunlitCount);
        sunlitOut = shadowFaces->data() + sunlitAt;
    }
    for (std::size_t k = 0; k < keptCount; ++k) {
        const std::uint32_t* c = look.indices.data() + 3 * (kept[k] >> 2);
        const std::uint32_t a = placed[c[0]], b = placed[c[1]], d = placed[c[2]];
        if (kept[k] & kSeen) {
            seenOut[0] = a;
            seenOut[1] = b;
            seenOut[2] = d;
            seenOut += 3;
        }
        if (kept[k] & kSunlit) {
            sunlitOut[0] = a;
            sunlitOut[1] = b;
            sunlitOut[2] = d;
            sunlitOut += 3;
        }
    }
}

std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(raw[i]));
        out[static_cast<std::size_t>(i)] = {glm::vec3(raw[i]) / len, raw[i].w / len};
    }
    return out;
}

}  // namespace render
