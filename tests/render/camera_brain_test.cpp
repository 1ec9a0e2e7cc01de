// The camera brain: which shot the screen shows and how it gets there.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

namespace {

// Drives a whole Runtime frame by frame and reads the position the brain puts out, so each test
// sees what a player would. The fixture makes a first-person camera at the origin and two hidden
// shots on different axes, so a reading in x or z tells how much of each is in the view. Tests
// show or hide shots by switching their objects, then step the clock. Most begin with one frame in
// which no shot is shown, which settles the view at the origin that the expected blend values are
// measured from.
class CameraBrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& eye = rt.CreateObject("Eye");
        eye.tag = "MainCamera";
        fp = &eye.AddComponent<Camera>();
        GameObject& brainObject = rt.CreateObject("CameraBrain");
        brain = &brainObject.AddComponent<CameraBrain>();
        brain->firstPersonCamera = *fp;
        a = Shot("ShotA", {10, 0, 0});
        b = Shot("ShotB", {0, 0, 20});
    }
    VirtualCamera* Shot(const char* name, glm::vec3 at) {
        GameObject& o = rt.CreateObject(name);
        o.transform().SetPosition(at);
        auto* v = &o.AddComponent<VirtualCamera>();
        // Shots start hidden, because a shown one would be live from the first frame.
        o.SetActive(false);
        return v;
    }
    void Show(VirtualCamera* v, bool shown) { v->gameObject().SetActive(shown); }
    // Advances game time in steps of 0.05 s.
    void Run(float seconds) {
        // Rounded, not truncated: the float quotient can land just under a whole number, and a
        // lost step would leave a blend short of its expected value.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.05f)); i < n; ++i)
            rt.Step(0.05f);
    }
    glm::vec3 View() const { return brain->output().position; }

    // Owns every object the pointers below refer to, so they hold only while it lives and the
    // object has not been destroyed.
    Runtime rt;
    Camera* fp = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
};

TEST_F(CameraBrainTest, WithNoShotLiveTheViewIsTheFirstPersonCamera) {
    rt.Step(0.05f);
    EXPECT_EQ(View(), glm::vec3(0.0f));
    fp->transform().SetPosition({3, 1.6f, -2});
    rt.Step(0.05f);
    EXPECT_EQ(View(), glm::vec3(3, 1.6f, -2)) << "the player's eye is followed at once, without a blend";
    EXPECT_EQ(brain->activeCamera(), nullptr);
}

TEST_F(CameraBrainTest, AShotBlendsInOverTwoSecondsEasingInAndOut) {
    rt.Step(0.05f);
    Show(a, true);
    Run(0.5f);
    // Half a second of two is t = 0.25, and 3t² - 2t³ = 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(View().x, 10.0f * 0.15625f, 1e-3f)
        << "a quarter of the way in time, an eased sixth of the way";
    Run(0.5f);
    EXPECT_NEAR(View().x, 5.0f, 1e-3f) << "half way at half time";
    EXPECT_TRUE(brain->blending());
    Run(1.0f);
    EXPECT_NEAR(View().x, 10.0f, 1e-4f);
    EXPECT_FALSE(brain->blending());
    // Once there the shot is followed as it moves.
    a->transform().SetPosition({12, 0, 0});
    rt.Step(0.05f);
    EXPECT_EQ(View(), glm::vec3(12, 0, 0));
}

TEST_F(CameraBrainTest, TheMostRecentlyShownLiveShotWins) {
    rt.Step(0.05f);
    Show(a, true);
    Run(2.0f);
    Show(b, true);
    Run(2.0f);
    EXPECT_EQ(brain->activeCamera(), b);
    EXPECT_NEAR(View().z, 20.0f, 1e-4f);
    // Hiding the newer shot returns to the older one still live, with a blend.
    Show(b, false);
    Run(1.0f);
    // One second into the two from b (0, 0, 20) to a (10, 0, 0), the view is midway at (5, 0, 10).
    EXPECT_EQ(brain->activeCamera(), a);
    EXPECT_NEAR(View().x, 5.0f, 1e-3f);
    EXPECT_NEAR(View().z, 10.0f, 1e-3f);
    Run(1.0f);
    // Showing the older one again makes it the newest: shown again wins again.
    Show(b, true);
    rt.Step(0.05f);
    // No frame runs between hiding and showing, so the order must come from the act of showing,
    // not from comparing one frame with the next.
    Show(a, false);
    Show(a, true);
    rt.Step(0.05f);
    EXPECT_EQ(brain->activeCamera(), a);
}

TEST_F(CameraBrainTest, WhenTheLastShotGoesTheViewBlendsBackToThePlayer) {
    rt.Step(0.05f);
    Show(a, true);
    Run(2.0f);
    Show(a, false);
    Run(1.0f);
    // The active camera is already null while the view is still half way back.
    EXPECT_EQ(brain->activeCamera(), nullptr);
    EXPECT_NEAR(View().x, 5.0f, 1e-3f);
    Run(1.0f);
    EXPECT_NEAR(View().x, 0.0f, 1e-4f);
    // A shot that is destroyed while shown counts as gone.
    Show(b, true);
    Run(2.0f);
    // b dangles from here on, so nothing below may use it.
    rt.DestroyImmediate(b->gameObject());
    Run(2.0f);
    EXPECT_EQ(brain->activeCamera(), nullptr);
    EXPECT_NEAR(View().z, 0.0f, 1e-4f);
}

TEST_F(CameraBrainTest, BlendsRunInGameTimeSoPauseScreensHoldThem) {
    rt.Step(0.05f);
    Show(a, true);
    Run(1.0f);
    rt.timeScale = 0.0f;
    // Sixty frames run without moving the blend: the second before and the second after make up
    // its two.
    Run(3.0f);
    EXPECT_NEAR(View().x, 5.0f, 1e-3f);
    rt.timeScale = 1.0f;
    Run(1.0f);
    EXPECT_NEAR(View().x, 10.0f, 1e-4f);
}

TEST_F(CameraBrainTest, FollowSitsBehindTheTargetsHeadingAndLookAtAims) {
    GameObject& customer = rt.CreateObject("Customer");
    customer.transform().SetPosition({4, 0, 4});
    customer.transform().SetEulerAngles({0, 90, 0});  // facing +X
    a->follow = customer.transform();
    a->lookAt = customer.transform();
    a->followOffset = {0, 2, -3};
    // The pose is asked of the shot directly, so it needs neither a frame nor a shown shot.
    const CameraPose p = a->pose();
    // Turned by 90 degrees, the offset (0, 2, -3) becomes (-3, 2, 0), and added to (4, 0, 4) gives
    // (1, 2, 4).
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f) << "3 behind a target that faces +X";
    EXPECT_NEAR(p.position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.position.z, 4.0f, 1e-4f);
    const glm::vec3 toTarget = glm::normalize(glm::vec3(4, 0, 4) - p.position);
    EXPECT_NEAR(glm::dot(p.forward(), toTarget), 1.0f, 1e-4f);
    // Pitching the target does not tip the shot.
    customer.transform().SetEulerAngles({40, 90, 0});
    // Only the heading turns the offset; carrying the pitch of 40 degrees too would move the
    // camera off its height of 2.
    EXPECT_NEAR(a->pose().position.y, 2.0f, 1e-4f);
}

// A shot with a boom comes in along its line to the aimed point and stops short of what stands in
// between (a body walking into the shot), and goes back out when it has gone; nothing in between, or
// only a trigger, or the aimed-from body itself, leaves it where it stands.
TEST_F(CameraBrainTest, ABoomKeepsTheShotOutOfWhatComesInBetween) {
    GameObject& customer = rt.CreateObject("Customer");
    customer.transform().SetPosition({0, 0, 0});
    BoxCollider& own = customer.AddComponent<BoxCollider>();  // the aimed point is inside it
    own.center = {0, 0.9f, 0};
    own.size = {0.6f, 1.8f, 0.5f};
    a->follow = customer.transform();
    a->lookAt = customer.transform();
    a->lookAtOffset = {0, 1.5f, 0};
    a->followOffset = {0, 1.5f, 3.0f};  // 3 m in front of the face, level with it
    a->keepClear = 0.2f;
    rt.Step(0.05f);
    EXPECT_NEAR(a->pose().position.z, 3.0f, 1e-4f) << "nothing in between";

    GameObject& passer = rt.CreateObject("Passer");
    passer.transform().SetPosition({0, 0, 1.8f});
    BoxCollider& body = passer.AddComponent<BoxCollider>();
    body.center = {0, 0.9f, 0};
    body.size = {0.6f, 1.8f, 0.5f};  // its near face 1.55 m from the face
    rt.Step(0.05f);
    const CameraPose p = a->pose();
    EXPECT_NEAR(p.position.z, 1.55f - 0.2f, 0.02f) << "a ball's radius short of the body";
    EXPECT_NEAR(p.position.y, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::dot(p.forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f) << "still aimed at the face";

    body.isTrigger = true;
    rt.Step(0.05f);
    EXPECT_NEAR(a->pose().position.z, 3.0f, 1e-4f) << "a trigger is no body";
    body.isTrigger = false;
    passer.transform().SetPosition({0, 0, 0.5f});  // right against the face: no nearer than minBoom
    rt.Step(0.05f);
    EXPECT_NEAR(a->pose().position.z, a->minBoom, 1e-4f);
    passer.SetActive(false);
    rt.Step(0.05f);
    EXPECT_NEAR(a->pose().position.z, 3.0f, 1e-4f) << "out again once it has gone";
}

// A blend whose way runs through something solid cuts to the new shot instead of passing through it.
TEST_F(CameraBrainTest, ABlendThroughABodyBecomesACut) {
    rt.Step(0.05f);
    Show(a, true);  // from the eye at the origin to (10, 0, 0)...
    GameObject& wall = rt.CreateObject("Wall");
    wall.transform().SetPosition({5, 0, 0});
    wall.AddComponent<BoxCollider>().size = {0.5f, 4.0f, 4.0f};  // ...with a wall half way
    Run(0.5f);
    EXPECT_LT(View().x, 4.5f) << "blending up to the wall";
    Run(1.0f);
    EXPECT_FLOAT_EQ(View().x, 10.0f) << "cut once the next step would enter the wall";
    // With the wall gone, the same change of shot blends.
    wall.SetActive(false);
    Show(a, false);
    Run(0.5f);
    EXPECT_GT(View().x, 0.5f);
    EXPECT_LT(View().x, 9.5f);
}

}  // namespace
