#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

// Triangles wind counter-clockwise about their outward normal (right-hand rule in these coordinates).
namespace {
constexpr float kPi = 3.14159265358979f;

void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // a-b-c-d counter-clockwise seen from the side the normal points to (uv: a=(0,0) b=(1,0) c=(1,1) d=(0,1))
    const unsigned base = static_cast<unsigned>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about Y from a profile of (radius, y) points, bottom to top.
std::shared_ptr<Mesh> Lathe(const std::string& name, const std::vector<glm::vec2>& profile, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const int rings = static_cast<int>(profile.size());
    for (int i = 0; i < rings; ++i) {
        const glm::vec2 p = profile[static_cast<size_t>(i)];
        // Normal from the neighbouring profile points.
        const glm::vec2 prev = profile[static_cast<size_t>(std::max(0, i - 1))];
        const glm::vec2 next = profile[static_cast<size_t>(std::min(rings - 1, i + 1))];
        const glm::vec2 t = next - prev;
        glm::vec2 n2(t.y, -t.x);
        if (glm::length(n2) < 1e-6f) n2 = {1, 0};
        n2 = glm::normalize(n2);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            m->positions.push_back({p.x * sa, p.y, p.x * ca});
            m->normals.push_back(glm::normalize(glm::vec3(n2.x * sa, n2.y, n2.x * ca)));
            m->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                              static_cast<float>(i) / static_cast<float>(std::max(1, rings - 1))});
        }
    }
    const unsigned stride = static_cast<unsigned>(segments + 1);
    for (int i = 0; i + 1 < rings; ++i)
        for (int s = 0; s < segments; ++s) {
            const unsigned a = static_cast<unsigned>(i) * stride + static_cast<unsigned>(s);
            const unsigned b = a + stride;
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const glm::vec3 h = size * 0.5f;
    const float x = h.x, y = h.y, z = h.z;
    AddQuad(*m, {-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1});       // front (+Z)
    AddQuad(*m, {x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {0, 0, -1});  // back
    AddQuad(*m, {x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}, {1, 0, 0});       // right
    AddQuad(*m, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-1, 0, 0});  // left
    AddQuad(*m, {-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}, {0, 1, 0});       // top
    AddQuad(*m, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});  // bottom
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(glm::vec2 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    const glm::vec2 h = size * 0.5f;
    AddQuad(*m, {h.x, -h.y, 0}, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {0, 0, -1});
    // uv runs left to right as seen from the front (-Z side)
    for (auto& uv : m->uvs)
        uv.x = 1.0f - uv.x;
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    auto m =
        Lathe("Cylinder", {{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}}, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<glm::vec2> profile;
    const int cap = std::max(2, segments / 3);
    for (int i = 0; i <= cap; ++i) {
        const float a = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    for (int i = 0; i <= cap; ++i) {
        const float a = (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    return Lathe("Capsule", profile, segments);
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
    segments = std::max(3, segments);
    std::vector<glm::vec2> profile;
    const int rings = std::max(2, segments / 2);
    for (int i = 0; i <= rings; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return Lathe("Sphere", profile, segments);
}

void Mesh::Bounds(glm::vec3& min, glm::vec3& max) const {
    if (positions.empty()) {
        min = max = glm::vec3(0.0f);
        return;
    }
    min = max = positions.front();
    for (const glm::vec3& p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}
