// Customers in the gameplay scene: they come through the door at the spawner's pace, walk to the
// counter of their product and wait there; every place they start from reaches every counter.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "shop/Counter.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"
#include "shop/ShopDoor.h"
#include "shop/Spawner.h"

namespace {

class CustomerSceneTest : public CoreTest {
protected:
    void Open(int level) {
        Returning({{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", level}});
        Start();
        spawner = hub->spawner.get();
        ASSERT_NE(spawner, nullptr);
    }
    Spawner* spawner = nullptr;
};

TEST_F(CustomerSceneTest, EveryStartReachesEveryCounterWithTheDoorOpenOrClosed) {
    Open(5);
    NavMesh& nav = rt.Get<NavMesh>();
    ASSERT_FALSE(spawner->startingPositions.empty());
    for (bool open : {true, false}) {
        if (hub->door && hub->door->isOpened != open) {
            hub->door->Toggle(open);
            rt.RunGameSeconds(3.0, 0.02f);
        }
        for (auto& start : spawner->startingPositions) {
            glm::vec3 onMesh;
            ASSERT_TRUE(nav.SamplePosition(start->position(), onMesh, 0.5f)) << start->gameObject().name;
            for (auto& counter : hub->counters) {
                ASSERT_TRUE(counter && counter->placeToStand);
                EXPECT_TRUE(nav.PathComplete(start->position(), counter->placeToStand->position()))
                    << start->gameObject().name << " to " << counter->gameObject().name
                    << (open ? " open" : " closed");
            }
        }
    }
}

TEST_F(CustomerSceneTest, CustomersComeInWaitAtTheirCountersAndLeaveWhenTheShopCloses) {
    Open(2);
    rt.RunGameSeconds(5.5, 0.02f);
    ASSERT_EQ(spawner->spawned.size(), 1u) << "the first customer comes 5 s after the start";
    Customer* first = spawner->spawned[0]->GetComponent<Customer>();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->gender, -1) << "dressed on its first frame";
    EXPECT_FALSE(first->customerName.empty());
    bool ready = false;
    for (int i = 0; i < 60 * 50 && !ready; ++i) {
        rt.Step(0.02f);
        ready = first->isReady;
    }
    ASSERT_TRUE(ready) << "reached its counter within a minute";
    Counter* counter = hub->counters[static_cast<std::size_t>(first->productToTrade->data.productType)].get();
    EXPECT_LT(glm::distance(first->transform().position(), counter->placeToStand->position()), 1.6f);
    EXPECT_TRUE(first->headUp->activeSelf());
    EXPECT_EQ(first->Info(), "Serve Customer");

    hub->door->Toggle(false);  // closing the shop sends everyone away at once
    rt.RunFrames(2, 0.02f);
    EXPECT_TRUE(spawner->spawned.empty());
    EXPECT_EQ(rt.activeScene().FindAny("Customer 1"), nullptr);
}

// The player is in the crowd too: a customer walks round a player who steps into its way.
TEST_F(CustomerSceneTest, ACustomerWalksRoundThePlayerInItsWay) {
    Open(2);
    rt.RunGameSeconds(5.5, 0.02f);
    ASSERT_EQ(spawner->spawned.size(), 1u);
    Customer* c = spawner->spawned[0]->GetComponent<Customer>();
    GameObject* player = rt.activeScene().FindAny("Player");
    ASSERT_NE(player, nullptr);
    rt.RunGameSeconds(8.0, 0.02f);  // well on its way
    NavMeshAgent* agent = c->ai->agent.get();
    glm::vec3 heading = agent->velocity();
    heading.y = 0.0f;
    ASSERT_GT(glm::length(heading), 0.3f) << "walking";
    const glm::vec3 inTheWay = c->transform().position() + glm::normalize(heading) * 1.6f;
    float nearest = 1e9f;
    bool ready = false;
    for (int i = 0; i < 50 * 40 && !ready; ++i) {
        player->transform().SetPosition(inTheWay);  // stands there
        rt.Step(0.02f);
        const glm::vec3 d = c->transform().position() - inTheWay;
        nearest = std::min(nearest, glm::length(glm::vec2(d.x, d.z)));
        ready = c->isReady;
    }
    EXPECT_GT(nearest, 0.6f) << "kept clear of the player";
    EXPECT_TRUE(ready) << "and still reached its counter";
}

// Customers torn down with the scene (a reload, quitting) in any order with the hub and the spawner
// reach neither once they are gone.
TEST_F(CustomerSceneTest, CustomersGoingWithTheSceneReachNoHubOrSpawnerThatIsGone) {
    for (const char* first : {"Spawner", "GameManager", ""}) {
        Open(2);
        rt.RunGameSeconds(5.5, 0.02f);
        ASSERT_EQ(spawner->spawned.size(), 1u);
        if (*first) {
            GameObject* o = rt.activeScene().FindAny(first);
            ASSERT_NE(o, nullptr) << first;
            EXPECT_NO_THROW(DestroyImmediate(*o)) << first;
            EXPECT_NO_THROW(rt.Step(0.02f)) << first;
        }
        EXPECT_NO_THROW(rt.LoadSceneNow("MainMenu")) << first;
        EXPECT_EQ(GameManager::instance.get(), nullptr) << first;
    }
}

}  // namespace
