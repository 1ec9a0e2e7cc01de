#pragma once
// What the world renderer's streams are made of, and the CPU-side geometry every stage shares: the
// vertex the lit shaders read, a jointed figure's flat-shaded look, meshes and figures appended to a
// stream in world space, and the view's frustum test. No GL calls here.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Color.h"

struct Mesh;
class Material;

namespace render {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;  // zero length: unlit
    glm::vec2 uv;
    std::uint8_t color[4];
};

// One version of a jointed figure as the renderer draws it, flat-shaded: vertices in their joints'
// space (each face's last corner carries the face's normal and colour), three indices a face, and each
// face's plane in its joint's space (outward normal, offset), to tell the faces turned away before
// placing anything.
struct SkinLook {
    std::vector<glm::vec3> positions, normals;
    std::vector<std::uint8_t> jointOf;
    std::vector<std::array<std::uint8_t, 4>> rgba;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec4> planes;
};

inline Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// FNV-1a over raw bytes, continued from `key`.
inline std::uint64_t Hash(std::uint64_t key, const void* data, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        key = (key ^ b[i]) * 1099511628211ull;
    return key;
}
constexpr std::uint64_t kHashStart = 1469598103934665603ull;

inline std::uint32_t PackColor(const Color& c) {
    return static_cast<std::uint32_t>(Byte(c.r)) | static_cast<std::uint32_t>(Byte(c.g)) << 8 |
           static_cast<std::uint32_t>(Byte(c.b)) << 16 | static_cast<std::uint32_t>(Byte(c.a)) << 24;
}

struct Plane {
    glm::vec3 n;
    float d;
};
using Frustum = std::array<Plane, 6>;

// The view's six planes, facing inward, from its view-projection matrix.
Frustum FrustumPlanes(const glm::mat4& m);

struct Sphere {
    glm::vec3 center;
    float radius;
};

// The sphere round a mesh's local bounds, placed by its model matrix (scaled by its largest axis).
inline Sphere BoundingSphere(const glm::vec3& boundsMin, const glm::vec3& boundsMax, const glm::mat4& model) {
    const glm::vec3 centerLocal = (boundsMin + boundsMax) * 0.5f;
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    return {glm::vec3(model * glm::vec4(centerLocal, 1.0f)), glm::length(boundsMax - centerLocal) * scale};
}

inline bool SphereVisible(const Frustum& planes, const glm::vec3& c, float r) {
    for (const Plane& p : planes)
        if (glm::dot(p.n, c) + p.d < -r) return false;
    return true;
}

// Appends a mesh in world space. With `eye`, faces turned away from it are left out of the drawn
// indices (the rasteriser would only throw them away after paying to set them up); with `shadowFaces`,
// the faces the sun falls on go there too, for the shadow map. A mirrored model has its faces turned
// back the right way round, so the rasteriser's own back-face test agrees.
void AppendMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const Mesh& mesh,
                const glm::mat4& model, const Material& mat, const glm::vec3& towardSun, const glm::vec3* eye,
                std::vector<std::uint32_t>* shadowFaces);

// A figure's faces that can be seen from `eye`, and with `shadowFaces` those the sun falls on, as
// AppendMesh takes them (see Geometry.cpp). `placed` and `kept` are scratch.
void AppendSkin(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const SkinLook& look,
                const glm::mat4* joints, std::size_t jointCount, const glm::vec3& towardSun,
                const glm::vec3& eye, std::vector<std::uint32_t>* shadowFaces,
                std::vector<std::uint32_t>& placed, std::vector<std::uint32_t>& kept);

}  // namespace render
