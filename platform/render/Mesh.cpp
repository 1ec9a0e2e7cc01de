/*
 * Builds triangle meshes in code, merges them and derives simplified versions. Round smooth shapes
 * turn a profile about Y in Lathe, whose neighbouring facets share vertices and normals; faceted
 * shapes pass each face to AddFace, which gives it its own vertices and turns it outward. Box and
 * Quad use AddQuad, which trusts the caller's corner order. The builders append to parallel
 * position, normal and uv arrays, so these must grow together, and indices count from the vertices
 * already present. Coarse works on a finished mesh and keeps its result in that mesh.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <meshoptimizer.h>

// Triangles wind counter-clockwise about their outward normal (right-hand rule in these coordinates).
namespace {
constexpr float kPi = 3.14159265358979f;

// The winding comes only from the corner order; n is stored as given and not checked against it,
// so a caller must keep the two in agreement.
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // a-b-c-d counter-clockwise seen from the side the normal points to (uv: a=(0,0) b=(1,0) c=(1,1) d=(0,1))
    const unsigned base = static_cast<unsigned>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The quad is split along a-c. In a mesh that already holds 4 vertices, base is 4 and the
    // indices are 4, 5, 6 and 4, 6, 7.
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
        // At the two ends the point itself stands in for the missing neighbour, so the slope comes
        // from one side only.
        const glm::vec2 next = profile[static_cast<size_t>(std::min(rings - 1, i + 1))];
        const glm::vec2 t = next - prev;
        // The profile's direction turned a quarter clockwise points outward as long as the profile
        // runs upward: direction (0, 1) gives normal (1, 0). A profile listed from top to bottom
        // would get inward normals.
        glm::vec2 n2(t.y, -t.x);
        // Neighbours that coincide give no direction, and normalizing a zero vector would yield
        // NaN.
        if (glm::length(n2) < 1e-6f) n2 = {1, 0};
        n2 = glm::normalize(n2);
        // The loop includes s == segments, so each ring ends with a second vertex where it began.
        // The two differ in u (0 and 1), which lets a texture wrap without running backwards
        // across the last facet.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            m->positions.push_back({p.x * sa, p.y, p.x * ca});
            m->normals.push_back(glm::normalize(glm::vec3(n2.x * sa, n2.y, n2.x * ca)));
            m->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                              static_cast<float>(i) / static_cast<float>(std::max(1, rings - 1))});
        }
    }
    // Vertices per ring, the repeated seam vertex included: 16 segments give 17, so vertex s of
    // ring i is at i * 17 + s.
    const unsigned stride = static_cast<unsigned>(segments + 1);
    for (int i = 0; i + 1 < rings; ++i)
        for (int s = 0; s < segments; ++s) {
            const unsigned a = static_cast<unsigned>(i) * stride + static_cast<unsigned>(s);
            const unsigned b = a + stride;
            // Here a and a + 1 lie on the lower ring, b and b + 1 above them. The angle grows from
            // +Z toward +X, so this order is counter-clockwise seen from outside.
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

// A flat convex face with its own vertices; it is turned to face away from `inside`, a point within
// the solid, so callers need not keep track of winding.
void AddFace(Mesh& m, const std::vector<glm::vec3>& given, glm::vec3 inside) {
    // Corners that coincide (a pyramid's tip, a pole) would make triangles of no area.
    std::vector<glm::vec3> corners;
    for (const glm::vec3& c : given)
        if (corners.empty() || glm::distance(c, corners.back()) > 1e-7f) corners.push_back(c);
    // The loop above compares only neighbours in the list, so the closing pair, last against
    // first, is checked here. A pyramid side given as two base corners and the tip twice ends up
    // with three corners.
    while (corners.size() > 1 && glm::distance(corners.front(), corners.back()) <= 1e-7f)
        corners.pop_back();
    if (corners.size() < 3) return;
    glm::vec3 n(0.0f);
    // Newell's normal: robust for any planar polygon, degenerate corners included.
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3& a = corners[i];
        const glm::vec3& b = corners[(i + 1) % corners.size()];
        n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    if (glm::length(n) < 1e-12f) return;  // a face of no area (a pyramid's tip) draws nothing
    n = glm::normalize(n);
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners)
        centre += c;
    centre /= static_cast<float>(corners.size());
    // The computed normal follows the order in which the corners were given. If it points toward
    // `inside`, both the normal and the triangle order below are reversed; changing just one would
    // leave them in disagreement.
    const bool flip = glm::dot(n, centre - inside) < 0.0f;
    if (flip) n = -n;
    const unsigned base = static_cast<unsigned>(m.positions.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        // Spreads the corners evenly round a circle in the texture, whatever the face's real
        // proportions. Four corners get (1, 0.5), (0.5, 1), (0, 0.5) and (0.5, 0).
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(corners.size());
        m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // A fan from the first corner, which is right only for convex faces: n corners give n - 2
    // triangles.
    for (unsigned i = 1; i + 1 < corners.size(); ++i) {
        if (flip)
            m.indices.insert(m.indices.end(), {base, base + i + 1, base + i});
        else
            m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    }
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const glm::vec3 h = size * 0.5f;
    const float x = h.x, y = h.y, z = h.z;
    // Each corner appears in three faces with three different normals, so the box has 24 vertices
    // and 12 triangles, few enough for Coarse to answer the box itself.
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
    // The corners start at +X so that the winding faces -Z. That puts u = 0 at +X, and the loop
    // below turns it round to u = 0 at -X and u = 1 at +X.
    AddQuad(*m, {h.x, -h.y, 0}, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {0, 0, -1});
    // uv runs left to right as seen from the front (-Z side)
    for (auto& uv : m->uvs)
        uv.x = 1.0f - uv.x;
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // The rim points are listed twice to keep the edges sharp. Each copy takes its normal from its
    // own side: the first bottom copy sees the cap and points down, the second sees the wall and
    // points outward. The strips between the copies have no area.
    auto m =
        Lathe("Cylinder", {{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}}, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    segments = std::max(3, segments);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below twice
    // the radius gives 0, so the result is a sphere of the full radius and stands taller than
    // asked.
    const float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<glm::vec2> profile;
    const int cap = std::max(2, segments / 3);
    for (int i = 0; i <= cap; ++i) {
        const float a = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    // The equator is listed by both loops, at -half and at +half; the strip between those two
    // rings is the straight wall.
    for (int i = 0; i <= cap; ++i) {
        const float a = (kPi / 2) * static_cast<float>(i) / static_cast<float>(cap);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    return Lathe("Capsule", profile, segments);
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
    segments = std::max(3, segments);
    std::vector<glm::vec2> profile;
    // Half as many steps from pole to pole as round the equator keeps the facets about square: 12
    // segments give 6 steps of 30 degrees. At least 2 are needed, or there would be no ring
    // between the poles.
    const int rings = std::max(2, segments / 2);
    for (int i = 0; i <= rings; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return Lathe("Sphere", profile, segments);
}

std::shared_ptr<Mesh> Mesh::TaperedBox(glm::vec2 bottom, glm::vec2 top, float height, glm::vec2 topOffset) {
    auto m = std::make_shared<Mesh>();
    m->name = "TaperedBox";
    const float h = height * 0.5f;
    const glm::vec2 b = bottom * 0.5f, t = top * 0.5f;
    // Corners counter-clockwise seen from above: (-x,-z), (+x,-z), (+x,+z), (-x,+z).
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glm::vec3 lo[4], hi[4];
    for (int i = 0; i < 4; ++i) {
        lo[i] = {signs[i].x * b.x, -h, signs[i].y * b.y};
        hi[i] = {topOffset.x + signs[i].x * t.x, h, topOffset.y + signs[i].y * t.y};
    }
    // Halfway between the centres of the bottom and top faces. With a large topOffset the origin
    // could lie outside the solid, and AddFace would then turn some sides inward.
    const glm::vec3 inside(topOffset.x * 0.5f, 0.0f, topOffset.y * 0.5f);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        AddFace(*m, {lo[i], lo[j], hi[j], hi[i]}, inside);
    }
    // A zero-sized bottom or top needs no special case, since AddFace drops a face whose corners
    // coincide.
    AddFace(*m, {lo[0], lo[1], lo[2], lo[3]}, inside);
    AddFace(*m, {hi[0], hi[1], hi[2], hi[3]}, inside);
    return m;
}

std::shared_ptr<Mesh> Mesh::Frustum(glm::vec2 bottomRadii, glm::vec2 topRadii, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    m->name = "Frustum";
    const float h = height * 0.5f;
    std::vector<glm::vec3> lo, hi;
    for (int s = 0; s < segments; ++s) {
        // Half a step round, so an even count puts a flat side (not an edge) at the front.
        const float a = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
        lo.push_back({bottomRadii.x * std::sin(a), -h, bottomRadii.y * std::cos(a)});
        hi.push_back({topRadii.x * std::sin(a), h, topRadii.y * std::cos(a)});
    }
    const glm::vec3 inside(0.0f);
    for (int s = 0; s < segments; ++s) {
        // The last side wraps round to corner 0.
        const size_t i = static_cast<size_t>(s), j = static_cast<size_t>((s + 1) % segments);
        AddFace(*m, {lo[i], lo[j], hi[j], hi[i]}, inside);
    }
    AddFace(*m, lo, inside);
    AddFace(*m, hi, inside);
    return m;
}

std::shared_ptr<Mesh> Mesh::Ellipsoid(glm::vec3 radii, int segments) {
    segments = std::max(3, segments);
    // At least 2, so that the bottom and top rows handled below are never the same row.
    const int rings = std::max(2, segments / 2);
    auto m = std::make_shared<Mesh>();
    m->name = "Ellipsoid";
    // Longitude is offset by half a step as in Frustum, so an even count puts flat facets at the
    // front.
    auto at = [&](int ring, int s) {
        const float lat = -kPi / 2 + kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float lon = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
        return glm::vec3(radii.x * std::cos(lat) * std::sin(lon), radii.y * std::sin(lat),
                         radii.z * std::cos(lat) * std::cos(lon));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            if (r == 0)
                AddFace(*m, {a, c, d}, glm::vec3(0.0f));  // the bottom pole's corners coincide
            else if (r == rings - 1)
                AddFace(*m, {a, b, c}, glm::vec3(0.0f));
            else
                AddFace(*m, {a, b, c, d}, glm::vec3(0.0f));
        }
    return m;
}

std::shared_ptr<Mesh> Mesh::Merge(const std::vector<Placed>& parts, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    for (const Placed& part : parts) {
        if (!part.mesh) continue;
        const Mesh& src = *part.mesh;
        // Read before this part's vertices are added: its own indices start at 0 and must be
        // shifted past the earlier parts.
        const unsigned base = static_cast<unsigned>(m->positions.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling, where the plain
        // matrix would tilt them. It also changes their length, hence the normalize below.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // A negative determinant means the transform mirrors, which reverses the winding; swapping
        // two indices of each triangle restores it.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
        for (size_t i = 0; i < src.positions.size(); ++i) {
            m->positions.push_back(glm::vec3(part.transform * glm::vec4(src.positions[i], 1.0f)));
            // Parts lacking normals or uvs are filled with an up normal and a zero uv, so the
            // arrays stay parallel.
            const glm::vec3 n = i < src.normals.size() ? normalMatrix * src.normals[i] : glm::vec3(0, 1, 0);
            m->normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0));
            m->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : glm::vec2(0.0f));
        }
        for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            const unsigned a = base + src.indices[i], b = base + src.indices[i + 1],
                           c = base + src.indices[i + 2];
            if (mirrored)
                m->indices.insert(m->indices.end(), {a, c, b});
            else
                m->indices.insert(m->indices.end(), {a, b, c});
        }
    }
    return m;
}

void Mesh::Bounds(glm::vec3& min, glm::vec3& max) const {
    // With no positions there is no box, so both corners are the origin.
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

const Mesh& Mesh::Coarse() const {
    constexpr std::size_t kSmall = 12;  // triangles: a box, a wedge
    const std::size_t triangles = indices.size() / 3;
    // This also returns for a mesh without indices, so the welding below always has triangles to
    // work on.
    if (triangles <= kSmall) return *this;
    if (coarse_.mesh) return *coarse_.mesh;
    // Faceted shapes give every face its own corners: weld equal positions so the simplifier sees one
    // closed surface it can collapse edges of.
    std::vector<unsigned> remap(positions.size());
    const std::size_t unique = meshopt_generateVertexRemap(
        remap.data(), indices.data(), indices.size(), positions.data(), positions.size(), sizeof(glm::vec3));
    std::vector<glm::vec3> welded(unique);
    meshopt_remapVertexBuffer(welded.data(), positions.data(), positions.size(), sizeof(glm::vec3),
                              remap.data());
    std::vector<unsigned> weldedIndices(indices.size());
    meshopt_remapIndexBuffer(weldedIndices.data(), indices.data(), indices.size(), remap.data());
    // Counted in indices, three per triangle: 100 triangles aim for 20, or 60 indices, while 48
    // aim for 12 rather than 9. The simplifier may stop above the target when the error limit is
    // reached first.
    const std::size_t target = std::max(kSmall, triangles / 5) * 3;
    // The simplifier needs room for the full index count while it works; the buffer is cut to the
    // returned count afterwards.
    std::vector<unsigned> kept(weldedIndices.size());
    kept.resize(meshopt_simplify(kept.data(), weldedIndices.data(), weldedIndices.size(), &welded[0].x,
                                 welded.size(), sizeof(glm::vec3), target, 0.15f));
    // The simplified surface keeps corners on the original, so a round shape comes out inside it: grow
    // it about its middle toward the volume it held (a little only, or it pokes through what is over it).
    glm::vec3 lo, hi;
    Bounds(lo, hi);
    const glm::vec3 middle = (lo + hi) * 0.5f;
    // Sums six times the signed volume of the tetrahedra between `middle` and each face. The
    // factor is left in because only the ratio of two such sums is used.
    auto volume = [&](const std::vector<unsigned>& faces) {
        float v = 0.0f;
        for (std::size_t t = 0; t + 2 < faces.size(); t += 3)
            v += glm::dot(welded[faces[t]] - middle,
                          glm::cross(welded[faces[t + 1]] - middle, welded[faces[t + 2]] - middle));
        return v;
    };
    const float before = volume(weldedIndices), after = volume(kept);
    // Volume grows with the cube of the scale, so a ratio of 1.331 asks for a scale of 1.1. The
    // limit of 1.2 is reached at a ratio of 1.728. A surface without positive volume, or one that
    // lost none, stays as it is.
    const float grow = after > 0.0f && before > after ? std::min(std::cbrt(before / after), 1.2f) : 1.0f;
    for (glm::vec3& p : welded)
        p = middle + (p - middle) * grow;
    auto coarse = std::make_shared<Mesh>();
    coarse->name = name + "Coarse";
    for (std::size_t t = 0; t + 2 < kept.size(); t += 3) {
        const glm::vec3 &a = welded[kept[t]], &b = welded[kept[t + 1]], &c = welded[kept[t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle of no area has no normal to divide out, and it would draw nothing.
        if (len < 1e-12f) continue;
        const auto base = static_cast<unsigned>(coarse->positions.size());
        for (const glm::vec3* p : {&a, &b, &c}) {
            coarse->positions.push_back(*p);
            coarse->normals.push_back(n / len);
            coarse->uvs.emplace_back(0.0f);
        }
        coarse->indices.insert(coarse->indices.end(), {base, base + 1, base + 2});
    }
    // If no triangle is left, the full mesh is answered instead, so a caller never gets an empty
    // one.
    coarse_.mesh = coarse->indices.empty() ? nullptr : coarse;
    return coarse_.mesh ? *coarse_.mesh : *this;
}
