// A figure made ready to be drawn flat-shaded: GL takes a face's flat colour and normal from its last
// corner, so that corner must carry the face's own colour and normal, even where pieces of other colours
// meet it. Faces share the corner they speak through only when they lie in one plane with one colour
// (the two halves of a box's side); corners are shared only on one joint.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "frontend/Renderer.h"
#include "platform/render/Mesh.h"

namespace {

void AddPiece(RigidSkin::Lod& lod, const Mesh& mesh, const glm::vec3& offset, const Color& colour,
              std::uint8_t joint) {
    const auto base = static_cast<std::uint32_t>(lod.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        lod.positions.push_back(mesh.positions[i] + offset);
        lod.normals.push_back(mesh.normals[i]);
        lod.colours.push_back(colour);
        lod.jointOf.push_back(joint);
    }
    for (std::uint32_t i : mesh.indices)
        lod.indices.push_back(base + i);
}

TEST(FlatFigureTest, EveryFacesLastCornerCarriesItsOwnColourAndNormal) {
    // A red and a blue box meeting at x = 0 on one joint, and a green one on another joint whose
    // corners lie exactly on the red box's.
    RigidSkin::Lod lod;
    const MeshRef box = Mesh::Box(glm::vec3(1.0f));
    const Color red = Color::Rgb(220, 30, 30), blue = Color::Rgb(30, 40, 220),
                green = Color::Rgb(30, 200, 40);
    AddPiece(lod, *box, {-0.5f, 0.0f, 0.0f}, red, 0);
    AddPiece(lod, *box, {0.5f, 0.0f, 0.0f}, blue, 0);
    AddPiece(lod, *box, {-0.5f, 0.0f, 0.0f}, green, 1);
    Renderer::SkinLook look;
    Renderer::FlatLook(lod, look);

    const std::size_t faces = lod.indices.size() / 3;
    ASSERT_EQ(look.indices.size(), lod.indices.size());
    ASSERT_EQ(look.planes.size(), faces);
    EXPECT_LT(look.positions.size(), lod.positions.size()) << "corners at one place are shared";
    // Each box side's two halves speak through one corner, so there are fewer vertices than faces.
    EXPECT_LT(look.positions.size(), faces);
    std::map<std::uint32_t, int> speakers;
    for (std::size_t f = 0; f < faces; ++f) {
        SCOPED_TRACE(f);
        const std::uint32_t* src = &lod.indices[f * 3];
        const std::uint32_t* out = &look.indices[f * 3];
        ++speakers[out[2]];
        const Color& c = lod.colours[src[0]];
        const std::array<std::uint8_t, 4>& rgba = look.rgba[out[2]];
        EXPECT_NEAR(rgba[0], c.r * 255.0f, 1.0f);
        EXPECT_NEAR(rgba[1], c.g * 255.0f, 1.0f);
        EXPECT_NEAR(rgba[2], c.b * 255.0f, 1.0f);
        EXPECT_GT(glm::dot(look.normals[out[2]], lod.normals[src[0]]), 0.999f);
        // The same corners in the same turning order, on the same joint, facing the same way.
        bool sameCorners = false;
        for (int turn = 0; turn < 3; ++turn) {
            bool all = true;
            for (int k = 0; k < 3; ++k)
                all = all && look.positions[out[k]] == lod.positions[src[(k + turn) % 3]] &&
                      look.jointOf[out[k]] == lod.jointOf[src[(k + turn) % 3]];
            sameCorners = sameCorners || all;
        }
        EXPECT_TRUE(sameCorners);
        EXPECT_GT(glm::dot(glm::vec3(look.planes[f]), lod.normals[src[0]]), 0.0f);
        EXPECT_NEAR(glm::dot(glm::vec3(look.planes[f]), look.positions[out[0]]) + look.planes[f].w, 0.0f,
                    1e-5f);
    }
    for (const auto& [corner, count] : speakers)
        EXPECT_LE(count, 2) << "corner " << corner << " speaks for more than one box side";
}

}  // namespace
