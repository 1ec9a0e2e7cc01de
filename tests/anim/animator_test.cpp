// The animator: parameters, states by name, cross-fades, avatars and root motion.
#include <gtest/gtest.h>

#include <filesystem>

#include "anim/Skeleton.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/FullBodyIKSolver.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RigidSkin.h"

namespace {

// Drives animators at fixed time steps and checks the joint angles, positions, events and log
// lines that come out. Some tests load controllers from the assets folder, others parse a small
// one held here whose angles can be worked out by hand. Root motion either moves the object itself
// or goes to a handler that passes it to the navigation agent. The last two tests build figures
// with a skin and compare what still runs in a figure nobody draws with what is skipped.
const std::filesystem::path kAnimations = std::filesystem::path(ROADSTOP_ASSETS_DIR) / "animations";

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling. Its absolute value makes q and -q, which are the same rotation, read as 0 degrees
// apart, and the cap at 1 keeps rounding from handing acos a value outside its range, which would
// give NaN.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f *
                        std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// A joint held at 10 degrees while standing, swung to 80 by a one-second gesture.
constexpr const char* kGestureController = R"({
  "parameters": { "Move": 0 },
  "states": [
    { "name": "Locomotion", "clip": "Stand" },
    { "name": "Gesture", "clip": "Gesture", "fade": 0.2, "next": "Locomotion", "exitFade": 0.4 }
  ],
  "clips": {
    "Stand": { "length": 1, "loop": true, "tracks": [ { "path": "Arm", "rotation": [[0, 10, 0, 0]] } ] },
    "Gesture": { "length": 1, "tracks": [ { "path": "Arm", "rotation": [[0, 80, 0, 0]] } ],
                 "events": [ { "time": 0.5, "name": "Peak" } ] }
  }
})";

// Each test gets a new fixture and with it a new Runtime, which keeps the objects of one test out
// of the next.
class AnimatorTest : public ::testing::Test {
protected:
    std::shared_ptr<const AnimatorController> Load(const char* file) {
        return rt.Get<AnimatorSystem>().Load(kAnimations / file);
    }
    Runtime rt;
};

TEST_F(AnimatorTest, DampedParameterEasesWithoutOvershootAndUndampedSetsAtOnce) {
    GameObject& o = CreateGameObject("Customer");
    auto& animator = o.AddComponent<Animator>();
    animator.controller = Load("customer.json");
    const float dt = 0.02f;
    const float dampTime = 0.3f;
    float last = 0.0f;
    bool rising = true;
    float atDampTime = 0.0f;
    // No frame is run here, so the value advances only through these calls, each given its own dt.
    // 100 steps of 0.02 s make 2 s, and step 15 falls on the damping time: 15 * 0.02 = 0.3 s.
    for (int i = 1; i <= 100; ++i) {
        animator.SetFloat("Move", 1.0f, dampTime, dt);
        const float v = animator.GetFloat("Move");
        // Strictly greater than the last value, so a step that stalls fails as well as one that
        // falls back or passes 1.
        rising = rising && v > last && v <= 1.0f;
        last = v;
        if (i == 15) atDampTime = v;
    }
    EXPECT_TRUE(rising) << "rises every step and never passes the goal";
    EXPECT_GT(atDampTime, 0.5f);
    EXPECT_LT(atDampTime, 0.95f) << "still on its way after one damping time";
    EXPECT_NEAR(last, 1.0f, 1e-3f);

    animator.SetFloat("Move", 0.25f, 0.3f, 0.0f);
    EXPECT_EQ(animator.GetFloat("Move"), last) << "a zero step does not move it";
    animator.SetFloat("Move", 0.25f, 0.0f, dt);
    EXPECT_EQ(animator.GetFloat("Move"), 0.25f) << "damping 0, as the walking agent sets it";
}

TEST_F(AnimatorTest, AGestureFadesInPlaysThenFadesBackToLocomotion) {
    GameObject& o = CreateGameObject("Customer");
    Transform& arm = CreateGameObject("Arm", &o.transform()).transform();
    auto& animator = o.AddComponent<Animator>();
    animator.controller = AnimatorController::Parse(kGestureController, "gesture.json");
    std::vector<std::string> events;
    animator.onEvent.AddListener([&](const std::string& name) { events.push_back(name); });
    // Both clips turn the arm about Y alone, so its angle from the identity reads directly as the
    // clip's degrees, 10 or 80, or as a blend of the two.
    const auto angle = [&] { return AngleBetween(arm.localRotation, glm::quat(1, 0, 0, 0)); };

    rt.RunFrames(10, 0.02f);
    EXPECT_NEAR(angle(), 10.0f, 1e-3f);
    animator.Play("Gesture");
    EXPECT_EQ(animator.currentState(), "Gesture");
    rt.RunFrames(5, 0.02f);  // half of the 0.2 s fade in
    EXPECT_TRUE(animator.IsInTransition());
    // Equal parts of both poses: 10 + 0.5 * (80 - 10) = 45 degrees.
    EXPECT_NEAR(angle(), 45.0f, 0.5f);
    rt.RunFrames(10, 0.02f);
    EXPECT_NEAR(angle(), 80.0f, 1e-3f);
    EXPECT_FALSE(animator.IsInTransition());

    // 5 + 10 + 36 frames put the gesture at 1.02 s, just past its 1 s length, so the change to its
    // `next` state has happened and the exit fade is under way. The bounds below stay half a
    // degree inside 10 and 80: they prove a blend without fixing its weight.
    rt.RunFrames(36, 0.02f);  // the clip has ended: fading back over 0.4 s
    EXPECT_EQ(animator.currentState(), "Locomotion");
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_GT(angle(), 10.5f);
    EXPECT_LT(angle(), 79.5f);
    // 21 frames are 0.42 s, enough to finish the 0.4 s exit fade.
    rt.RunFrames(21, 0.02f);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_NEAR(angle(), 10.0f, 1e-3f);
    EXPECT_EQ(events, std::vector<std::string>{"Peak"});

    // A paused game freezes it mid-gesture.
    animator.Play("Gesture");
    // 0.1 s into the 0.2 s fade the arm is in mid-turn, so any time that leaked through the zero
    // scale would show in the exact comparison below.
    rt.RunFrames(5, 0.02f);
    const glm::quat frozen = arm.localRotation;
    Time::SetTimeScale(0.0f);
    rt.RunFrames(100, 0.02f);
    EXPECT_EQ(arm.localRotation, frozen);
    EXPECT_EQ(animator.currentState(), "Gesture");
}

TEST_F(AnimatorTest, UnknownStatesAndParametersAreLoggedOnceAndIgnored) {
    Debug::ClearCaptured();
    GameObject& o = CreateGameObject("Customer");
    CreateGameObject("Arm", &o.transform());
    auto& animator = o.AddComponent<Animator>();
    animator.controller = AnimatorController::Parse(kGestureController, "gesture.json");
    // Asked for twice, to show that the second request adds no second log line. No frame is run in
    // this test, so currentState has to name the starting state as soon as the controller is set.
    animator.Play("Dance");
    animator.Play("Dance");
    animator.SetFloat("Speed", 1.0f);
    EXPECT_EQ(animator.currentState(), "Locomotion");
    // Counts the captured lines that contain the text, so whatever else stands on the line does
    // not matter.
    const auto count = [](const std::string& text) {
        int n = 0;
        for (const std::string& line : Debug::Captured())
            n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("no state \"Dance\" in gesture.json"), 1);
    EXPECT_EQ(count("no parameter \"Speed\""), 1);
}

// Root motion reaches the agent before the crowd moves: the walking customer covers the animation's
// distance in the very frame the animation plays it, not one frame late.
class RootMotionToAgent : public Behaviour {
public:
    // Both pointers must be set before the first step, since OnAnimatorMove uses them without a
    // null check.
    Animator* animator = nullptr;
    NavMeshAgent* agent = nullptr;
    std::vector<glm::vec3> seenAt;  // where the customer stood when the root motion arrived
    void OnAnimatorMove() override {
        seenAt.push_back(transform().position());
        // Turns the frame's displacement into a velocity: 0.024 over 0.02 s is 1.2 per second. A
        // frame of zero length has no velocity to give, and dividing by it would yield infinity or
        // NaN.
        if (Time::deltaTime() > 0) agent->SetVelocity(animator->deltaPosition() / Time::deltaTime());
    }
};

TEST_F(AnimatorTest, RootMotionArrivesBeforeTheAgentMovesInTheSameFrame) {
    GameObject& ground = CreateGameObject("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the customer stands.
    // It reaches 10 each way, which covers the route from z = -5 to z = 5.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    ground.AddComponent<NavMeshWalkable>();
    ASSERT_TRUE(NavMesh::Get().Bake(rt.activeScene()));

    GameObject& customer = CreateGameObject("Customer");
    customer.transform().SetPosition({0, 0, -5});
    auto& agent = customer.AddComponent<NavMeshAgent>();
    agent.radius = 0.3f;
    agent.speed = 3.0f;
    test_skeleton::Humanoid(customer.transform());
    auto& animator = customer.AddComponent<Animator>();
    animator.controller = Load("customer.json");
    auto& handler = customer.AddComponent<RootMotionToAgent>();
    handler.animator = &animator;
    handler.agent = &agent;
    // The handler already records in this step, before there is a destination, hence the 21
    // entries in seenAt against 20 in endOfFrame.
    rt.Step(0.02f);
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    animator.SetFloat("Move", 1.0f);

    std::vector<glm::vec3> endOfFrame;
    for (int i = 0; i < 20; ++i) {
        rt.Step(0.02f);
        endOfFrame.push_back(customer.transform().position());
    }
    ASSERT_EQ(handler.seenAt.size(), 21u);
    // Because of that extra first entry, seenAt[i + 1] belongs to the same frame as endOfFrame[i].
    // Matching it with endOfFrame[i - 1] shows that nothing moved the customer before the handler
    // ran; the gap between neighbouring ends, 1.2 * 0.02 = 0.024, shows that the velocity was used
    // at once. Frame 0 has no predecessor, so the loop starts at 1.
    for (int i = 1; i < 20; ++i) {
        EXPECT_NEAR(glm::distance(handler.seenAt[i + 1], endOfFrame[i - 1]), 0.0f, 1e-5f)
            << "frame " << i << ": the crowd has not moved yet when the root motion arrives";
        EXPECT_NEAR(glm::distance(endOfFrame[i], endOfFrame[i - 1]), 1.2f * 0.02f, 0.002f)
            << "frame " << i << ": moved at the walk's speed in the same frame";
    }
}

TEST_F(AnimatorTest, WithoutAHandlerRootMotionMovesTheObjectUnlessItIsSwitchedOff) {
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "applied" : "switched off");
        GameObject& walker = CreateGameObject("Walker");
        walker.transform().SetEulerAngles({0, 90, 0});  // walking along +X
        test_skeleton::Humanoid(walker.transform());
        auto& animator = walker.AddComponent<Animator>();
        animator.controller = Load("customer.json");
        animator.applyRootMotion = apply;
        animator.SetFloat("Move", 0.5f);
        // 50 frames of 0.02 s are 1 s, so at half of the walk's 1.2 per second the object covers
        // 0.6. With applyRootMotion off the velocity is still reported and only the move is
        // withheld.
        rt.RunFrames(50, 0.02f);
        EXPECT_NEAR(glm::length(animator.velocity()), 0.6f, 1e-4f) << "half way between standing and walking";
        EXPECT_NEAR(walker.transform().position().x, apply ? 0.6f : 0.0f, 1e-3f);
        EXPECT_NEAR(walker.transform().position().z, 0.0f, 1e-4f);
        Destroy(walker);
        rt.Step(0.02f);
    }
}

TEST_F(AnimatorTest, TheAvatarChoosesWhichBodyMovesAndASwapRebindsFromItsRestPose) {
    GameObject& customer = CreateGameObject("Customer");
    // Both bodies hang under one animator and use the same bone names, so a name alone does not
    // tell them apart; the avatar built from one model does. The test likewise looks up each leg
    // below its own model.
    Transform& male = test_skeleton::Humanoid(customer.transform(), "Male");
    Transform& female = test_skeleton::Humanoid(customer.transform(), "Female");
    auto maleAvatar = Avatar::Humanoid(male);
    auto femaleAvatar = Avatar::Humanoid(female);
    ASSERT_TRUE(maleAvatar->isHuman());
    auto& animator = customer.AddComponent<Animator>();
    animator.controller = Load("customer.json");
    animator.applyRootMotion = false;
    animator.SetFloat("Move", 1.0f);
    Transform* maleLeg = FindDescendant(male, "LeftUpperLeg");
    Transform* femaleLeg = FindDescendant(female, "LeftUpperLeg");

    animator.avatar = femaleAvatar;
    rt.RunFrames(10, 0.02f);
    EXPECT_GT(AngleBetween(femaleLeg->localRotation, glm::quat(1, 0, 0, 0)), 5.0f);
    EXPECT_EQ(maleLeg->localRotation, glm::quat(1, 0, 0, 0)) << "the hidden body is left alone";

    animator.avatar = maleAvatar;
    rt.RunFrames(10, 0.02f);
    EXPECT_GT(AngleBetween(maleLeg->localRotation, glm::quat(1, 0, 0, 0)), 5.0f);
    animator.avatar = femaleAvatar;
    animator.SetFloat("Move", 0.0f);
    rt.RunFrames(1, 0.02f);
    // Standing: the idle's own small hip angle on the avatar's rest pose, not on the walk's last pose.
    EXPECT_LT(AngleBetween(femaleLeg->localRotation, glm::quat(1, 0, 0, 0)), 4.0f);
}

TEST_F(AnimatorTest, PlainTransformsPlayTheirNamedStatesAndHoldTheLastFrame) {
    struct Case {
        const char* file;
        const char* state;
        float seconds;
        glm::vec3 euler;  // the pose it ends in, from rest
    };
    for (const Case c : {Case{"fuel_flap.json", "open tank", 1.0f, {0, -100, 0}},
                         Case{"solar_panel.json", "SolarPanelFlip", 1.5f, {180, 0, 0}},
                         Case{"nozzle.json", "none", 0.5f, {0, 0, 0}}}) {
        SCOPED_TRACE(c.state);
        GameObject& object = CreateGameObject("Prop");
        const glm::quat rest = Transform::Euler({0, 30, 0});
        // A rest pose other than the identity shows that the clip is laid on top of it: the wanted
        // rotation is rest * clip, so the fuel flap ends at 30 - 100 = -70 degrees about Y.
        object.transform().localRotation = rest;
        object.transform().localPosition = {1, 2, 3};
        auto& animator = object.AddComponent<Animator>();
        animator.controller = Load(c.file);
        // Lets the controller's starting state run first, so that Play has to take over from an
        // animator already at work.
        rt.RunFrames(20, 0.02f);
        animator.Play(c.state);
        rt.RunGameSeconds(c.seconds, 0.02f);
        EXPECT_EQ(animator.currentState(), c.state);
        EXPECT_LT(AngleBetween(object.transform().localRotation, rest * Transform::Euler(c.euler)), 0.01f);
        EXPECT_LT(glm::distance(object.transform().localPosition.value(), glm::vec3(1, 2, 3)), 1e-5f);
        Destroy(object);
        rt.Step(0.02f);
    }

    GameObject& panel = CreateGameObject("Panel");
    auto& animator = panel.AddComponent<Animator>();
    animator.controller = Load("solar_panel.json");
    animator.Play("SolarPanelFlip");
    rt.RunGameSeconds(1.5, 0.02f);
    animator.Play("SolarPanelFlipBack");
    // 30 frames are 0.6 s, where 90 of the 180 degrees are left. Looking half way tells a turn
    // back from one that carries on round the other side, as both would end in the same rotation.
    rt.RunFrames(30, 0.02f);
    EXPECT_NEAR(panel.transform().localEulerAngles().x, 90.0f, 0.5f) << "turns back the way it came";
    rt.RunGameSeconds(1.0, 0.02f);
    EXPECT_LT(AngleBetween(panel.transform().localRotation, glm::quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(AnimatorTest, TheWalkRaisesItsFootstepsEveryCycle) {
    GameObject& walker = CreateGameObject("Walker");
    test_skeleton::Humanoid(walker.transform());
    auto& animator = walker.AddComponent<Animator>();
    animator.controller = Load("customer.json");
    animator.SetFloat("Move", 1.0f);
    int left = 0, right = 0;
    // Whatever is not FootstepLeft counts as a right step, so a stray event would also upset the
    // expected 2.
    animator.onEvent.AddListener([&](const std::string& e) { (e == "FootstepLeft" ? left : right) += 1; });
    rt.RunFrames(245, 0.01f);  // nearly two cycles of 1.25 s: a left and a right step in each
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 2);
}

}  // namespace

// A customer's figure as the game builds it: a body whose joints a skin hangs its pieces on.
struct Figure {
    // Plain pointers into the scene; the struct owns none of what they point to.
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    RigidSkin* skin = nullptr;
    std::vector<Transform*> joints;
};

Figure MakeFigure(const std::shared_ptr<const AnimatorController>& controller, const char* name) {
    Figure f;
    f.root = &CreateGameObject(name);
    f.root->transform().SetEulerAngles({0, 30, 0});
    Transform& model = test_skeleton::Humanoid(f.root->transform());
    f.skin = &model.gameObject().AddComponent<RigidSkin>();
    // The joints go in kHumanoidJoints order, so an index into `joints` also gives the joint's
    // name. The tests below rely on this for their messages and for picking arm and leg joints by
    // number.
    for (const char* joint : kHumanoidJoints) {
        f.joints.push_back(FindDescendant(model, joint));
        f.skin->joints.emplace_back(f.joints.back());
    }
    f.animator = &f.root->AddComponent<Animator>();
    f.animator->controller = controller;
    f.animator->avatar = Avatar::Humanoid(model);
    return f;
}

TEST_F(AnimatorTest, AFigureNobodyDrawsMovesAsADrawnOneAndIsPosedAsOneWhenDrawnAgain) {
    auto controller = Load("customer.json");
    Figure drawn = MakeFigure(controller, "Drawn");
    Figure unseen = MakeFigure(controller, "Unseen");
    std::vector<std::string> drawnEvents, unseenEvents;
    drawn.animator->onEvent.AddListener([&](const std::string& e) { drawnEvents.push_back(e); });
    unseen.animator->onEvent.AddListener([&](const std::string& e) { unseenEvents.push_back(e); });
    const float dt = 1.0f / 60.0f;
    // The animators are stepped by hand because the second argument decides whether the figure's
    // joints are posed. Both are posed once here, so they start alike, and `before` then keeps
    // that pose for the unseen one.
    unseen.animator->Step(dt, true);
    drawn.animator->Step(dt, true);
    ASSERT_EQ(unseen.animator->figure(), unseen.skin);
    std::vector<glm::quat> before;
    for (Transform* j : unseen.joints)
        before.push_back(j->localRotation);

    // Walking off, a gesture cross-faded in mid-walk and back, turning on the way: the unseen figure's
    // state, events and root motion follow the drawn one's to the bit while its joints stay put.
    for (int i = 0; i < 400; ++i) {
        for (Figure* f : {&drawn, &unseen}) {
            f->animator->SetFloat("Move", i < 200 ? 1.0f : 0.3f, 0.25f, dt);
            // The fade to Wave lasts 18 frames of 1/60 s, so Play breaks in after 10 of them. Both
            // figures get the same calls before either is stepped, which leaves the posing flag as
            // the only difference between them.
            if (i == 90) f->animator->CrossFade("Wave", 0.3f);
            if (i == 100) f->animator->Play("Thank");  // from the middle of the first fade
            if (i % 37 == 0) f->root->transform().SetEulerAngles({0, 30.0f + i, 0});
        }
        drawn.animator->Step(dt, true);
        unseen.animator->Step(dt, false);
        ASSERT_EQ(unseen.root->transform().position(), drawn.root->transform().position()) << "frame " << i;
        ASSERT_EQ(unseen.animator->deltaRotation(), drawn.animator->deltaRotation()) << "frame " << i;
        ASSERT_EQ(unseen.animator->currentState(), drawn.animator->currentState()) << "frame " << i;
        ASSERT_EQ(unseen.animator->IsInTransition(), drawn.animator->IsInTransition()) << "frame " << i;
    }
    EXPECT_EQ(unseenEvents, drawnEvents);
    EXPECT_FALSE(drawnEvents.empty());
    for (std::size_t k = 0; k < unseen.joints.size(); ++k)
        EXPECT_EQ(unseen.joints[k]->localRotation, before[k]) << kHumanoidJoints[k] << " was posed unseen";

    // Seen again mid-fade (a gesture started while unseen fades from the pose it had then).
    for (Figure* f : {&drawn, &unseen}) {
        // Two steps are about 0.033 s of a 0.5 s fade, so the result is still mostly the pose
        // being faded from. Had the unseen figure faded from its joints, which have stood still
        // since before the loop, the exact comparison below would fail.
        f->animator->CrossFade("Talk", 0.5f);
        f->animator->Step(dt, f == &drawn);
    }
    for (Figure* f : {&drawn, &unseen})
        f->animator->Step(dt, true);
    for (std::size_t k = 0; k < unseen.joints.size(); ++k) {
        EXPECT_EQ(unseen.joints[k]->localRotation, drawn.joints[k]->localRotation) << kHumanoidJoints[k];
        EXPECT_EQ(unseen.joints[k]->localPosition, drawn.joints[k]->localPosition) << kHumanoidJoints[k];
    }
}

TEST_F(AnimatorTest, TheSightSaysWhichFiguresArePosedAndWhatIsNoFigureAlwaysIs) {
    auto controller = Load("customer.json");
    Figure figure = MakeFigure(controller, "Customer");
    figure.animator->SetFloat("Move", 1.0f);
    GameObject& plain = CreateGameObject("Hinge");
    Transform& arm = CreateGameObject("Arm", &plain.transform()).transform();
    auto& hinge = plain.AddComponent<Animator>();
    hinge.controller = AnimatorController::Parse(kGestureController, "gesture.json");
    Transform& leg = *figure.joints[11];  // LeftUpperLeg
    Transform& hand = *figure.joints[7];  // LeftHand
    Transform& target = CreateGameObject("Target", &figure.root->transform()).transform();
    // As a child of the figure's root the target is carried along by root motion. At rest it lies
    // about 0.505 from the left shoulder, within reach of an arm 0.3 + 0.27 = 0.57 long.
    target.localPosition = {-0.3f, 1.1f, 0.35f};
    auto& ik = figure.root->AddComponent<FullBodyIKSolver>();
    ik.leftHandEffector = IKEffector{Ref<Transform>(target), 1.0f, 0.0f};
    AnimatorSystem& system = rt.Get<AnimatorSystem>();
    const glm::quat rest = leg.localRotation;
    std::vector<glm::quat> armRest;
    for (std::size_t k = 5; k <= 7; ++k)
        armRest.push_back(figure.joints[k]->localRotation);

    struct Case {
        AnimatorSystem::Sight sight;
        bool marked;
        bool posed;
    };
    for (const Case c :
         {Case{AnimatorSystem::Sight::None, false, false}, Case{AnimatorSystem::Sight::Marked, false, false},
          Case{AnimatorSystem::Sight::Marked, true, true}, Case{AnimatorSystem::Sight::Every, false, true}}) {
        SCOPED_TRACE(testing::Message() << "sight " << static_cast<int>(c.sight) << " marked " << c.marked);
        system.sight = c.sight;
        // A joint that is not posed keeps what it last held, so each case starts again from rest;
        // otherwise one case's pose would count for the next. The case without a mark also runs
        // before the one that calls MarkDrawn, so no earlier mark can reach it.
        leg.localRotation = rest;
        for (std::size_t k = 5; k <= 7; ++k)
            figure.joints[k]->localRotation = armRest[k - 5];
        arm.localRotation = glm::quat(1, 0, 0, 0);
        for (int i = 0; i < 10; ++i) {
            rt.Step(0.02f);
            // The mark is set after the step, so a step can only see one left by an earlier frame,
            // and the first of the ten sees none. The other nine are enough to pose the leg and
            // bring the hand to its target.
            if (c.marked) figure.skin->MarkDrawn(rt.frameCount);
        }
        // Comparing with `posed` tests both directions: the leg must turn by more than 1 degree
        // when it is true and must not when it is false.
        EXPECT_EQ(AngleBetween(leg.localRotation, rest) > 1.0f, c.posed);
        EXPECT_EQ(glm::distance(hand.position(), target.position()) < 1e-3f, c.posed) << "hand IK";
        EXPECT_NEAR(AngleBetween(arm.localRotation, glm::quat(1, 0, 0, 0)), 10.0f, 1e-3f)
            << "what is no figure's joint is posed whatever is drawn";
    }
    EXPECT_EQ(hinge.figure(), nullptr);
    // The hinge's figure() is null, and Drawn answers true for that.
    EXPECT_TRUE(system.Drawn(nullptr));
}
