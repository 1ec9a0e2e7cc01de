// The physics world on Bullet: ray casts, colliders following their transforms, trigger contacts,
// falling bodies and the character controller's collide-and-slide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }

    BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                     Transform* parent = nullptr) {
        GameObject& o = CreateGameObject(name, parent);
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    void Frames(int n) { rt.RunFrames(n, 0.02f); }

    Runtime rt;
};

// Records the trigger calls it gets, as "<kind> <other's name> <other's tag>".
class ContactLog : public Behaviour {
public:
    std::vector<std::string> calls;
    int stays = 0;
    void OnTriggerEnter(Collider& c) override {
        calls.push_back("enter " + c.gameObject().name + " " + c.tag());
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& c) override {
        calls.push_back("exit " + c.gameObject().name + " " + c.tag());
    }
};

TEST_F(PhysicsTest, RaycastReportsTheNearestHitAndTheObjectThatOwnsIt) {
    Box("Far", {0, 0, 10}, glm::vec3(1));
    Box("Near", {0, 0, 5}, glm::vec3(1));
    // A collider of a rigid body's child is reported as the body's object.
    GameObject& crate = CreateGameObject("Crate");
    crate.transform().SetPosition({3, 0, 0});
    crate.AddComponent<Rigidbody>().isKinematic = true;
    Box("CrateLid", {3, 0, 0}, glm::vec3(1), false, &crate.transform());

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f)) << "beyond the maximum distance";

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "CrateLid");
    EXPECT_EQ(&hit.transform->gameObject(), &crate);
    EXPECT_TRUE(hit.rigidbody);
}

TEST_F(PhysicsTest, RaycastHitsTriggersButNotIgnoredCollidersNorOneItStartsIn) {
    BoxCollider& trigger = Box("Trigger", {0, 0, 3}, glm::vec3(1), true);
    Box("Wall", {0, 0, 6}, glm::vec3(1));
    Box("Around", {0, 0, 0}, glm::vec3(1));  // the ray starts inside it
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "Trigger");
    trigger.ignoreRaycast = true;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
}

TEST_F(PhysicsTest, MeshColliderHitGivesTheTextureCoordinate) {
    // A 2x2 quad facing -Z, one unit ahead of the ray's start.
    GameObject& panel = CreateGameObject("Panel");
    panel.transform().SetPosition({0, 0, 1});
    auto& mesh = panel.AddComponent<MeshCollider>();
    mesh.sharedMesh = Mesh::Quad(glm::vec2(2.0f));
    struct Case {
        glm::vec3 origin;
        glm::vec2 uv;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0.5f, 0.5f}}, Case{{-0.5f, -0.5f, 0}, {0.25f, 0.25f}},
                          Case{{0.9f, 0.5f, 0}, {0.95f, 0.75f}}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, {0, 0, 1}, hit, 10.0f));
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f) << c.origin.x << "," << c.origin.y;
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f) << c.origin.x << "," << c.origin.y;
    }
}

TEST_F(PhysicsTest, CollidersFollowTheirTransformsWithoutBeingTold) {
    GameObject& holder = CreateGameObject("Holder");
    BoxCollider& box = Box("Door", {0, 0, 5}, glm::vec3(1));
    RaycastHit hit;
    auto hitsAhead = [&] { return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f); };
    ASSERT_TRUE(hitsAhead());

    box.transform().SetPosition({4, 0, 5});
    EXPECT_FALSE(hitsAhead()) << "moved";

    box.transform().SetParent(&holder.transform());
    holder.transform().SetPosition({-4, 0, 0});
    EXPECT_TRUE(hitsAhead()) << "moved with its new parent";

    box.gameObject().SetActive(false);
    EXPECT_FALSE(hitsAhead()) << "hidden";
    box.gameObject().SetActive(true);
    EXPECT_TRUE(hitsAhead()) << "shown again";

    box.SetEnabled(false);
    EXPECT_FALSE(hitsAhead()) << "disabled";
    box.SetEnabled(true);
    box.size = glm::vec3(1, 1, 3);
    ASSERT_TRUE(hitsAhead());
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f) << "resized";
}

TEST_F(PhysicsTest, TriggerContactsEnterStayAndExitWithTagsOnBothSidesAndTheBodysObject) {
    BoxCollider& zone = Box("Bay", {0, 0, 0}, glm::vec3(2), true);
    zone.gameObject().tag = "park";
    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();

    // A car: a kinematic body whose collider sits on a child object.
    GameObject& car = CreateGameObject("Car");
    car.tag = "Car";
    car.transform().SetPosition({10, 0, 0});
    car.AddComponent<Rigidbody>().isKinematic = true;
    auto& carLog = car.AddComponent<ContactLog>();
    BoxCollider& shell = Box("Shell", {10, 0, 0}, glm::vec3(1), false, &car.transform());
    shell.gameObject().tag = "Car";
    auto& shellLog = shell.gameObject().AddComponent<ContactLog>();

    Frames(3);
    EXPECT_TRUE(zoneLog.calls.empty());

    car.transform().SetPosition({0.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(zoneLog.calls, std::vector<std::string>{"enter Shell Car"});
    EXPECT_EQ(carLog.calls, std::vector<std::string>{"enter Bay park"});
    EXPECT_EQ(shellLog.calls, std::vector<std::string>{"enter Bay park"});
    Frames(4);
    EXPECT_EQ(zoneLog.stays, 4);
    EXPECT_EQ(zoneLog.calls.size(), 1u) << "no second enter while it stays";

    car.transform().SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(zoneLog.calls.back(), "exit Shell Car") << "exits in the step it left";
    EXPECT_EQ(carLog.calls.back(), "exit Bay park");
}

TEST_F(PhysicsTest, DisabledOrDestroyedColliderExitsAtOnce) {
    BoxCollider& zone = Box("Bin", {0, 0, 0}, glm::vec3(2), true);
    auto& log = zone.gameObject().AddComponent<ContactLog>();
    GameObject& a = CreateGameObject("A");
    a.AddComponent<Rigidbody>().isKinematic = true;
    BoxCollider& boxA = a.AddComponent<BoxCollider>();
    GameObject& b = CreateGameObject("B");
    b.AddComponent<Rigidbody>().isKinematic = true;
    b.AddComponent<BoxCollider>();
    Frames(1);
    ASSERT_EQ(log.calls.size(), 2u);

    boxA.SetEnabled(false);
    EXPECT_EQ(log.calls.back(), "exit A Untagged");
    Destroy(b);
    Frames(1);
    EXPECT_EQ(log.calls.back(), "exit B Untagged");
    Frames(2);
    EXPECT_EQ(log.calls.size(), 4u) << "no late exits or enters";
}

TEST_F(PhysicsTest, TwoStaticCollidersNeverTouch) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, glm::vec3(2), true);
    auto& log = zone.gameObject().AddComponent<ContactLog>();
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Frames(2);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(PhysicsTest, BodyFallsLandsAndTakesAnImpulse) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    BoxCollider& crateBox = Box("Crate", {0, 3, 0}, glm::vec3(0.5f));
    Rigidbody& rb = crateBox.gameObject().AddComponent<Rigidbody>();
    Frames(10);
    EXPECT_LT(crateBox.transform().position().y, 3.0f - 0.1f);
    EXPECT_LT(rb.velocity().y, -1.0f);
    Frames(150);
    EXPECT_NEAR(crateBox.transform().position().y, 0.25f, 0.05f) << "rests on the floor";

    rb.AddForce({0, 0, 5}, ForceMode::Impulse);
    Frames(1);
    EXPECT_NEAR(rb.velocity().z, 5.0f, 0.5f);

    // Kinematic while carried, dynamic again when dropped: the throw survives the switch.
    rb.isKinematic = true;
    Frames(1);
    crateBox.transform().SetPosition({0, 2, 0});
    Frames(5);
    EXPECT_NEAR(crateBox.transform().position().y, 2.0f, 1e-4f) << "kinematic bodies do not fall";
    rb.isKinematic = false;
    rb.AddForce({3, 0, 0}, ForceMode::Impulse);
    Frames(1);
    EXPECT_GT(rb.velocity().x, 2.0f);
}

TEST_F(PhysicsTest, SpringJointHoldsTheLoadNearItsMaximumDistance) {
    GameObject& load = CreateGameObject("Load");
    load.transform().SetPosition({0, -1, 0});
    auto& rb = load.AddComponent<Rigidbody>();
    rb.mass = 1.0f;
    rb.drag = 0.5f;
    load.AddComponent<BoxCollider>().size = glm::vec3(0.2f);
    auto& joint = load.AddComponent<SpringJoint>();
    joint.connectedAnchor = glm::vec3(0, 0, 0);
    joint.spring = 200.0f;
    joint.damper = 5.0f;
    joint.maxDistance = 1.0f;
    Frames(400);
    // Hanging: 1 unit of slack plus the stretch that carries its weight (9.81 / 200).
    EXPECT_NEAR(load.transform().position().y, -1.05f, 0.03f);
}

class CharacterTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        GameObject& body = CreateGameObject("Player");
        body.transform().SetPosition({0, 0.05f, 0});
        cc = &body.AddComponent<CharacterController>();
        cc->radius = 0.4f;
        cc->height = 1.8f;
        cc->center = {0, 0.9f, 0};
    }
    // Walks `motion` per frame for n frames with a little gravity, as the player's controller does.
    void Walk(glm::vec3 motion, int n) {
        for (int i = 0; i < n; ++i) {
            rt.Step(0.02f);
            cc->Move(motion + glm::vec3(0, -0.004f, 0));
        }
    }
    glm::vec3 Pos() const { return cc->transform().position(); }
    CharacterController* cc = nullptr;
};

TEST_F(CharacterTest, StandsOnTheFloorAndIsGrounded) {
    Walk({0, 0, 0}, 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
    Walk({0.08f, 0, 0}, 50);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Pos().x, 4.0f, 0.01f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
}

TEST_F(CharacterTest, WallsAndCountersBlockAndTheBodySlidesAlongThem) {
    Box("Wall", {0, 1.5f, 3}, {10, 3, 0.4f});
    Walk({0, 0, 0.1f}, 60);
    EXPECT_LT(Pos().z, 3.0f - 0.2f - 0.4f + 0.01f) << "stopped by the wall";
    EXPECT_GT(Pos().z, 2.0f);
    EXPECT_TRUE(cc->collisionFlags() & static_cast<unsigned>(CollisionFlags::Sides));
    // Walking diagonally into it slides along it.
    const float x0 = Pos().x;
    Walk({0.05f, 0, 0.05f}, 20);
    EXPECT_NEAR(Pos().x - x0, 1.0f, 0.05f);
    EXPECT_LT(Pos().z, 2.41f);

    Box("Counter", {-3, 0.5f, 0}, {1, 1, 8});  // one unit high: far above the step
    Walk({-0.1f, 0, 0}, 60);
    EXPECT_GT(Pos().x, -3.0f + 0.5f + 0.4f - 0.01f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f) << "did not climb the counter";
}

TEST_F(CharacterTest, ClimbsAStepLowerThanItsStepOffset) {
    Box("Kerb", {0, 0.1f, 3}, {10, 0.2f, 2});
    Walk({0, 0, 0.1f}, 40);
    EXPECT_GT(Pos().z, 3.0f);
    EXPECT_NEAR(Pos().y, 0.2f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
