// The player's body and look, the interaction probe and carrying a crate, on a small test yard.
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "player/FirstPersonController.h"
#include "player/Interactor.h"
#include "player/PickupSystem.h"
#include "player/PlayerInputs.h"

namespace {

class Lever : public Behaviour, public IInteractable {
public:
    bool ready = true;
    int asked = 0;
    int used = 0;
    std::string caption = "Pull Lever";
    void Interact() override { ++used; }
    bool IsReady() override {
        ++asked;
        return ready;
    }
    std::string Info() override { return caption; }
};

class PlayerTest : public ::testing::Test {
protected:
    // The floor box is centred at -0.5 and 1 thick, so its top is y = 0. The controller's centre
    // is half its height, which puts its feet at the player's own position: a standing player
    // therefore reads y near 0, and the tests rely on that.
    void SetUp() override {
        Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        GameObject& body = CreateGameObject("Player");
        player = &body.transform();
        auto& cc = body.AddComponent<CharacterController>();
        cc.radius = 0.4f;
        cc.height = 1.8f;
        cc.center = {0, 0.9f, 0};
        inputs = &body.AddComponent<PlayerInputs>();
        fpc = &body.AddComponent<FirstPersonController>();
        GameObject& pivot = CreateGameObject("PlayerCameraRoot", player);
        // Pitch goes to this pivot and yaw to the player, so the camera below it inherits both.
        // The eye has no offset of its own and sits 1.6 above the feet.
        pivot.transform().localPosition = {0, 1.6f, 0};
        fpc->cameraTarget = pivot;
        GameObject& eye = CreateGameObject("FPSCamera", &pivot.transform());
        eye.AddComponent<Camera>().isMain = true;
        camera = &eye.transform();

        button = &CreateGameObject("InteractionButton");
        caption = &CreateGameObject("InteractionText").AddComponent<Text>();
        interactor = &CreateGameObject("Interactor").AddComponent<Interactor>();
        interactor->interactionButton = button;
        interactor->interactionInfo = caption;
        Frames(1);
    }
    BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size) {
        GameObject& o = CreateGameObject(name);
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
    // A lever whose front face is `reach` units ahead of the camera.
    Lever& LeverAhead(float reach) {
        const glm::vec3 eye = camera->position();
        // The cube is 0.5 deep, so its centre goes 0.25 beyond the wanted face: reach 2.4 puts the
        // centre at 2.65 and the face at 2.4. This holds while the camera looks along +z, as it
        // does before any turning.
        BoxCollider& box = Box("Lever", eye + glm::vec3(0, 0, reach + 0.25f), glm::vec3(0.5f));
        return box.gameObject().AddComponent<Lever>();
    }
    // Each frame lasts 0.02 seconds, so 50 frames make one second.
    void Frames(int n) { rt.RunFrames(n, 0.02f); }
    // The value stays set over later frames until it is written again, so a test must write 0 to
    // let go of the stick.
    void Axis(const char* name, float v) { rt.input.axes[*AxisNamed(name)] = v; }
    bool ButtonShown() const { return button->activeSelf(); }

    // Declared before the raw pointers, which own nothing and are filled in by SetUp.
    Runtime rt;
    Transform* player = nullptr;
    Transform* camera = nullptr;
    PlayerInputs* inputs = nullptr;
    FirstPersonController* fpc = nullptr;
    Interactor* interactor = nullptr;
    GameObject* button = nullptr;
    Text* caption = nullptr;
};

TEST_F(PlayerTest, ReachIsTwoAndAHalfUnits) {
    struct Case {
        float reach;
        bool shown;
    };
    // The two distances lie just either side of the 2.5 limit.
    for (Case c : {Case{2.4f, true}, Case{2.6f, false}}) {
        Lever& lever = LeverAhead(c.reach);
        // Any five consecutive frames contain exactly one probe frame, whatever the count was at
        // the start.
        Frames(5);
        EXPECT_EQ(ButtonShown(), c.shown) << c.reach;
        if (c.shown) {
            EXPECT_EQ(caption->text, "Pull Lever");
        }
        // The lever must go before the next case, or the one at 2.4 would stand in front of the
        // one at 2.6 and be hit instead.
        DestroyImmediate(lever.gameObject());
        Frames(5);
        EXPECT_FALSE(ButtonShown());
    }
}

TEST_F(PlayerTest, ColliderInBetweenHidesTheButton) {
    LeverAhead(2.0f);
    Frames(5);
    ASSERT_TRUE(ButtonShown());
    // The crate's near face is at 0.8, well in front of the lever at 2.0, and it carries no
    // interactable behaviour.
    Box("Crate", camera->position() + glm::vec3(0, 0, 1.0f), glm::vec3(0.4f));
    Frames(5);
    EXPECT_FALSE(ButtonShown());
    // The held target is dropped too, not just the button hidden.
    EXPECT_FALSE(interactor->interactable);
}

// The probe reports the object a hit collider belongs to: a rigid body's object for a collider on a
// body (or under one), else the collider's own object. A counter-like object is found when its
// collider sits on the object that carries its behaviour; a collider on a decorative child is not it.
TEST_F(PlayerTest, ProbeFindsTheObjectACollidersBelongsTo) {
    const glm::vec3 ahead = camera->position() + glm::vec3(0, 0, 1.5f);

    GameObject& counter = CreateGameObject("Counter");
    counter.transform().SetPosition(ahead);
    counter.AddComponent<BoxCollider>().size = glm::vec3(1.0f);
    Lever& use = counter.AddComponent<Lever>();
    use.caption = "Open Counter";
    GameObject& shelf = CreateGameObject("Shelf", &counter.transform());
    shelf.transform().localPosition = {0, 0.6f, 0};
    Frames(5);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(caption->text, "Open Counter");
    DestroyImmediate(counter);

    // The same behaviour with its collider moved to a child is not found.
    GameObject& bare = CreateGameObject("BareCounter");
    bare.transform().SetPosition(ahead);
    bare.AddComponent<Lever>();
    GameObject& front = CreateGameObject("Front", &bare.transform());
    front.AddComponent<BoxCollider>().size = glm::vec3(1.0f);
    Frames(5);
    EXPECT_FALSE(ButtonShown());
    DestroyImmediate(bare);

    // A moving body: the hit on its child's collider is reported as the body's object.
    GameObject& cart = CreateGameObject("Cart");
    // The body is raised by 0.5 and its child lowered by 0.5, so the collider's centre lands back
    // on the line of sight.
    cart.transform().SetPosition(ahead + glm::vec3(0, 0.5f, 0));
    auto& body = cart.AddComponent<Rigidbody>();
    // Kinematic, so gravity does not move the cart while the frames run.
    body.isKinematic = true;
    Lever& handle = cart.AddComponent<Lever>();
    handle.caption = "Push Cart";
    GameObject& part = CreateGameObject("CartSide", &cart.transform());
    part.transform().localPosition = {0, -0.5f, 0};
    part.AddComponent<BoxCollider>().size = glm::vec3(1.0f);
    Frames(5);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(caption->text, "Push Cart");
    RaycastHit hit;
    // The same ray cast directly shows both halves of the rule: the transform is the body's, while
    // the collider is still the child's.
    ASSERT_TRUE(Physics::Raycast(camera->position(), camera->forward(), hit, 2.5f));
    EXPECT_EQ(hit.transform.get(), &cart.transform());
    EXPECT_EQ(hit.collider->gameObject().name, "CartSide");
}

TEST_F(PlayerTest, ProbeRunsOnOneFrameInFiveAndFollowsReadiness) {
    Lever& lever = LeverAhead(1.5f);
    lever.ready = false;
    const int before = lever.asked;
    for (int i = 0; i < 20; ++i) {
        const int asked = lever.asked;
        Frames(1);
        EXPECT_FALSE(ButtonShown());
        // IsReady is called once on frames whose count divides by 5 and not at all on the others,
        // so the counter reveals when the probe ran.
        EXPECT_EQ(lever.asked - asked, Time::frameCount() % 5 == 0 ? 1 : 0) << "frame " << Time::frameCount();
    }
    EXPECT_EQ(lever.asked - before, 4) << "twenty frames, four probes";
    EXPECT_TRUE(interactor->interactable) << "a target that is not ready is still held";

    lever.ready = true;
    // Stops on a count such as 4 or 9, so that the very next frame is a probe frame.
    while (Time::frameCount() % 5 != 4)
        Frames(1);
    EXPECT_FALSE(ButtonShown()) << "not before the probe frame";
    Frames(1);
    EXPECT_TRUE(ButtonShown());

    lever.caption = "Push Lever";
    interactor->Interact();
    EXPECT_EQ(lever.used, 1);
    EXPECT_FALSE(ButtonShown()) << "hidden at once when pressed";
    Frames(5);
    EXPECT_TRUE(ButtonShown()) << "back within five frames";
    EXPECT_EQ(caption->text, "Push Lever");

    interactor->canInteract = false;
    // An active probe would now hide the button, and ten frames would hold two probes.
    lever.ready = false;
    Frames(10);
    EXPECT_TRUE(ButtonShown()) << "a stopped probe leaves the button as it was";
}

TEST_F(PlayerTest, GravityPullsAndLandingResets) {
    player->SetPosition({0, 3, 0});
    Frames(10);
    // Ten frames add -0.2 each, giving -2.0. The fall so far is only about 0.2 units, so the
    // player is still in the air from y = 3.
    EXPECT_NEAR(fpc->verticalVelocity(), -10.0f * 0.02f * 10, 1e-3f) << "-10 per second, each second";
    Frames(100);
    EXPECT_NEAR(player->position().y, 0.0f, 0.05f);
    // Grounded: reset to 0, then one frame of gravity.
    EXPECT_NEAR(fpc->verticalVelocity(), -10.0f * 0.02f, 1e-4f);
    inputs->AllowMovement = false;
    Axis("Vertical", 1.0f);
    player->SetPosition({0, 2, 0});
    Frames(60);
    EXPECT_NEAR(player->position().z, 0.0f, 1e-4f) << "no walking while movement is off";
    EXPECT_NEAR(player->position().y, 0.0f, 0.05f) << "but it still falls";
}

TEST_F(PlayerTest, WalkingSpeedDoesNotDependOnStickDeflection) {
    struct Case {
        float h, v;
    };
    Frames(10);
    // The deflections run from 0.1 to about 1.41 in length, yet each must cover 4 units in a
    // second. The player is not moved back between cases; five walks total at most 20 units,
    // inside the floor's 30 from centre to edge.
    for (Case c : {Case{0, 1}, Case{0, 0.5f}, Case{0.1f, 0}, Case{0.7f, 0.7f}, Case{-1, -1}}) {
        const glm::vec3 start = player->position();
        Axis("Horizontal", c.h);
        Axis("Vertical", c.v);
        Frames(50);  // one second
        const glm::vec3 d = player->position() - start;
        EXPECT_NEAR(glm::length(glm::vec2(d.x, d.z)), 4.0f, 0.1f) << c.h << "," << c.v;
        EXPECT_NEAR(glm::normalize(glm::vec2(d.x, d.z)).x, glm::normalize(glm::vec2(c.h, c.v)).x, 0.02f);
    }
    Axis("Horizontal", 0);
    Axis("Vertical", 0);
    // One frame lets the controller take in the zeroed axes before the resting position is noted.
    Frames(1);
    const glm::vec3 p = player->position();
    Frames(5);
    EXPECT_NEAR(glm::distance(p, player->position()), 0.0f, 1e-4f) << "no deflection stops at once";
}

TEST_F(PlayerTest, LookTurnsOnlyAboveTheThresholdAndPitchStaysClamped) {
    Axis("Mouse X", 100.0f);
    Frames(10);
    EXPECT_NEAR(player->eulerAngles().y, 0.0f, 1e-3f) << "rotation is off at start-up";

    inputs->AllowRotation = true;
    Axis("Mouse X", 0.05f);
    Axis("Mouse Y", 0.05f);
    Frames(10);
    EXPECT_NEAR(player->eulerAngles().y, 0.0f, 1e-3f) << "below the threshold";

    Axis("Mouse Y", 0.0f);
    Axis("Mouse X", 50.0f);  // 50 x 0.02 = 1 degree a frame
    Frames(10);
    EXPECT_NEAR(player->eulerAngles().y, 10.0f, 0.01f);

    Axis("Mouse X", 0.0f);
    Axis("Mouse Y", -3000.0f);  // +60 degrees of pitch a frame
    // Two frames ask for 120 degrees, so the clamp has to hold at 90.
    Frames(2);
    EXPECT_FLOAT_EQ(fpc->pitch(), 90.0f);
    EXPECT_NEAR(fpc->cameraTarget->transform().localEulerAngles().x, 90.0f, 0.01f);
    Axis("Mouse Y", 3000.0f);
    // Going from 90 to -90 takes three frames at 60 degrees each; the fourth pushes against the
    // lower limit.
    Frames(4);
    EXPECT_FLOAT_EQ(fpc->pitch(), -90.0f);
}

TEST_F(PlayerTest, CrateIsPickedUpAndThrown) {
    GameObject& anchor = CreateGameObject("GunContainer", camera);
    anchor.transform().localPosition = {0, -0.3f, 0.8f};
    BoxCollider& box = Box("Crate", camera->position() + glm::vec3(0, -0.6f, 1.5f), glm::vec3(0.5f));
    // Scale 2 makes the 0.5 box a 1-unit cube. Its top starts near y = 1.5, below the eye at 1.6,
    // so the level probe ray passes over it.
    box.transform().localScale = glm::vec3(2.0f);
    GameObject& crate = box.gameObject();
    auto& rb = crate.AddComponent<Rigidbody>();
    auto& pickup = crate.AddComponent<PickupSystem>();
    pickup.rb = rb;
    pickup.coll = box;
    pickup.gunContainer = anchor.transform();
    pickup.fpscam = *camera;
    pickup.dropForwardForce = 4.0f;
    pickup.dropUpwordForce = 1.0f;
    // Read before info is set, this is the default caption, compared exactly with its two spaces.
    EXPECT_EQ(pickup.Info(), "Show  inventory");
    pickup.info = "Crate";
    Frames(40);
    EXPECT_FALSE(rb.isKinematic);
    EXPECT_FALSE(box.isTrigger);

    interactor->Interact();  // nothing held yet: nothing happens
    // Called directly, because the interactor holds no target here.
    pickup.Interact();
    EXPECT_EQ(crate.transform().parent(), &anchor.transform());
    // Picking up resets the scale from 2 to 1.
    EXPECT_EQ(crate.transform().localScale, glm::vec3(1.0f));
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_TRUE(box.isTrigger);
    Axis("Vertical", 1.0f);
    Frames(25);
    EXPECT_NEAR(glm::distance(crate.transform().position(), anchor.transform().position()), 0.0f, 1e-4f)
        << "carried along; the carried crate does not block the walk";
    // Half a second at 4 units a second is about 2 units, which takes the player past z = 1.5,
    // where the crate stood.
    EXPECT_GT(player->position().z, 1.5f);
    Axis("Vertical", 0.0f);

    pickup.Drop();
    EXPECT_EQ(crate.transform().parent(), nullptr);
    // The body's state and velocity are read after a frame has run, not straight after Drop.
    Frames(1);
    EXPECT_FALSE(rb.isKinematic);
    EXPECT_GT(rb.velocity().z, 3.0f) << "thrown forward";
    Frames(100);
    // A cube lying flat has its centre half an edge up: 0.25 at scale 1, or 0.5 at scale 2. Both
    // are under 0.6, while the carrying height was about 1.3.
    EXPECT_LT(crate.transform().position().y, 0.6f) << "lands";
}

}  // namespace
