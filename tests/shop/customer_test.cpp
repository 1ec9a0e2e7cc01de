// Walk-in customers' rules: the spawner's cap and timing, a customer's type, prices, patience and the
// outcomes of its trade, on the gameplay scene's wallet and stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "core/AudioController.h"
#include "core/CoreFixture.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "shop/Customer.h"
#include "shop/Spawner.h"
#include "shop/TradeManager.h"
#include "stock/InventorySystem.h"

namespace {

class CustomerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Returning({{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", 2}});
        Start();
        stock = hub->inventorySystem.get();
        ASSERT_NE(stock, nullptr);
    }
    // A customer with only its trading part (no walking), as the spawner would make one.
    Customer& Make() {
        GameObject& o = CreateGameObject("Customer");
        GameObject& head = CreateGameObject("HeadUp", &o.transform());
        Customer& c = o.AddComponent<Customer>();
        c.headUp = head;
        return c;
    }
    Product& AnyProduct() { return *stock->products.front(); }
    int StockOf(const Product& p) {
        for (const ProductData& r : stock->inventory)
            if (r.SameProduct(p.data)) return r.amount;
        return 0;
    }
    std::string Sfx(int index) {
        return AudioController::instance->sfxClips[static_cast<std::size_t>(index)]->name;
    }

    InventorySystem* stock = nullptr;
};

TEST(SpawnerTable, CapFollowsTheLevel) {
    const std::pair<int, int> cases[] = {{INT_MIN, 12}, {-1, 12}, {0, 12},      {1, 2}, {2, 2},
                                         {3, 4},        {4, 6},   {7, 6},       {8, 8}, {9, 8},
                                         {10, 12},      {11, 12}, {INT_MAX, 12}};
    for (auto [level, cap] : cases)
        EXPECT_EQ(Spawner::MaxSpawnsFor(level), cap) << "level " << level;
}

TEST(CustomerPatience, TwentySecondsScaledByTheLevel) {
    const std::pair<int, float> cases[] = {{1, 200}, {2, 180}, {3, 160}, {5, 120},
                                           {10, 20}, {11, 0},  {12, -20}};
    for (auto [level, patience] : cases)
        EXPECT_FLOAT_EQ(Customer::PatienceFor(20.0f, level), patience) << "level " << level;
}

TEST_F(CustomerTest, ThirtyOrLessSells) {
    const std::pair<double, int> cases[] = {{0.0, 1}, {29.99, 1}, {30.0, 1}, {30.01, 0}, {100.0, 0}};
    for (auto [r, type] : cases) {
        Random::Script({r});
        Customer& c = Make();
        c.Initialize();
        EXPECT_EQ(c.customerType, type) << "r = " << r;
        EXPECT_FALSE(c.isReady) << "walking in";
        EXPECT_FALSE(c.headUp->activeSelf());
        EXPECT_FLOAT_EQ(c.waitCounter, 180.0f) << "level 2 patience";
    }
}

// The first and the negotiated prices of each type stay within their bounds and reach both ends.
TEST_F(CustomerTest, PricesStayWithinTheirBounds) {
    Random::InitState(7);
    for (int price : {1, 3, 4, 10, 400}) {
        // Whatever product a customer draws, it costs `price`.
        for (auto& p : stock->products)
            p->price = price;
        for (int type : {0, 1}) {
            int lo[2] = {INT_MAX, INT_MAX}, hi[2] = {INT_MIN, INT_MIN};
            for (int i = 0; i < 3000; ++i) {
                Customer& c = Make();
                c.sellerChance = type == 1 ? 100.0f : -1.0f;
                c.Initialize();
                ASSERT_EQ(c.customerType, type);
                ASSERT_TRUE(c.productToTrade);
                const int first = static_cast<int>(c.offer);
                EXPECT_FLOAT_EQ(c.rate, (c.offer - price) / price * 100.0f);
                c.Negotiate();
                const int second = static_cast<int>(c.offer);
                lo[0] = std::min(lo[0], first), hi[0] = std::max(hi[0], first);
                lo[1] = std::min(lo[1], second), hi[1] = std::max(hi[1], second);
                DestroyImmediate(c.gameObject());
            }
            const int wantLo[2] = {type == 1 ? 0 : price - price / 4, type == 1 ? 0 : price + price / 4};
            const int wantHi[2] = {2 * price, type == 1 ? price - 1 : 2 * price};
            for (int k : {0, 1}) {
                EXPECT_EQ(lo[k], wantLo[k])
                    << "price " << price << " type " << type << (k ? " negotiated" : " first");
                EXPECT_EQ(hi[k], wantHi[k])
                    << "price " << price << " type " << type << (k ? " negotiated" : " first");
            }
        }
    }
}

// What each outcome does to cash, experience and stock, and which sound it plays for each gender.
TEST_F(CustomerTest, OutcomesChangeCashExperienceStockAndSound) {
    enum class Outcome { Accept, Reject, GiveUp };
    struct Case {
        int type;
        Outcome outcome;
        int gender;
        int cash, xp, stock, sound;
    };
    const Case cases[] = {
        {0, Outcome::Accept, 0, +15, +50, -1, 7},  {0, Outcome::Accept, 1, +15, +50, -1, 6},
        {0, Outcome::Accept, -1, +15, +50, -1, 6}, {1, Outcome::Accept, 0, -15, 0, +1, 7},
        {0, Outcome::Reject, 0, 0, -20, 0, 3},     {1, Outcome::Reject, 1, 0, -20, 0, 2},
        {1, Outcome::Reject, -1, 0, -20, 0, 2},    {0, Outcome::GiveUp, 0, 0, 0, 0, 5},
        {1, Outcome::GiveUp, 1, 0, 0, 0, 4},       {0, Outcome::GiveUp, -1, 0, 0, 0, 4},
    };
    Product& product = AnyProduct();
    stock->Add(product, 3);
    for (const Case& k : cases) {
        Customer& c = Make();
        c.productToTrade = product;
        c.customerType = k.type;
        c.offer = 15.0f;
        c.gender = k.gender;
        const int cash0 = Prefs::GetInt("C_CASH", 0), xp0 = hub->currentXp, stock0 = StockOf(product);
        const std::size_t played0 = device.log.size();
        switch (k.outcome) {
            case Outcome::Accept:
                c.Accept();
                break;
            case Outcome::Reject:
                c.Reject();
                break;
            case Outcome::GiveUp:
                c.isReady = true;
                c.waitCounter = 0.01f;
                rt.Step(0.02f);
                EXPECT_TRUE(c.isAngry);
                EXPECT_FALSE(c.isReady);
                break;
        }
        const std::string what = "type " + std::to_string(k.type) + " gender " + std::to_string(k.gender);
        EXPECT_EQ(Prefs::GetInt("C_CASH", 0) - cash0, k.cash) << what;
        EXPECT_EQ(hub->currentXp - xp0, k.xp) << what;
        EXPECT_EQ(StockOf(product) - stock0, k.stock) << what;
        ASSERT_GT(device.log.size(), played0) << what;
        bool heard = false;
        for (std::size_t i = played0; i < device.log.size(); ++i)
            heard |= device.log[i].clip == Sfx(k.sound);
        EXPECT_TRUE(heard) << what << " expects sound " << k.sound;
        DestroyImmediate(c.gameObject());
    }
}

// Patience runs only while waiting at the counter, the arrival sound plays once, and a customer on its
// way out is never servable again.
TEST_F(CustomerTest, PatienceArrivalAndNoSecondService) {
    Customer& c = Make();
    c.productToTrade = AnyProduct();
    c.waitCounter = 1.0f;
    c.isReady = false;
    rt.RunFrames(100, 0.02f);
    EXPECT_FLOAT_EQ(c.waitCounter, 1.0f) << "walking in: no patience used";
    c.Ready();
    EXPECT_TRUE(c.isReady);
    EXPECT_TRUE(c.headUp->activeSelf());
    c.Ready();
    EXPECT_EQ(device.Count(Sfx(9)), 1) << "the arrival sound plays once";
    rt.RunFrames(30, 0.02f);
    EXPECT_NEAR(c.waitCounter, 0.4f, 1e-3f);
    Time::SetTimeScale(GameManager::kPausedTimeScale);
    rt.RunFrames(30, 0.02f);
    EXPECT_NEAR(c.waitCounter, 0.4f, 1e-3f) << "a paused game holds patience";
    Time::SetTimeScale(1.0f);
    rt.RunFrames(25, 0.02f);
    EXPECT_TRUE(c.isAngry);
    EXPECT_FALSE(c.headUp->activeSelf());
    c.Ready();  // back where it came from before its removal
    EXPECT_FALSE(c.isReady) << "a customer leaving is not served again";
    EXPECT_FALSE(c.headUp->activeSelf());
    c.Interact();
    EXPECT_FALSE(c.served());
}

// The probe's caption can be a few frames old: only a customer waiting, and not angry, is served.
TEST_F(CustomerTest, InteractServesOnlyAWaitingCustomer) {
    struct Case {
        bool ready, angry, served;
    };
    // The one that is served comes last: its trade, once under way, would refuse any other.
    const Case cases[] = {
        {false, false, false}, {true, true, false}, {false, true, false}, {true, false, true}};
    TradeManager* trade = hub->tradeManager.get();
    ASSERT_NE(trade, nullptr);
    for (const Case& k : cases) {
        Customer& c = Make();
        c.productToTrade = AnyProduct();
        c.isReady = k.ready;
        c.isAngry = k.angry;
        c.Interact();
        const std::string what =
            std::string("ready ") + (k.ready ? "yes" : "no") + ", angry " + (k.angry ? "yes" : "no");
        EXPECT_EQ(c.served(), k.served) << what;
        EXPECT_EQ(trade->currentCustomer.get() == &c, k.served) << what;
    }
}

// A spawner whose customers are bare trading parts.
class SpawnerTest : public CustomerTest {
protected:
    void SetUp() override {
        CustomerTest::SetUp();
        hub->spawner->Stop();  // the scene's own spawner keeps out of the way
        GameObject& o = CreateGameObject("TestSpawner");
        spawner = &o.AddComponent<Spawner>();
        GameObject& a = CreateGameObject("SpawnA");
        a.transform().SetPosition({40, 0, 40});
        spawner->startingPositions.emplace_back(&a.transform());
        spawner->customerTemplate = Template{"Customer", [](Scene& scene) -> GameObject& {
                                                 GameObject& g = scene.CreateObject("Customer");
                                                 g.AddComponent<Customer>();
                                                 return g;
                                             }};
    }
    int Alive() {
        int n = 0;
        for (auto& o : spawner->spawned)
            n += o ? 1 : 0;
        return n;
    }
    Spawner* spawner = nullptr;
};

TEST_F(SpawnerTest, StartDelayCapIntervalAndStop) {
    spawner->Initialize();  // level 2: two at once
    EXPECT_EQ(spawner->maxSpawns, 2);
    rt.RunGameSeconds(4.9, 0.02f);
    EXPECT_EQ(spawner->spawned.size(), 0u) << "not before the start delay";
    rt.RunGameSeconds(0.2, 0.02f);
    ASSERT_EQ(spawner->spawned.size(), 1u);
    EXPECT_EQ(spawner->spawned[0]->name, "Customer 1");
    EXPECT_EQ(spawner->spawned[0]->transform().position(), glm::vec3(40, 0, 40));
    rt.RunGameSeconds(89.8, 0.02f);
    EXPECT_EQ(spawner->spawned.size(), 1u);
    rt.RunGameSeconds(0.3, 0.02f);
    EXPECT_EQ(spawner->spawned.size(), 2u) << "one interval later";
    rt.RunGameSeconds(90.0, 0.02f);
    EXPECT_EQ(spawner->spawned.size(), 2u) << "the cap holds";
    EXPECT_NEAR(spawner->timer, 90.0f, 0.5f) << "a full shop restarts the interval";

    spawner->Stop();
    rt.Step(0.02f);
    EXPECT_TRUE(spawner->spawned.empty());
    EXPECT_EQ(rt.activeScene().FindAny("Customer 1"), nullptr) << "removed at once";
    spawner->Ignite();
    rt.RunGameSeconds(2.0, 0.02f);
    spawner->Stop();  // the pending start is cancelled
    rt.RunGameSeconds(10.0, 0.02f);
    EXPECT_TRUE(spawner->spawned.empty());
}

TEST_F(SpawnerTest, NoStartingPositionsSpawnsNothingAndSaysSoOnce) {
    spawner->startingPositions.clear();
    spawner->Spawn();
    spawner->Spawn();
    EXPECT_TRUE(spawner->spawned.empty());
    int said = 0;
    for (const std::string& line : Debug::Captured())
        said += line.find("no starting positions") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// A draw that finds nothing to trade (no product offered in the category) brings nobody: nothing is
// left standing, no place in the cap is held and no spawn number is used up.
TEST_F(SpawnerTest, ADrawWithNothingToTradeSpawnsNobody) {
    const int offered = stock->z;
    stock->z = 0;
    spawner->Spawn();
    EXPECT_TRUE(spawner->spawned.empty());
    rt.Step(0.02f);
    EXPECT_EQ(rt.activeScene().FindAny("Customer"), nullptr);
    // Nor does one whose category has no counter to walk to (it would wait outside for ever).
    stock->z = offered;
    const auto counters = hub->counters;
    hub->counters.clear();
    spawner->Spawn();
    EXPECT_TRUE(spawner->spawned.empty());
    hub->counters = counters;
    spawner->Spawn();
    ASSERT_EQ(spawner->spawned.size(), 1u);
    EXPECT_EQ(spawner->spawned[0]->name, "Customer 1");
}

}  // namespace
