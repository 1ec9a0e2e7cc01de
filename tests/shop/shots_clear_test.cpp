// The trade and unlock shots on the gameplay scene never show the inside of a body: from the serve to
// the view back on the player, while the served customer turns and walks off, and through the unlock
// show with someone standing in its near shot, the eye is in no solid collider.
#include <gtest/gtest.h>

#include <string>

#include "core/CoreFixture.h"
#include "platform/camera/CameraBrain.h"
#include "platform/physics/BoxCollider.h"
#include "shop/CounterManager.h"
#include "shop/Customer.h"
#include "shop/Spawner.h"
#include "shop/TradeManager.h"

namespace {

constexpr float kStep = 0.02f;

class ShotsClearTest : public CoreTest {
protected:
    // The solid box the eye is in (empty when none), the player's own body left aside.
    std::string BodyAtEye() {
        const glm::vec3 eye = CameraBrain::current()->output().position;
        for (const auto& o : rt.activeScene().objects()) {
            if (!o->activeInHierarchy()) continue;
            for (const BoxCollider* b : o->GetComponents<BoxCollider>()) {
                if (!b->enabled() || b->isTrigger) continue;
                const glm::vec3 local = b->transform().InverseTransformPoint(eye) - b->center.value();
                const glm::vec3 half = b->size.value() * 0.5f;
                if (glm::all(glm::lessThan(glm::abs(local), half))) return o->name;
            }
        }
        return {};
    }
    // Runs `seconds`, failing on each frame whose eye is inside a body.
    void Watch(double seconds, const char* moment) {
        for (double t = 0; t < seconds; t += kStep) {
            rt.Step(kStep);
            const std::string in = BodyAtEye();
            EXPECT_TRUE(in.empty()) << moment << ": the eye is inside " << in << " at " << rt.time << " s";
            if (!in.empty()) return;
        }
    }
};

TEST_F(ShotsClearTest, FromTheServeBackToThePlayerTheEyeIsInNoBody) {
    // Where the player serves from, in the customer's frame (it faces its counter): across the counter
    // from the aisle behind it, from the shop floor behind the customer, and beside it.
    struct From {
        const char* where;
        float ahead, aside;
    };
    for (const From f :
         {From{"the aisle", 2.4f, 0.0f}, From{"behind", -1.5f, 0.2f}, From{"beside", -0.3f, 1.3f}}) {
        SCOPED_TRACE(f.where);
        Returning({{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", 2}, {"TutorialFinish", 1}});
        Start();
        rt.RunGameSeconds(5.5, kStep);
        ASSERT_FALSE(hub->spawner->spawned.empty());
        Customer* c = hub->spawner->spawned[0]->GetComponent<Customer>();
        for (int i = 0; i < 60 * 50 && !c->isReady; ++i)
            rt.Step(kStep);
        ASSERT_TRUE(c->isReady);
        const glm::vec3 at = c->transform().position();
        const glm::vec3 ahead =
            glm::normalize(glm::vec3(c->transform().forward().x, 0, c->transform().forward().z));
        const glm::vec3 right(ahead.z, 0, -ahead.x);
        Transform& body = Object("Player").transform();
        body.SetPosition(at + ahead * f.ahead + right * f.aside);
        body.SetRotation(Transform::LookRotation(
            glm::normalize(glm::vec3(at.x, 0, at.z) - glm::vec3(body.position().x, 0, body.position().z))));
        rt.RunFrames(2, kStep);
        ASSERT_TRUE(hub->tradeManager->Trade(*c));
        Watch(2.3, "the blend to the trade shot");
        hub->tradeManager->Reject();  // the customer turns and walks off while the shot lingers
        Watch(6.0, "the customer walking off and the view coming back");
        EXPECT_EQ(CameraBrain::current()->activeCamera()->gameObject().name, "FirstPersonShot");
    }
}

TEST_F(ShotsClearTest, TheUnlockShowsShotsStayOutOfWhoStandsInThem) {
    Returning({{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", 1}, {"TutorialFinish", 1}});
    Start();
    rt.RunFrames(2, kStep);
    // Someone stands where each shot of the next counter's show would put the eye.
    const Transform& counter = Object("Counter1").transform();
    for (const char* shot : {"UnlockCameraNear", "UnlockCameraFar"}) {
        const VirtualCamera& v = *Object(shot).GetComponent<VirtualCamera>();
        GameObject& stander = CreateGameObject(std::string("StandingIn") + shot);
        const glm::vec3 eye = counter.position() + counter.rotation() * v.followOffset;
        stander.transform().SetPosition({eye.x, counter.position().y, eye.z});
        BoxCollider& b = stander.AddComponent<BoxCollider>();
        b.center = {0, 1.2f, 0};
        b.size = {0.8f, 2.4f, 0.8f};
    }
    hub->counterManager->AnimateOnCounter(1);
    Watch(7.5, "the unlock show");
}

}  // namespace
