// The physics world on Bullet: ray casts, colliders following their transforms, trigger contacts,
// falling bodies, bodies falling asleep and waking, and the character controller's collide-and-slide.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"

namespace {

// Drives the physics world through a Runtime in steps of 0.02 s and checks what game code would
// observe. Each test builds a small scene from game objects, changes it, runs frames where the
// effect needs them, and compares hits, logged calls or poses with numbers that follow from the
// sizes and positions it chose. Ray casts and the exit of a disabled collider are checked straight
// after the change, with no frame between, while enters, falls and sleep need frames first. The
// base fixture supplies the runtime and scene helpers, and the sleeping and character fixtures
// build on them with crates and a walking body.
class PhysicsTest : public ::testing::Test {
protected:
    // The position is in world space even when a parent is given, because it is set after the
    // object is parented: a child made at x 10 under a car at x 10 sits on the car, not at x 20.
    BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                     Transform* parent = nullptr) {
        GameObject& o = CreateGameObject(name, parent);
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    // 50 frames make one second, which is how the frame counts in the tests turn into time:
    // Frames(150) is 3 s.
    void Frames(int n) { rt.RunFrames(n, 0.02f); }

    // gtest builds a new fixture for each test, so each one gets its own Runtime. State kept by
    // the physics world itself, such as gravity, is not reset by that.
    Runtime rt;
};

// Records the trigger calls it gets, as "<kind> <other's name> <other's tag>".
class ContactLog : public Behaviour {
public:
    std::vector<std::string> calls;
    // Counted apart from the calls list, so that tests can compare the list exactly without a stay
    // entry for each frame of contact.
    int stays = 0;
    void OnTriggerEnter(Collider& c) override {
        // Takes the name from the object that holds the collider, not from its body: a car's child
        // collider is logged as "Shell", not "Car".
        calls.push_back("enter " + c.gameObject().name + " " + c.tag());
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& c) override {
        calls.push_back("exit " + c.gameObject().name + " " + c.tag());
    }
};

TEST_F(PhysicsTest, RaycastReportsTheNearestHitAndTheObjectThatOwnsIt) {
    // The farther box is made first, so the expected answer differs from creation order.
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
    // The box is 1 deep around z 5, so its front face is at 5 - 0.5 = 4.5, and the normal there
    // points back at the ray. The later cast with a limit of 4.4 ends 0.1 short of that face.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f)) << "beyond the maximum distance";

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f));
    // The hit carries two answers: the collider is the lid that was struck, while the transform is
    // that of the object with the Rigidbody. Code that looks for the owner of a part depends on
    // this difference.
    EXPECT_EQ(hit.collider->gameObject().name, "CrateLid");
    EXPECT_EQ(&hit.transform->gameObject(), &crate);
    EXPECT_TRUE(hit.rigidbody);
}

TEST_F(PhysicsTest, RaycastHitsTriggersButNotIgnoredCollidersNorOneItStartsIn) {
    BoxCollider& trigger = Box("Trigger", {0, 0, 3}, glm::vec3(1), true);
    Box("Wall", {0, 0, 6}, glm::vec3(1));
    // Spans -0.5 to 0.5 on each axis, so it holds the ray's origin. It is also the closest box,
    // and would win if the inside or the exit face counted as a hit.
    Box("Around", {0, 0, 0}, glm::vec3(1));  // the ray starts inside it
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "Trigger");
    // No frame runs before the next cast, so the flag has to take effect on the query itself. The
    // next face behind the trigger is the wall's.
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
    // The quad spans -1 to 1, so the coordinate is (position + 1) / 2 on each axis: x 0.9 gives
    // 0.95 and y 0.5 gives 0.75. The off-centre cases use different values for u and v or for the
    // two sides, which shows up a flipped axis.
    for (const Case& c : {Case{{0, 0, 0}, {0.5f, 0.5f}}, Case{{-0.5f, -0.5f, 0}, {0.25f, 0.25f}},
                          Case{{0.9f, 0.5f, 0}, {0.95f, 0.75f}}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, {0, 0, 1}, hit, 10.0f));
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f) << c.origin.x << "," << c.origin.y;
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f) << c.origin.x << "," << c.origin.y;
    }
}

// No frame is run anywhere in this test. Each cast has to pick up moves, reparenting, activation
// and resizing made since the previous one.
TEST_F(PhysicsTest, CollidersFollowTheirTransformsWithoutBeingTold) {
    GameObject& holder = CreateGameObject("Holder");
    BoxCollider& box = Box("Door", {0, 0, 5}, glm::vec3(1));
    RaycastHit hit;
    // Writes into the shared hit, so the distance read at the end is that of the last cast made
    // through this lambda.
    auto hitsAhead = [&] { return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f); };
    ASSERT_TRUE(hitsAhead());

    // The box now covers x 3.5 to 4.5, beside the ray, which runs along x 0.
    box.transform().SetPosition({4, 0, 5});
    EXPECT_FALSE(hitsAhead()) << "moved";

    box.transform().SetParent(&holder.transform());
    // Only the parent moves here: the door's world x becomes 4 - 4 = 0, back in the ray's path,
    // without its own position being set.
    holder.transform().SetPosition({-4, 0, 0});
    EXPECT_TRUE(hitsAhead()) << "moved with its new parent";

    box.gameObject().SetActive(false);
    EXPECT_FALSE(hitsAhead()) << "hidden";
    box.gameObject().SetActive(true);
    EXPECT_TRUE(hitsAhead()) << "shown again";

    box.SetEnabled(false);
    EXPECT_FALSE(hitsAhead()) << "disabled";
    box.SetEnabled(true);
    // Depth 3 around z 5 brings the front face to 5 - 1.5 = 3.5. The size is written while the
    // collider is enabled again but before any cast has seen it.
    box.size = glm::vec3(1, 1, 3);
    ASSERT_TRUE(hitsAhead());
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f) << "resized";
}

TEST_F(PhysicsTest, TriggerContactsEnterStayAndExitWithTagsOnBothSidesAndTheBodysObject) {
    BoxCollider& zone = Box("Bay", {0, 0, 0}, glm::vec3(2), true);
    zone.gameObject().tag = "park";
    // Three logs listen to one contact: on the trigger, on the car's body object and on the child
    // that holds the collider. The zone should hear of the shell once, though two objects on the
    // car's side hear of the zone.
    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();

    // A car: a kinematic body whose collider sits on a child object.
    GameObject& car = CreateGameObject("Car");
    car.tag = "Car";
    car.transform().SetPosition({10, 0, 0});
    car.AddComponent<Rigidbody>().isKinematic = true;
    auto& carLog = car.AddComponent<ContactLog>();
    BoxCollider& shell = Box("Shell", {10, 0, 0}, glm::vec3(1), false, &car.transform());
    // The body and its part share a tag, so game code that checks the tag of the collider it is
    // handed also recognises the car through its part.
    shell.gameObject().tag = "Car";
    auto& shellLog = shell.gameObject().AddComponent<ContactLog>();

    Frames(3);
    EXPECT_TRUE(zoneLog.calls.empty());

    // The shell follows its parent to x 0 to 1, which overlaps the zone's -1 to 1. Moving the car
    // is enough, as the shell has no body of its own.
    car.transform().SetPosition({0.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(zoneLog.calls, std::vector<std::string>{"enter Shell Car"});
    EXPECT_EQ(carLog.calls, std::vector<std::string>{"enter Bay park"});
    EXPECT_EQ(shellLog.calls, std::vector<std::string>{"enter Bay park"});
    // The frame of the enter gives no stay, so the four frames after it give exactly four.
    Frames(4);
    EXPECT_EQ(zoneLog.stays, 4);
    EXPECT_EQ(zoneLog.calls.size(), 1u) << "no second enter while it stays";

    car.transform().SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(zoneLog.calls.back(), "exit Shell Car") << "exits in the step it left";
    EXPECT_EQ(carLog.calls.back(), "exit Bay park");
}

// A still trigger (no body, no character) touches only what moves: its pairs are looked at again only
// where one side moved, so each way of meeting must still enter, stay and exit in its own step.
TEST_F(PhysicsTest, AStillTriggerMeetsWhatMovesWhicheverSideMovesOrWasMadeFirst) {
    struct Case {
        bool moverIsTrigger;
        bool zoneFirst;  // the order the two join the world in
    };
    // Runs both kinds of mover with both creation orders. The order matters because either
    // collider may be the one that is already in the world when the other joins.
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "mover trigger " << c.moverIsTrigger << " zone first " << c.zoneFirst);
        // A pointer, because the zone is made at one of two places depending on the case.
        BoxCollider* zone = nullptr;
        if (c.zoneFirst) zone = &Box("Zone", {0, 0, 0}, glm::vec3(2), true);
        GameObject& mover = CreateGameObject("Mover");
        mover.transform().SetPosition({10, 0, 0});
        mover.AddComponent<Rigidbody>().isKinematic = true;
        auto& moverLog = mover.AddComponent<ContactLog>();
        Box("Shell", {10, 0, 0}, glm::vec3(1), c.moverIsTrigger, &mover.transform());
        if (!c.zoneFirst) zone = &Box("Zone", {0, 0, 0}, glm::vec3(2), true);
        auto& zoneLog = zone->gameObject().AddComponent<ContactLog>();
        Frames(2);
        EXPECT_TRUE(zoneLog.calls.empty());

        mover.transform().SetPosition({0.5f, 0, 0});  // the mover comes in and stands still
        Frames(1);
        EXPECT_EQ(zoneLog.calls, std::vector<std::string>{"enter Shell Untagged"});
        // Nothing moves during these frames. If only moved colliders were looked at and their old
        // pairs dropped, the stays would stop here.
        Frames(3);
        EXPECT_EQ(zoneLog.stays, 3) << "a still pair stays every step";
        // Now the trigger is the side that moves, while the mover stands still. The exit has to
        // reach both logs in this one step.
        zone->transform().SetPosition({-10, 0, 0});  // the zone moves off the mover
        Frames(1);
        EXPECT_EQ(zoneLog.calls.back(), "exit Shell Untagged");
        EXPECT_EQ(moverLog.calls.back(), "exit Zone Untagged");
        zone->transform().SetPosition({0, 0, 0});  // and back onto it
        Frames(1);
        EXPECT_EQ(zoneLog.calls.back(), "enter Shell Untagged");
        // Enter, exit, enter: the count shows that no extra call slipped in during the still
        // frames or the moves.
        EXPECT_EQ(zoneLog.calls.size(), 3u);
        mover.transform().SetPosition({10, 0, 0});
        Frames(1);
        EXPECT_EQ(zoneLog.calls.back(), "exit Shell Untagged");
        // Destruction takes effect in the next frame, so one is run before the next case builds
        // its own pair at the same place.
        Destroy(mover);
        Destroy(zone->gameObject());
        Frames(1);
    }
}

// Two bodies begin inside the zone, and each leaves in a different way: disabling the collider
// must report the exit inside the call, while a destroyed object reports it during the next frame.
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
    // One enter per body. Their order is left open, so only the count is checked.
    ASSERT_EQ(log.calls.size(), 2u);

    boxA.SetEnabled(false);
    EXPECT_EQ(log.calls.back(), "exit A Untagged");
    Destroy(b);
    Frames(1);
    EXPECT_EQ(log.calls.back(), "exit B Untagged");
    Frames(2);
    // Two enters and two exits make four, so neither departure is reported a second time by a
    // later step.
    EXPECT_EQ(log.calls.size(), 4u) << "no late exits or enters";
}

// The receivers of a collider's trigger calls are kept between steps: a behaviour added to either
// side's object, or to the body's object, during a contact gets the next step's calls, and a removed
// one none. A pair that stands still keeps touching, and a change of the collider's own fields while
// its object stands still is seen.
TEST_F(PhysicsTest, TriggerCallsReachBehavioursAddedOrRemovedDuringAContact) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, glm::vec3(2), true);
    GameObject& car = CreateGameObject("Car");
    car.AddComponent<Rigidbody>().isKinematic = true;
    BoxCollider& shell = Box("Shell", {0, 0, 0}, glm::vec3(1), false, &car.transform());
    // The contact starts before any behaviour listens. The logs added below therefore see no enter
    // for it, only stays, which is why the later list holds nothing but the exit.
    Frames(2);
    ASSERT_EQ(rt.Get<PhysicsWorld>().touchingPairs(), 1u);

    auto& zoneLog = zone.gameObject().AddComponent<ContactLog>();
    auto& carLog = car.AddComponent<ContactLog>();
    Frames(3);
    EXPECT_EQ(zoneLog.stays, 3) << "a still pair goes on touching";
    EXPECT_EQ(carLog.stays, 3) << "the body's object hears its part's contacts";

    // The component lives until the end of the next frame, so carLog must not be read after that
    // frame has run.
    Destroy(carLog);
    Frames(1);  // destroyed at the end of this frame
    auto& shellLog = shell.gameObject().AddComponent<ContactLog>();
    Frames(2);
    EXPECT_EQ(shellLog.stays, 2);
    // 3 stays from the first run, 1 from the frame that removed the car's log and 2 from the last
    // run make 6: changing the listeners on the car's side costs the zone no call.
    EXPECT_EQ(zoneLog.stays, 6);

    // Shrunk and its centre set off to one side, the object still: an exit.
    shell.size = glm::vec3(0.01f);
    // The offset puts the tiny box at x 5, well outside the zone, which ends at x 1. The transform
    // is untouched, so following transforms alone would miss this change.
    shell.center = glm::vec3(5, 0, 0);
    Frames(1);
    EXPECT_EQ(zoneLog.calls, (std::vector<std::string>{"exit Shell Untagged"}));
    EXPECT_EQ(shellLog.calls, (std::vector<std::string>{"exit Zone Untagged"}));
    // Back at the zone's centre the box is still only 0.01 wide, and overlaps because it lies
    // wholly inside.
    shell.center = glm::vec3(0.0f);
    Frames(1);
    EXPECT_EQ(zoneLog.calls.back(), "enter Shell Untagged");
}

// The two do overlap, as the floor fills y -1 to 0 and the zone y -1 to 1. With no body on either
// side, no calls are sent.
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
    // After 0.2 s free fall gives a speed of about 9.81 x 0.2 = 1.96 and a drop of about 0.2. The
    // limits of 1 and 0.1 leave room for how the steps are integrated.
    Frames(10);
    EXPECT_LT(crateBox.transform().position().y, 3.0f - 0.1f);
    EXPECT_LT(rb.velocity().y, -1.0f);
    Frames(150);
    // The floor's top is at y 0 and the crate is 0.5 high, so its centre rests at 0.25.
    EXPECT_NEAR(crateBox.transform().position().y, 0.25f, 0.05f) << "rests on the floor";

    rb.AddForce({0, 0, 5}, ForceMode::Impulse);
    Frames(1);
    // The mass is left at its default, and the expected result takes it as 1: an impulse of 5
    // gives a speed of 5. The tolerance allows for friction during the frame.
    EXPECT_NEAR(rb.velocity().z, 5.0f, 0.5f);

    // Kinematic while carried, dynamic again when dropped: the throw survives the switch.
    rb.isKinematic = true;
    Frames(1);
    crateBox.transform().SetPosition({0, 2, 0});
    Frames(5);
    EXPECT_NEAR(crateBox.transform().position().y, 2.0f, 1e-4f) << "kinematic bodies do not fall";
    rb.isKinematic = false;
    // Given right after the flag is cleared, before a frame has run. The impulse must not be lost
    // because the body was still kinematic in the last step.
    rb.AddForce({3, 0, 0}, ForceMode::Impulse);
    Frames(1);
    EXPECT_GT(rb.velocity().x, 2.0f);
}

TEST_F(PhysicsTest, SpringJointHoldsTheLoadNearItsMaximumDistance) {
    GameObject& load = CreateGameObject("Load");
    // Starts exactly at the joint's maximum distance, where the spring is still slack, so the load
    // first sinks under its own weight and then bobs.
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
    // 8 s, long enough for the damper and the drag to take out the bobbing before the position is
    // read.
    Frames(400);
    // Hanging: 1 unit of slack plus the stretch that carries its weight (9.81 / 200).
    EXPECT_NEAR(load.transform().position().y, -1.05f, 0.03f);
}

// ---------------------------------------------------------------- sleeping and waking

class SleepTest : public PhysicsTest {
protected:
    // The physics world outlives a test's runtime: leave its gravity as it was.
    void TearDown() override { Physics::SetGravity({0, -9.81f, 0}); }

    // A crate of 2 kg and 0.5 units a side.
    Rigidbody& Crate(const std::string& name, glm::vec3 position) {
        // The position is the crate's centre, so one placed 0.25 above a floor's top starts at
        // rest on it instead of dropping.
        auto& rb = Box(name, position, glm::vec3(0.5f)).gameObject().AddComponent<Rigidbody>();
        rb.mass = 2.0f;
        return rb;
    }
    Rigidbody& Kinematic(const std::string& name, glm::vec3 position, glm::vec3 size) {
        auto& rb = Box(name, position, size).gameObject().AddComponent<Rigidbody>();
        // Set before any frame runs, so the body does not begin to fall.
        rb.isKinematic = true;
        return rb;
    }
    // Runs frames until every body sleeps or `seconds` have passed; the frames it took.
    int UntilAsleep(const std::vector<Rigidbody*>& bodies, float seconds) {
        int frames = 0;
        auto asleep = [&] {
            return std::all_of(bodies.begin(), bodies.end(), [](Rigidbody* b) { return b->isSleeping(); });
        };
        // Tests for sleep before each frame, so bodies already asleep cost no frames. It also
        // stops quietly at the time limit (5 s is about 250 frames), and the result does not tell
        // the two apart: callers must check isSleeping themselves.
        for (; !asleep() && frames * 0.02f < seconds; ++frames)
            Frames(1);
        return frames;
    }
    static glm::vec3 Pos(const Rigidbody& b) { return b.transform().position(); }
    static glm::quat Rot(const Rigidbody& b) { return b.transform().rotation(); }
};

TEST_F(SleepTest, DroppedCrateComesToRestAndFallsAsleepWithItsPoseFrozen) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // One tumbles onto the floor from a corner, one drops flat onto a parked kinematic pallet (a body
    // that stands still must not keep what it touches awake).
    Rigidbody& tumbler = Crate("Tumbler", {0, 2, 0});
    tumbler.transform().SetEulerAngles({40, 10, 20});
    Kinematic("Pallet", {5, 0.1f, 0}, {1, 0.2f, 1});
    Rigidbody& stacked = Crate("Stacked", {5, 1.5f, 0});

    const int frames = UntilAsleep({&tumbler, &stacked}, 5.0f);
    ASSERT_TRUE(tumbler.isSleeping() && stacked.isSleeping()) << "still awake after 5 s";
    // 100 frames are 2 s, the time a body must lie still. The fall comes on top of that, hence
    // strictly more.
    EXPECT_GT(frames, 100) << "asleep too soon: a body lies still for two seconds first";
    EXPECT_NEAR(Pos(tumbler).y, 0.25f, 0.01f) << "asleep on the floor, not on the way down";
    // Adds up how far each of the crate's axes points up or down. With a face on the floor one
    // axis is vertical and the others level, giving 1 + 0 + 0 = 1; balanced on an edge at 45
    // degrees it would be about 0.71 + 0.71 = 1.41. Absolute values let any face be the lower one.
    EXPECT_NEAR(std::abs(glm::dot(tumbler.transform().up(), glm::vec3(0, 1, 0))) +
                    std::abs(glm::dot(tumbler.transform().right(), glm::vec3(0, 1, 0))) +
                    std::abs(glm::dot(tumbler.transform().forward(), glm::vec3(0, 1, 0))),
                1.0f, 1e-3f)
        << "lying flat on a face";
    // The pallet's top is at 0.1 + 0.1 = 0.2, and half the crate adds 0.25.
    EXPECT_NEAR(Pos(stacked).y, 0.45f, 0.01f);
    EXPECT_EQ(tumbler.velocity(), glm::vec3(0.0f));
    EXPECT_EQ(tumbler.angularVelocity(), glm::vec3(0.0f));

    const glm::vec3 p = Pos(tumbler), ps = Pos(stacked);
    const glm::quat q = Rot(tumbler), qs = Rot(stacked);
    // Five more seconds with exact comparison: a sleeping body's transform must not change even by
    // rounding, so no tolerance is used.
    for (int i = 0; i < 250; ++i) {
        Frames(1);
        ASSERT_TRUE(Pos(tumbler) == p && Rot(tumbler) == q) << "moved in frame " << i << " of its sleep";
        ASSERT_TRUE(Pos(stacked) == ps && Rot(stacked) == qs) << "moved in frame " << i << " of its sleep";
    }
}

// One sleeping crate per case, each on a floor of its own far from the others, all in one world: every
// cause wakes its own crate and no other.
TEST_F(SleepTest, EverythingThatShouldMoveASleepingCrateWakesIt) {
    struct Stand {
        glm::vec3 at;                  // the floor's top, under the crate's centre
        BoxCollider* floor = nullptr;  // 3 x 1 x 3
        Rigidbody* crate = nullptr;    // resting on it unless the case's set-up says otherwise
        Rigidbody* other = nullptr;    // what the set-up adds
    };
    // From the strictest stillness to the strictest motion: Sleeps allows no waking and no change
    // of pose, Wakes asks only that the crate was awake at some point since it may settle where it
    // was, Moves also asks for a changed pose, and Falls asks for a drop of more than 0.2.
    enum class Then { Sleeps, Wakes, Moves, Falls };
    struct Case {
        std::string what;
        std::function<void(Stand&)> setUp;  // before it falls asleep
        std::function<void(Stand&)> act;
        Then then;
    };
    const glm::vec3 up(0, 1, 0), ahead(0, 0, 1);
    auto below = [&](Stand& s) {  // takes the floor away from under the crate: it lands 2 units lower
        s.floor->transform().SetPosition(s.at + glm::vec3(0, -2.5f, 0));
    };
    // The pallet's top is at -0.1 + 0.1 = 0, just where the floor's top was, so the crate keeps
    // its place. With the floor lowered, nothing else holds it once the pallet goes.
    auto pallet = [&](Stand& s) {
        below(s);
        s.other = &Kinematic("Pallet", s.at + glm::vec3(0, -0.1f, 0), {1, 0.2f, 1});
    };
    // Makes a stack of two: centres at 0.25 and 0.75, each crate 0.5 high. The lower one is
    // dynamic, so it must fall asleep as well before the case acts.
    auto underCrate = [&](Stand& s) {
        s.other = &Crate("Under", s.at + glm::vec3(0, 0.25f, 0));
        s.crate->transform().SetPosition(s.at + glm::vec3(0, 0.75f, 0));
    };
    // Each row is a name, an optional set-up, an optional act and the outcome. The side-contact
    // rows depend on small gaps: the still wall at 0.5 has its face at 0.25, flush with the
    // crate's, while the pusher starts 0.3 away and moves to 0.48, where it overlaps by 0.02. An
    // impulse of 4 on 2 kg equals the velocity change of 2.
    const std::vector<Case> cases = {
        {"left alone", nullptr, nullptr, Then::Sleeps},
        {"touched by a kinematic body that stands still",
         [&](Stand& s) { s.other = &Kinematic("Wall", s.at + glm::vec3(0.5f, 0.25f, 0), glm::vec3(0.5f)); },
         nullptr, Then::Sleeps},
        // Game code and forces.
        {"moved by game code", nullptr,
         [&](Stand& s) { s.crate->transform().SetPosition(Pos(*s.crate) + up * 0.3f); }, Then::Falls},
        {"rotated by game code", nullptr,
         [&](Stand& s) { s.crate->transform().SetRotation(glm::angleAxis(0.5f, ahead) * Rot(*s.crate)); },
         Then::Moves},
        {"a force", nullptr, [&](Stand& s) { s.crate->AddForce(ahead * 400.0f, ForceMode::Force); },
         Then::Moves},
        {"an impulse", nullptr, [&](Stand& s) { s.crate->AddForce(ahead * 4.0f, ForceMode::Impulse); },
         Then::Moves},
        {"a velocity change", nullptr,
         [&](Stand& s) { s.crate->AddForce(ahead * 2.0f, ForceMode::VelocityChange); }, Then::Moves},
        {"a new velocity", nullptr, [&](Stand& s) { s.crate->SetVelocity(ahead * 2.0f); }, Then::Moves},
        {"made kinematic, then dynamic again", nullptr,
         [&](Stand& s) {
             s.crate->isKinematic = true;
             // Lets the switch reach the world before it is undone. This frame runs for all
             // stands, so the cases listed earlier have already acted and get one frame more than
             // the later ones.
             Frames(1);
             s.crate->isKinematic = false;
         },
         Then::Wakes},
        {"a new mass", nullptr, [&](Stand& s) { s.crate->mass = 4.0f; }, Then::Wakes},
        {"a bigger collider", nullptr,
         [&](Stand& s) { s.crate->GetComponent<BoxCollider>()->size = glm::vec3(0.7f); }, Then::Moves},
        {"its gravity turned on",
         [&](Stand& s) {
             s.crate->useGravity = false;  // asleep in the air
             // The crate's underside hangs at 0.6 - 0.25 = 0.35 above the floor, enough room to
             // fall past the 0.2 limit once gravity is back.
             s.crate->transform().SetPosition(s.at + up * 0.6f);
         },
         [&](Stand& s) { s.crate->useGravity = true; }, Then::Falls},
        {"a spring joint that starts pulling", nullptr,
         [&](Stand& s) {
             auto& joint = s.crate->gameObject().AddComponent<SpringJoint>();
             // 2.25 above the crate's centre, so the spring is stretched 1.75 beyond its slack and
             // pulls with 175 against a weight of about 20: the crate is lifted.
             joint.connectedAnchor = s.at + up * 2.5f;
             joint.spring = 100.0f;
             joint.maxDistance = 0.5f;
         },
         Then::Moves},
        {"the anchor of the spring it hangs from moved",
         [&](Stand& s) {
             below(s);
             auto& joint = s.crate->gameObject().AddComponent<SpringJoint>();
             // The slack of 1 ends where the crate starts, at 0.25. Its weight stretches the
             // spring by about 19.6 / 200 = 0.1, so it sleeps hanging near 0.15, clear of the
             // lowered floor.
             joint.connectedAnchor = s.at + up * 1.25f;
             joint.spring = 200.0f;
             joint.damper = 5.0f;
             joint.maxDistance = 1.0f;
         },
         [&](Stand& s) { s.crate->GetComponent<SpringJoint>()->connectedAnchor += glm::vec3(0.5f, 0, 0); },
         Then::Moves},
        // Other bodies.
        {"a kinematic body moving into it",
         [&](Stand& s) { s.other = &Kinematic("Pusher", s.at + glm::vec3(0.8f, 0.25f, 0), glm::vec3(0.5f)); },
         [&](Stand& s) { s.other->transform().SetPosition(s.at + glm::vec3(0.48f, 0.25f, 0)); }, Then::Moves},
        {"another crate landing on it", nullptr,
         [&](Stand& s) { Crate("Dropped", s.at + glm::vec3(0.1f, 1.0f, 0)); }, Then::Wakes},
        // What it rests on.
        {"its floor disabled", nullptr, [&](Stand& s) { s.floor->SetEnabled(false); }, Then::Falls},
        {"its floor hidden", nullptr, [&](Stand& s) { s.floor->gameObject().SetActive(false); }, Then::Falls},
        {"its floor destroyed", nullptr, [&](Stand& s) { Destroy(s.floor->gameObject()); }, Then::Falls},
        {"its floor moved away", nullptr,
         [&](Stand& s) { s.floor->transform().SetPosition(s.floor->transform().position() + ahead * 4.0f); },
         Then::Falls},
        {"its floor lowered", nullptr,
         [&](Stand& s) { s.floor->transform().SetPosition(s.floor->transform().position() - up * 0.5f); },
         Then::Falls},
        {"its floor made thinner", nullptr,
         [&](Stand& s) {
             glm::vec3 thinner = s.floor->size;
             // The floor shrinks around its own centre at -0.5, so its top drops from 0 to -0.4
             // and leaves a gap under the crate.
             thinner.y = 0.2f;
             s.floor->size = thinner;
         },
         Then::Falls},
        {"its floor made a trigger", nullptr, [&](Stand& s) { s.floor->isTrigger = true; }, Then::Falls},
        {"the kinematic pallet under it hidden", pallet,
         [&](Stand& s) { s.other->gameObject().SetActive(false); }, Then::Falls},
        {"the kinematic pallet under it lowered", pallet,
         [&](Stand& s) { s.other->transform().SetPosition(Pos(*s.other) - up * 0.5f); }, Then::Falls},
        // Left with no collider, the pallet keeps only its stand-in sphere: the crate drops onto it.
        {"the kinematic pallet under it losing its collider", pallet,
         [&](Stand& s) { s.other->GetComponent<BoxCollider>()->SetEnabled(false); }, Then::Moves},
        {"the crate under it destroyed", underCrate, [&](Stand& s) { Destroy(s.other->gameObject()); },
         Then::Falls},
        {"the crate under it picked up and carried off", underCrate,
         [&](Stand& s) {
             // Switched and moved with no frame between, so the crate above has to notice that its
             // support left even though the support also changed kind.
             s.other->isKinematic = true;
             s.other->transform().SetPosition(Pos(*s.other) + ahead * 3.0f);
         },
         Then::Falls},
    };

    std::vector<Stand> stands(cases.size());
    std::vector<Rigidbody*> all;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Stand& s = stands[i];
        // Stands are 10 apart and floors 3 wide, so a crate that is pushed or dropped does not
        // reach its neighbours. A wake that spreads by contact stays on its own stand.
        s.at = glm::vec3(10.0f * static_cast<float>(i), 0, 0);
        s.floor = &Box("Floor", s.at - up * 0.5f, {3, 1, 3});
        s.crate = &Crate("Crate", s.at + up * 0.25f);
        if (cases[i].setUp) cases[i].setUp(s);
        all.push_back(s.crate);
        // A dynamic helper has to settle too, or its own motion could wake the crate later.
        // Kinematic helpers are not waited for.
        if (s.other && !s.other->isKinematic) all.push_back(s.other);
    }
    UntilAsleep(all, 8.0f);
    for (std::size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(stands[i].crate->isSleeping()) << cases[i].what << ": never fell asleep";

    std::vector<glm::vec3> p0(cases.size());
    std::vector<glm::quat> q0(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].act) cases[i].act(stands[i]);
        // Taken after the act, so that a shift made by the act itself does not count as motion.
        // The crate lifted by 0.3 must fall from its raised place, not merely differ from where it
        // slept.
        p0[i] = Pos(*stands[i].crate);
        q0[i] = Rot(*stands[i].crate);
    }
    std::vector<bool> woke(cases.size(), false);
    // Waking is remembered from any of the 40 frames, not read at the end, so a short one counts
    // too. 0.8 s is ample for the falls: free fall covers about 3 units in that time.
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (!stands[i].crate->isSleeping()) woke[i] = true;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Rigidbody& crate = *stands[i].crate;
        // Compared exactly, since the crates that should sleep on may not drift at all.
        const bool moved = Pos(crate) != p0[i] || Rot(crate) != q0[i];
        switch (cases[i].then) {
            case Then::Sleeps:
                EXPECT_FALSE(woke[i]);
                EXPECT_FALSE(moved);
                break;
            case Then::Wakes:
                EXPECT_TRUE(woke[i]);
                break;
            case Then::Moves:
                EXPECT_TRUE(woke[i]);
                EXPECT_TRUE(moved);
                break;
            case Then::Falls:
                EXPECT_TRUE(woke[i]);
                EXPECT_LT(Pos(crate).y, p0[i].y - 0.2f);
                break;
        }
    }
}

TEST_F(SleepTest, ANewGravityWakesSleepingBodies) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& crate = Crate("Crate", {0, 0.25f, 0});
    UntilAsleep({&crate}, 5.0f);
    ASSERT_TRUE(crate.isSleeping());
    // Points up, so a woken crate rises about 0.5 x 5 x 0.4 x 0.4 = 0.4 in the 20 frames and
    // passes y 0.4 from 0.25. A crate still asleep would stay put. TearDown restores the usual
    // gravity.
    Physics::SetGravity({0, 5.0f, 0});
    Frames(20);
    EXPECT_GT(Pos(crate).y, 0.4f) << "falls upward";
}

// Gives each test a floor with its top at y 0 and a character 1.8 high whose centre is offset by
// half its height. The object's position is therefore at the feet, and Pos().y reads directly as
// the height stood on.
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
            // The world steps before the move, so Move works against the scene as it is in this
            // frame. The character advances only through Move, and the small downward part keeps
            // it pressed to the ground so that it can be found grounded.
            rt.Step(0.02f);
            cc->Move(motion + glm::vec3(0, -0.004f, 0));
        }
    }
    glm::vec3 Pos() const { return cc->transform().position(); }
    CharacterController* cc = nullptr;
};

TEST_F(CharacterTest, StandsOnTheFloorAndIsGrounded) {
    // Starts 0.05 up and sinks 0.004 per frame, so it lands after about 13 of the 20 frames.
    Walk({0, 0, 0}, 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
    Walk({0.08f, 0, 0}, 50);
    EXPECT_TRUE(cc->isGrounded());
    // 50 frames of 0.08 make 4.0: the floor must not slow the walk.
    EXPECT_NEAR(Pos().x, 4.0f, 0.01f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f);
}

TEST_F(CharacterTest, WallsAndCountersBlockAndTheBodySlidesAlongThem) {
    Box("Wall", {0, 1.5f, 3}, {10, 3, 0.4f});
    Walk({0, 0, 0.1f}, 60);
    // The wall's near face is at 3 - 0.2 = 2.8, and the radius of 0.4 stops the centre at 2.4.
    // Unblocked, 60 frames of 0.1 would reach z 6. The lower limit shows that it did get to the
    // wall.
    EXPECT_LT(Pos().z, 3.0f - 0.2f - 0.4f + 0.01f) << "stopped by the wall";
    EXPECT_GT(Pos().z, 2.0f);
    EXPECT_TRUE(cc->collisionFlags() & static_cast<unsigned>(CollisionFlags::Sides));
    // Walking diagonally into it slides along it.
    const float x0 = Pos().x;
    Walk({0.05f, 0, 0.05f}, 20);
    // The blocked z part is dropped and the x part kept whole: 20 frames of 0.05 make 1.0.
    EXPECT_NEAR(Pos().x - x0, 1.0f, 0.05f);
    EXPECT_LT(Pos().z, 2.41f);

    Box("Counter", {-3, 0.5f, 0}, {1, 1, 8});  // one unit high: far above the step
    Walk({-0.1f, 0, 0}, 60);
    // The counter's near face is at -3 + 0.5 = -2.5, so the centre stops at -2.1. The walk is 6
    // units long and would otherwise go right through.
    EXPECT_GT(Pos().x, -3.0f + 0.5f + 0.4f - 0.01f);
    EXPECT_NEAR(Pos().y, 0.0f, 0.05f) << "did not climb the counter";
}

// The step offset is not set by the fixture, so this depends on the controller's default being
// enough for a kerb of 0.2.
TEST_F(CharacterTest, ClimbsAStepLowerThanItsStepOffset) {
    Box("Kerb", {0, 0.1f, 3}, {10, 0.2f, 2});
    // 4 units forward, across a kerb that begins at z 2. Passing z 3 shows that its edge did not
    // stop the body, and the height of 0.2 that it stands on top.
    Walk({0, 0, 0.1f}, 40);
    EXPECT_GT(Pos().z, 3.0f);
    EXPECT_NEAR(Pos().y, 0.2f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
