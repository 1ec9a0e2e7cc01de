// A jointed figure drawn as one mesh: its vertices sit in their joints' spaces, so placing them by the
// joints' matrices puts every piece where its own object is; only the pieces shown now are in it, and
// the coarse version leaves out the details and the pieces kept for close up.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RigidSkin.h"
#include "platform/render/Texture2D.h"

namespace {

class RigidSkinTest : public ::testing::Test {
protected:
    // A root with two joints, the second turned and hung from the first; a body box on each, a small
    // button on the second and a mirrored wedge on the first.
    void SetUp() override {
        root = &rt.CreateObject("Figure");
        root->transform().SetPosition({3.0f, 0.0f, -2.0f});
        skin = &root->AddComponent<RigidSkin>();
        GameObject& a = rt.CreateObject("Upper", &root->transform());
        a.transform().localPosition = {0.0f, 1.2f, 0.0f};
        GameObject& b = rt.CreateObject("Lower", &a.transform());
        b.transform().localPosition = {0.0f, -0.4f, 0.1f};
        b.transform().localRotation = Transform::Euler({30.0f, 10.0f, 0.0f});
        skin->joints = {Ref<Transform>(a.transform()), Ref<Transform>(b.transform())};
        torso = &Piece(a, "Torso", Mesh::Ellipsoid({0.2f, 0.3f, 0.15f}, 10), {0.0f, 0.05f, 0.0f}, 0);
        shin = &Piece(b, "Shin", Mesh::Frustum({0.06f, 0.06f}, {0.07f, 0.07f}, 0.4f), {0.0f, -0.2f, 0.0f}, 1);
        button = &Piece(b, "Button", Mesh::Ellipsoid(glm::vec3(0.01f), 6), {0.0f, -0.1f, 0.07f}, 1);
        wedge = &Piece(a, "Wedge", Mesh::TaperedBox({0.1f, 0.1f}, {0.0f, 0.1f}, 0.1f, {0.05f, 0.0f}),
                       {-0.2f, 0.2f, 0.0f}, 0);
        wedge->transform().localScale = {-1.0f, 1.0f, 1.0f};
    }
    MeshRenderer& Piece(GameObject& joint, const char* name, MeshRef mesh, glm::vec3 at, int index,
                        bool nearOnly = false) {
        GameObject& o = rt.CreateObject(name, &joint.transform());
        o.transform().localPosition = at;
        auto& r = o.AddComponent<MeshRenderer>(std::move(mesh), Material::Create(Color::Rgb(200, 120, 40)));
        EXPECT_TRUE(skin->Adopt(r, index, nearOnly)) << name;
        return r;
    }
    std::size_t Triangles(const RigidSkin::Lod& lod) const { return lod.indices.size() / 3; }

    Runtime rt;
    GameObject* root = nullptr;
    RigidSkin* skin = nullptr;
    MeshRenderer *torso = nullptr, *shin = nullptr, *button = nullptr, *wedge = nullptr;
};

TEST_F(RigidSkinTest, JointsPlaceEveryVertexWhereItsPieceIsAndFacesStayOutward) {
    RigidSkin::Built b;
    skin->Build(b);
    const std::size_t all = torso->mesh->indices.size() + shin->mesh->indices.size() +
                            button->mesh->indices.size() + wedge->mesh->indices.size();
    ASSERT_EQ(b.full.indices.size(), all);
    // Every vertex, placed by its joint, lands on a vertex of its piece in the world.
    auto placed = [&](std::size_t i) {
        const Transform& j = *skin->joints[b.full.jointOf[i]];
        return glm::vec3(j.localToWorldMatrix() * glm::vec4(b.full.positions[i], 1.0f));
    };
    std::vector<glm::vec3> world;
    for (MeshRenderer* r : {torso, shin, button, wedge})
        for (const glm::vec3& p : r->mesh->positions)
            world.push_back(glm::vec3(r->transform().localToWorldMatrix() * glm::vec4(p, 1.0f)));
    ASSERT_EQ(b.full.positions.size(), world.size());
    for (std::size_t i = 0; i < world.size(); ++i)
        ASSERT_LT(glm::length(placed(i) - world[i]), 1e-4f) << "vertex " << i;
    // Faces wind about their normals, the mirrored wedge's too (or the rasteriser culls them as backs).
    for (std::size_t t = 0; t < b.full.indices.size(); t += 3) {
        const std::uint32_t i0 = b.full.indices[t], i1 = b.full.indices[t + 1], i2 = b.full.indices[t + 2];
        const glm::vec3 face = glm::cross(b.full.positions[i1] - b.full.positions[i0],
                                          b.full.positions[i2] - b.full.positions[i0]);
        ASSERT_GT(glm::dot(face, b.full.normals[i0]), 0.0f) << "triangle " << t / 3;
    }
    // The bounds hold the whole figure, in the skin's own space.
    for (const glm::vec3& p : world) {
        const glm::vec3 local = glm::vec3(root->transform().worldToLocalMatrix() * glm::vec4(p, 1.0f));
        EXPECT_LE(glm::length(local - b.centre), b.radius);
    }
}

TEST_F(RigidSkinTest, OnlyShownPiecesAreBuiltAndShowingOrHidingOneAsksForAnotherBuild) {
    RigidSkin::Built b;
    const std::uint64_t v0 = skin->version();
    shin->gameObject().SetActive(false);
    EXPECT_NE(skin->version(), v0);
    skin->Build(b);
    EXPECT_EQ(b.full.indices.size(),
              torso->mesh->indices.size() + button->mesh->indices.size() + wedge->mesh->indices.size());
    const std::uint64_t v1 = skin->version();
    shin->gameObject().SetActive(true);
    EXPECT_NE(skin->version(), v1);
    wedge->SetEnabled(false);
    skin->Build(b);
    EXPECT_EQ(b.full.indices.size(),
              torso->mesh->indices.size() + shin->mesh->indices.size() + button->mesh->indices.size());
    // A hidden joint's pieces are hidden with it.
    skin->joints[0]->gameObject().SetActive(false);
    skin->Build(b);
    EXPECT_TRUE(b.full.indices.empty());
}

TEST_F(RigidSkinTest, TheCoarseVersionIsSimplerAndLeavesOutDetailsAndCloseUpPieces) {
    MeshRenderer& calf =
        Piece(skin->joints[1]->gameObject(), "Calf", Mesh::Frustum({0.05f, 0.05f}, {0.06f, 0.06f}, 0.38f),
              {0.0f, -0.2f, 0.0f}, 1, true);
    RigidSkin::Built b;
    skin->Build(b);
    EXPECT_EQ(b.full.indices.size(), torso->mesh->indices.size() + shin->mesh->indices.size() +
                                         button->mesh->indices.size() + wedge->mesh->indices.size() +
                                         calf.mesh->indices.size());
    const std::size_t coarse = torso->mesh->Coarse().indices.size() + shin->mesh->Coarse().indices.size() +
                               wedge->mesh->Coarse().indices.size();
    EXPECT_EQ(b.coarse.indices.size(), coarse) << "the button is a detail; the calf shows only close up";
    EXPECT_LT(Triangles(b.coarse) * 2, Triangles(b.full));
    for (std::uint8_t j : b.coarse.jointOf)
        EXPECT_LT(j, skin->joints.size());
}

TEST_F(RigidSkinTest, PiecesTheSkinCannotDrawStayOnTheirOwn) {
    GameObject& joint = skin->joints[0]->gameObject();
    auto make = [&](const char* name, const std::function<void(Material&)>& change) -> MeshRenderer& {
        GameObject& o = rt.CreateObject(name, &joint.transform());
        auto mat = Material::Create(Color::Rgb(10, 200, 10));
        change(*mat);
        return o.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.1f)), mat);
    };
    MeshRenderer& glass = make("Glass", [](Material& m) { m.color.a = 0.5f; });
    MeshRenderer& glow = make("Glow", [](Material& m) { m.unlit = true; });
    MeshRenderer& badge =
        make("Badge", [](Material& m) { m.SetTexture(Material::kMainTex, Texture2D::Create(2, 2)); });
    MeshRenderer& stray = make("Stray", [](Material&) {});
    EXPECT_FALSE(skin->Adopt(glass, 0));
    EXPECT_FALSE(skin->Adopt(glow, 0));
    EXPECT_FALSE(skin->Adopt(badge, 0));
    EXPECT_FALSE(skin->Adopt(stray, 2)) << "no third joint";
    EXPECT_FALSE(skin->Adopt(stray, -1));
    for (MeshRenderer* r : {&glass, &glow, &badge, &stray})
        EXPECT_FALSE(r->skin) << r->gameObject().name << " still draws itself";
    EXPECT_TRUE(torso->skin);
    // Once the skin is gone its pieces draw on their own again.
    rt.DestroyImmediate(*root->GetComponent<RigidSkin>());
    EXPECT_FALSE(torso->skin);
}

}  // namespace
