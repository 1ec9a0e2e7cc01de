// The cars' models: no two of a car's parts have faces in one plane where they overlap, turned the same
// way. Such faces draw at the same depth, and the rasteriser picks one or the other pixel by pixel: the
// dark hatching a tyre's side once drew over the painted body round each wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Runtime.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/gameplay/Cars.h"
#include "scenes/gameplay/MeshKit.h"

namespace {

struct Face {
    std::string part;
    glm::vec3 corner[3];
    glm::vec3 normal;  // unit, outward
};

std::vector<Face> FacesOf(GameObject& root) {
    std::vector<Face> faces;
    std::vector<Transform*> open{&root.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        for (Transform* child : t->children())
            open.push_back(child);
        const auto* r = t->gameObject().GetComponent<MeshRenderer>();
        if (!r || !r->mesh || !r->material || r->material->drawsBlended()) continue;
        const glm::mat4 m = t->localToWorldMatrix();
        const Mesh& mesh = *r->mesh;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Face f{t->gameObject().name, {}, {}};
            for (int k = 0; k < 3; ++k)
                f.corner[k] = glm::vec3(m * glm::vec4(mesh.positions[mesh.indices[i + k]], 1.0f));
            const glm::vec3 n = glm::cross(f.corner[1] - f.corner[0], f.corner[2] - f.corner[0]);
            if (glm::length(n) < 1e-9f) continue;
            f.normal = glm::normalize(n);
            faces.push_back(f);
        }
    }
    return faces;
}

// Whether two faces lie in one plane, turned the same way, and cover some of the same area of it.
bool FightOver(const Face& a, const Face& b) {
    if (glm::dot(a.normal, b.normal) < 0.999f) return false;
    for (const glm::vec3& p : b.corner)
        if (std::abs(glm::dot(p - a.corner[0], a.normal)) > 1e-3f) return false;
    // In the plane: the triangles overlap unless an edge of one of them separates them (with a
    // millimetre's slack, so faces that only touch along an edge do not count).
    auto separated = [](const Face& f, const Face& g) {
        for (int e = 0; e < 3; ++e) {
            const glm::vec3 edge = f.corner[(e + 1) % 3] - f.corner[e];
            const glm::vec3 out = glm::normalize(glm::cross(edge, f.normal));
            bool allOut = true;
            for (const glm::vec3& p : g.corner)
                allOut = allOut && glm::dot(p - f.corner[e], out) > -1e-3f;
            if (allOut) return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

TEST(CarModelTest, NoTwoPartsOfACarDrawOverEachOtherInOnePlane) {
    Runtime runtime;
    for (CarShape shape : {CarShape::Hatchback, CarShape::Saloon, CarShape::Pickup}) {
        SCOPED_TRACE(static_cast<int>(shape));
        const Template car = TrafficCarTemplate(CarLook{shape, Color::Rgb(160, 40, 40)});
        GameObject& root = car.build(runtime.activeScene());
        const std::vector<Face> faces = FacesOf(root);
        ASSERT_GT(faces.size(), 100u);
        int fights = 0;
        for (std::size_t i = 0; i < faces.size(); ++i)
            for (std::size_t j = i + 1; j < faces.size(); ++j)
                if (faces[i].part != faces[j].part && FightOver(faces[i], faces[j]) && ++fights <= 3)
                    ADD_FAILURE() << faces[i].part << " and " << faces[j].part << " share a plane at "
                                  << faces[i].corner[0].x << ", " << faces[i].corner[0].y << ", "
                                  << faces[i].corner[0].z;
        EXPECT_EQ(fights, 0);
    }
}

std::vector<const MeshRenderer*> PartsOf(GameObject& root) {
    std::vector<const MeshRenderer*> parts;
    std::vector<Transform*> open{&root.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        for (Transform* child : t->children())
            open.push_back(child);
        if (const auto* r = t->gameObject().GetComponent<MeshRenderer>()) parts.push_back(r);
    }
    return parts;
}

// The copies of the car templates share their meshes and paints through one kit. A copy built after
// every other shape went through the kit has exactly the geometry and colours of one built alone, its
// parts are the very meshes of the other copies, and a copy that recolours its own part leaves the
// others as they are.
TEST(CarModelTest, CopiesShareTheirShapesAndPaintsButNotARecolouring) {
    Runtime runtime;
    Scene& scene = runtime.activeScene();
    auto kit = std::make_shared<MeshKit>();
    for (CarShape shape : {CarShape::Hatchback, CarShape::Saloon, CarShape::Pickup})
        TrafficCarTemplate(CarLook{shape, Color::Rgb(40, 90, 160)}, kit).build(scene);
    const CarLook look{CarShape::Saloon, Color::Rgb(160, 40, 40)};
    const Template shared = TrafficCarTemplate(look, kit);
    GameObject& a = shared.build(scene);
    GameObject& b = shared.build(scene);
    GameObject& alone = TrafficCarTemplate(look).build(scene);
    const auto pa = PartsOf(a), pb = PartsOf(b), pAlone = PartsOf(alone);
    ASSERT_EQ(pa.size(), pAlone.size());
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i) {
        SCOPED_TRACE(pa[i]->gameObject().name);
        EXPECT_EQ(pa[i]->mesh, pb[i]->mesh);
        EXPECT_EQ(pa[i]->material, pb[i]->material);
        EXPECT_EQ(pa[i]->mesh->positions, pAlone[i]->mesh->positions);
        EXPECT_EQ(pa[i]->mesh->indices, pAlone[i]->mesh->indices);
        EXPECT_EQ(pa[i]->material->color, pAlone[i]->material->color);
        EXPECT_EQ(pa[i]->material->unlit, pAlone[i]->material->unlit);
    }
    auto* body = const_cast<MeshRenderer*>(pa[0]);
    const Color before = pb[0]->material->color;
    body->ownMaterial()->color = Color::Rgb(1, 2, 3);
    EXPECT_EQ(pb[0]->material->color, before);
}

// The kit hands back the mesh made before only for the same shape of the same measurements, and the
// paint only for the same colour lit alike.
TEST(CarModelTest, TheKitReusesOnlyTheSameShapeAndPaint) {
    MeshKit kit;
    const MeshRef box = kit.Box({1.0f, 0.5f, 2.0f});
    EXPECT_EQ(kit.Box({1.0f, 0.5f, 2.0f}), box);
    for (glm::vec3 other :
         {glm::vec3(1.0f, 0.5f, 2.5f), glm::vec3(1.0f, 0.6f, 2.0f), glm::vec3(1.1f, 0.5f, 2.0f)})
        EXPECT_NE(kit.Box(other), box);
    EXPECT_EQ(kit.Box({1.0f, 0.5f, 2.5f})->positions, Mesh::Box({1.0f, 0.5f, 2.5f})->positions);
    const MeshRef cylinder = kit.Cylinder(0.3f, 0.2f, 14);
    EXPECT_EQ(kit.Cylinder(0.3f, 0.2f, 14), cylinder);
    EXPECT_NE(kit.Cylinder(0.3f, 0.2f, 10), cylinder);
    EXPECT_NE(kit.Cylinder(0.3f, 0.25f, 14), cylinder);
    EXPECT_NE(kit.Sphere(0.3f, 14), cylinder);
    const MaterialRef paint = kit.Paint(Color::Rgb(10, 20, 30));
    EXPECT_EQ(kit.Paint(Color::Rgb(10, 20, 30)), paint);
    EXPECT_NE(kit.Paint(Color::Rgb(10, 20, 31)), paint);
    const MaterialRef lit = kit.Paint(Color::Rgb(10, 20, 30), true);
    EXPECT_NE(lit, paint);
    EXPECT_TRUE(lit->unlit);
    EXPECT_FALSE(paint->unlit);
}

}  // namespace
