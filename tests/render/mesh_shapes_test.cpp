// The faceted shapes people and props are built from: the size asked for, every triangle facing out
// (the renderer culls back faces, so one wound the wrong way leaves a hole), flat facets, and merged
// meshes that keep all of that through moves and mirrors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"

namespace {

// Every triangle wound counter-clockwise about its vertices' normals, which are unit length, the same
// on all three corners (a flat facet) and point away from `inside`.
void ExpectOutwardFacets(const Mesh& m, glm::vec3 inside, const std::string& what) {
    ASSERT_EQ(m.positions.size(), m.normals.size()) << what;
    ASSERT_EQ(m.positions.size(), m.uvs.size()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    ASSERT_FALSE(m.indices.empty()) << what;
    int bad = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 n = m.normals[m.indices[i]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        const bool wound = glm::dot(face, n) > 0.0f;
        const bool out = glm::dot(n, (a + b + c) / 3.0f - inside) > 0.0f;
        const bool flat = m.normals[m.indices[i + 1]] == n && m.normals[m.indices[i + 2]] == n;
        const bool unit = std::abs(glm::length(n) - 1.0f) < 1e-4f;
        if (!(wound && out && flat && unit) && bad++ < 3)
            ADD_FAILURE() << what << ": triangle " << i / 3 << (wound ? "" : " wound inward")
                          << (out ? "" : " facing in") << (flat ? "" : " not flat")
                          << (unit ? "" : " normal not unit");
    }
    EXPECT_EQ(bad, 0) << what;
}

void ExpectBounds(const Mesh& m, glm::vec3 min, glm::vec3 max, const std::string& what) {
    glm::vec3 lo, hi;
    m.Bounds(lo, hi);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], min[k], 1e-4f) << what << " min axis " << k;
        EXPECT_NEAR(hi[k], max[k], 1e-4f) << what << " max axis " << k;
    }
}

TEST(MeshShapesTest, FacetedShapesHaveTheirSizeAndFaceOutward) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Mesh>()> make;
        glm::vec3 min, max;
    };
    const float c8 = std::cos(glm::radians(22.5f));  // an 8-sided prism's flats stand inside its radius
    const Case cases[] = {
        {"tapered box",
         [] {
             return Mesh::TaperedBox({0.4f, 0.2f}, {0.2f, 0.1f}, 1.0f);
         },
         {-0.2f, -0.5f, -0.1f},
         {0.2f, 0.5f, 0.1f}},
        {"shifted tapered box",
         [] {
             return Mesh::TaperedBox({0.1f, 0.26f}, {0.08f, 0.12f}, 0.08f, {0.0f, -0.05f});
         },
         {-0.05f, -0.04f, -0.13f},
         {0.05f, 0.04f, 0.13f}},
        {"pyramid",
         [] {
             return Mesh::TaperedBox({1.0f, 1.0f}, {0.0f, 0.0f}, 2.0f);
         },
         {-0.5f, -1.0f, -0.5f},
         {0.5f, 1.0f, 0.5f}},
        {"frustum",
         [] {
             return Mesh::Frustum({0.3f, 0.2f}, {0.1f, 0.1f}, 0.5f, 8);
         },
         {-0.3f * c8, -0.25f, -0.2f * c8},
         {0.3f * c8, 0.25f, 0.2f * c8}},
        {"ellipsoid",
         [] {
             return Mesh::Ellipsoid({0.1f, 0.2f, 0.3f}, 8);
         },
         {-0.1f * c8, -0.2f, -0.3f * c8},
         {0.1f * c8, 0.2f, 0.3f * c8}},
    };
    for (const Case& c : cases) {
        const auto m = c.make();
        ExpectOutwardFacets(*m, glm::vec3(0.0f), c.what);
        ExpectBounds(*m, c.min, c.max, c.what);
    }
}

TEST(MeshShapesTest, MergedPiecesMoveWithTheirPlacesAndStayOutwardWhenMirrored) {
    const auto box = Mesh::TaperedBox({0.2f, 0.2f}, {0.1f, 0.1f}, 0.2f, {0.05f, 0.0f});
    const glm::mat4 right = glm::translate(glm::mat4(1.0f), {1.0f, 0.0f, 0.0f});
    const glm::mat4 left =
        glm::scale(glm::translate(glm::mat4(1.0f), {-1.0f, 0.0f, 0.0f}), {-1.0f, 1.0f, 1.0f});
    const auto merged = Mesh::Merge({{box, right}, {box, left}}, "Pair");
    EXPECT_EQ(merged->name, "Pair");
    EXPECT_EQ(merged->positions.size(), box->positions.size() * 2);
    EXPECT_EQ(merged->indices.size(), box->indices.size() * 2);
    // Each half faces away from its own centre; the mirrored one leans the other way.
    Mesh half;
    const std::size_t n = box->indices.size();
    for (int side = 0; side < 2; ++side) {
        half = *merged;
        half.indices.assign(merged->indices.begin() + static_cast<long>(side * n),
                            merged->indices.begin() + static_cast<long>((side + 1) * n));
        ExpectOutwardFacets(half, {side == 0 ? 1.0f : -1.0f, 0.0f, 0.0f}, side == 0 ? "moved" : "mirrored");
    }
    ExpectBounds(*merged, {-1.1f, -0.1f, -0.1f}, {1.1f, 0.1f, 0.1f}, "pair");
}

}  // namespace

// Far away a person is drawn from coarse copies of its pieces: markedly fewer triangles, still a closed
// faceted shape facing out and about the piece's size, made once and not shared with a copy.
TEST(MeshShapesTest, ACoarseCopyIsSimplerFacesOutAndKeepsItsSize) {
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
    };
    const Case cases[] = {
        {"head", Mesh::Ellipsoid({0.1f, 0.12f, 0.11f}, 10)},
        {"limb", Mesh::Frustum({0.05f, 0.05f}, {0.06f, 0.07f}, 0.4f, 8)},
        {"chest", Mesh::Ellipsoid({0.12f, 0.07f, 0.03f}, 12)},
        {"hair", Mesh::Ellipsoid({0.1f, 0.07f, 0.1f}, 10)},
        {"eye", Mesh::Ellipsoid({0.02f, 0.014f, 0.01f}, 8)},
    };
    for (const Case& c : cases) {
        const Mesh& coarse = c.mesh->Coarse();
        EXPECT_NE(&coarse, c.mesh.get()) << c.what;
        EXPECT_LT(coarse.indices.size() * 2, c.mesh->indices.size()) << c.what;
        EXPECT_GE(coarse.indices.size() / 3, 8u) << c.what;
        // Faceted and wound about its normals, facing out (a face turned inside out takes from the volume
        // the shape closes), and about as big as the piece it stands for.
        auto volume = [](const Mesh& m) {
            float v = 0.0f;
            for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
                v += glm::dot(m.positions[m.indices[i]],
                              glm::cross(m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]])) /
                     6.0f;
            return v;
        };
        for (std::size_t i = 0; i + 2 < coarse.indices.size(); i += 3) {
            const glm::vec3 a = coarse.positions[coarse.indices[i]],
                            b = coarse.positions[coarse.indices[i + 1]],
                            d = coarse.positions[coarse.indices[i + 2]];
            const glm::vec3 n = coarse.normals[coarse.indices[i]];
            ASSERT_GT(glm::dot(glm::cross(b - a, d - a), n), 0.0f) << c.what << " triangle " << i / 3;
            ASSERT_EQ(coarse.normals[coarse.indices[i + 1]], n) << c.what;
            ASSERT_EQ(coarse.normals[coarse.indices[i + 2]], n) << c.what;
        }
        EXPECT_GT(volume(coarse), 0.65f * volume(*c.mesh)) << c.what;
        EXPECT_LT(volume(coarse), 1.05f * volume(*c.mesh)) << c.what;
        glm::vec3 lo, hi, clo, chi;
        c.mesh->Bounds(lo, hi);
        coarse.Bounds(clo, chi);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(clo[k], lo[k] - 0.3f * (hi[k] - lo[k])) << c.what;
            EXPECT_LE(chi[k], hi[k] + 0.3f * (hi[k] - lo[k])) << c.what;
            EXPECT_GT(chi[k] - clo[k], 0.6f * (hi[k] - lo[k])) << c.what << " keeps its size on axis " << k;
        }
        EXPECT_EQ(&c.mesh->Coarse(), &coarse) << c.what << ": made once";
    }
    const auto box = Mesh::Box();
    EXPECT_EQ(&box->Coarse(), box.get()) << "a box is as coarse as it gets";
    // A copy changed after the original made its coarse version makes its own.
    const auto head = Mesh::Ellipsoid(glm::vec3(0.1f), 10);
    const Mesh& original = head->Coarse();
    Mesh bigger = *head;
    for (glm::vec3& p : bigger.positions)
        p *= 2.0f;
    glm::vec3 lo, hi;
    bigger.Coarse().Bounds(lo, hi);
    EXPECT_NE(&bigger.Coarse(), &original);
    EXPECT_GT(hi.x, 0.15f);
}
