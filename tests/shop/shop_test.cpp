// The shop on the real gameplay scene: the door sign and its leaves, the counters and their locks,
// the computer, and the way in for customers.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/AudioController.h"
#include "core/SoundBank.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "shop/Computer.h"
#include "shop/Counter.h"
#include "shop/PhysicalDoor.h"
#include "shop/ShopDoor.h"
#include "shop/ShopLocks.h"
#include "stock/InventorySystem.h"
#include "tests/core/CoreFixture.h"

namespace {

// Drives the shop's door, counters, locks and computer through the hub of a started gameplay
// scene. A test first writes a save and starts the scene, then acts on shop objects and lets game
// time run in 0.02 s steps, since swings, lamp and cooldown progress with time. Results are read
// back from the visibility of named scene objects, leaf rotations, the hub's state and the log of
// sounds played. The helpers dereference the hub, so none of them may be used before the scene has
// started.
class ShopTest : public CoreTest {
protected:
    // The level reaches the shop through the saved C_LEVEL, so it must be stored before Start.
    // Some tests call this again in a loop to start the scene afresh at another level.
    void StartAtLevel(int level) {
        Returning({{"C_LEVEL", level}});
        Start();
    }
    ShopDoor& Door() { return *hub->door; }
    PhysicalDoor& Leaves() { return *Door().door; }
    InventorySystem& Stock() { return *hub->inventorySystem; }
    // Counts by clip name over the whole device log, so the result is a running total and not the
    // sounds since the last toggle.
    int DoorSounds() const {
        return device.Count(SoundBank::Effects()[static_cast<int>(SoundEffect::DoorOpens)]->name);
    }
    static bool SamePose(const Ref<Transform>& leaf, glm::vec3 euler) {
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // is the cosine of half the angle between the poses, so 0.9999 accepts a leaf up to about
        // 1.6 degrees off.
        return std::abs(glm::dot(leaf->localRotation.value(), Transform::Euler(euler))) > 0.9999f;
    }
    // True only when both leaves match, so a false result may mean that just one of them is
    // elsewhere.
    bool LeavesAt(glm::vec3 left, glm::vec3 right) {
        return SamePose(Leaves().leftDoor, left) && SamePose(Leaves().rightDoor, right);
    }
    // Whether a product of category `type` is on show at its counter (entry 1 onward).
    bool GoodsShown(int type) {
        return hub->counters[static_cast<size_t>(type)]->relatedItems[1]->activeSelf();
    }
    Product& FirstOf(int type) {
        for (auto& p : Stock().products)
            if (p->data.productType == type) return *p;
        // A reference cannot stand for "not found", so a catalogue lacking the category ends the
        // test here with a clear message.
        throw std::runtime_error("no product of that category");
    }
};

TEST_F(ShopTest, FirstLevelStartsClosedAndTheLeavesSwingShutSilently) {
    StartAtLevel(1);
    EXPECT_EQ(Door().Info(), "Open Shop");
    EXPECT_TRUE(Door().IsReady()) << "the hub closes without the cooldown";
    EXPECT_TRUE(Shown("ShopDoorSignClosed"));
    EXPECT_FALSE(Shown("ShopDoorSignOpen"));
    EXPECT_FALSE(Shown("ShopDoorOpenLamp"));
    // One second falls inside the swing: both end poses must fail here, and the closed one must
    // hold at 2.1 s.
    rt.RunGameSeconds(1.0, 0.02f);
    EXPECT_FALSE(LeavesAt(PhysicalDoor::kLeftClosed, PhysicalDoor::kRightClosed)) << "still swinging";
    EXPECT_FALSE(LeavesAt(PhysicalDoor::kLeftOpen, PhysicalDoor::kRightOpen));
    rt.RunGameSeconds(1.1, 0.02f);
    EXPECT_TRUE(LeavesAt(PhysicalDoor::kLeftClosed, PhysicalDoor::kRightClosed));
    EXPECT_EQ(DoorSounds(), 0);
}

TEST_F(ShopTest, TheSignTogglesTheShopThenRestsForItsCooldown) {
    StartAtLevel(2);
    EXPECT_EQ(Door().Info(), "Close Shop") << "later levels start open";
    EXPECT_TRUE(LeavesAt(PhysicalDoor::kLeftOpen, PhysicalDoor::kRightOpen));
    EXPECT_TRUE(Shown("ShopDoorOpenLamp"));

    struct Step {
        const char* prompt;
        bool openFace;
        glm::vec3 left, right;
        bool lamp;
        // Total since the scene started, not per step: closing leaves it at 0, opening makes it 1,
        // closing again keeps it at 1.
        int doorSounds;
    };
    // The order matters: each press flips the state the previous row left. Level 2 starts open, so
    // the first press closes and the prompt then offers to open.
    const Step steps[] = {
        {"Open Shop", false, PhysicalDoor::kLeftClosed, PhysicalDoor::kRightClosed, false, 0},
        {"Close Shop", true, PhysicalDoor::kLeftOpen, PhysicalDoor::kRightOpen, true, 1},
        {"Open Shop", false, PhysicalDoor::kLeftClosed, PhysicalDoor::kRightClosed, false, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.prompt);
        Door().Interact();
        EXPECT_EQ(Door().Info(), s.prompt);
        EXPECT_EQ(Shown("ShopDoorSignOpen"), s.openFace);
        EXPECT_EQ(Shown("ShopDoorSignClosed"), !s.openFace);
        EXPECT_FALSE(Shown("ShopDoorOpenLamp")) << "the lamp waits for the swing";
        EXPECT_FALSE(Door().IsReady());
        // The two waits bracket the cooldown: still resting at 9.8 s, ready at 10.1 s. Passing it
        // also lets the next row's press count.
        rt.RunGameSeconds(9.8, 0.02f);
        EXPECT_FALSE(Door().IsReady());
        EXPECT_TRUE(LeavesAt(s.left, s.right));
        EXPECT_EQ(Shown("ShopDoorOpenLamp"), s.lamp);
        rt.RunGameSeconds(0.3, 0.02f);
        EXPECT_TRUE(Door().IsReady());
        EXPECT_EQ(DoorSounds(), s.doorSounds) << "the door sounds on opening only";
    }
}

TEST_F(ShopTest, ANewSwingTakesTheLeavesOverAndTheLampNeverShowsOverClosingLeaves) {
    StartAtLevel(2);
    // Toggle is called directly because Interact is subject to the sign's cooldown, and these
    // reversals come only a second apart.
    Door().Toggle(false);
    rt.RunGameSeconds(1.0, 0.02f);
    const glm::quat midway = Leaves().leftDoor->localRotation;
    Door().Toggle(true);
    rt.Step(0.02f);
    // One 0.02 s step may move the leaf a little, so the limit is looser than in SamePose: 0.999
    // allows about 5 degrees from the midway pose.
    EXPECT_GT(std::abs(glm::dot(Leaves().leftDoor->localRotation.value(), midway)), 0.999f)
        << "no jump back to closed";
    rt.RunGameSeconds(1.0, 0.02f);
    Door().Toggle(false);
    // About 2.5 s have now passed since the opening began, longer than a full swing, so a lamp
    // wait left running would have lit it by this point.
    rt.RunGameSeconds(1.5, 0.02f);
    EXPECT_FALSE(Shown("ShopDoorOpenLamp")) << "the opening's wait gave way to the closing";
    rt.RunGameSeconds(1.0, 0.02f);
    EXPECT_TRUE(LeavesAt(PhysicalDoor::kLeftClosed, PhysicalDoor::kRightClosed));
    // Three toggles, but only the middle one opened the door.
    EXPECT_EQ(DoorSounds(), 1);
}

TEST_F(ShopTest, OnlyTheUnlockedCountersAreShownAndTheRestKeepTheirLocks) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        StartAtLevel(level);
        ASSERT_EQ(hub->counters.size(), 5u);
        // Level n unlocks the counters numbered below n: at level 3, counters 0 to 2 are shown
        // while 3 and 4 keep lock and highlight.
        for (int j = 0; j < 5; ++j) {
            const std::string n = "Counter" + std::to_string(j);
            EXPECT_EQ(hub->counters[static_cast<size_t>(j)]->counter_id, j);
            EXPECT_EQ(Shown(n.c_str()), j < level) << n;
            EXPECT_EQ(Shown((n + "Lock").c_str()), j >= level) << n;
            EXPECT_EQ(Shown((n + "Highlight").c_str()), j >= level) << n;
        }
        Object("Counter4Lock").GetComponent<ShopLocks>();
    }
}

TEST_F(ShopTest, ARaisedLevelShowsTheNextCounterAndHidesItsLock) {
    StartAtLevel(1);
    // Only the saved level changes here; the running scene follows once Reload is called. Level 2
    // unlocks index 1, so Counter2 must still be locked.
    Prefs::SetInt("C_LEVEL", 2);
    hub->Reload();
    EXPECT_TRUE(Shown("Counter1"));
    EXPECT_FALSE(Shown("Counter1Lock"));
    EXPECT_FALSE(Shown("Counter1Highlight"));
    EXPECT_TRUE(Shown("Counter2Lock"));
}

TEST_F(ShopTest, CountersNameTheirCategoryAndShowGoodsOnlyWhileTheyHaveStock) {
    StartAtLevel(3);
    EXPECT_EQ(hub->counters[0]->Info(), "Show Drinks inventory");
    EXPECT_EQ(hub->counters[2]->Info(), "Show Car Care inventory");
    // The starting stock holds drinks and snacks, nothing of car care.
    EXPECT_TRUE(GoodsShown(0));
    EXPECT_FALSE(GoodsShown(2));
    EXPECT_TRUE(hub->counters[2]->relatedItems[0]->activeSelf()) << "the fixture stays";

    Product& wax = FirstOf(2);
    // Adding zero units separates having a record from having stock: goods must depend on the
    // amount.
    Stock().Add(wax, 0);
    EXPECT_FALSE(GoodsShown(2)) << "a record with no units is not stock on show";
    Stock().Add(wax, 2);
    EXPECT_TRUE(GoodsShown(2));
    for (std::size_t i = 1; i < hub->counters[2]->relatedItems.size(); ++i)
        EXPECT_TRUE(hub->counters[2]->relatedItems[i]->activeSelf()) << i;
    // Each Remove takes one unit, so the amount goes 2, 1, 0 and the goods disappear only at the
    // last one.
    Stock().Remove(wax);
    EXPECT_TRUE(GoodsShown(2));
    Stock().Remove(wax);
    EXPECT_FALSE(GoodsShown(2));
}

TEST_F(ShopTest, ACounterOpensTheInventoryOnItsOwnCategory) {
    StartAtLevel(2);
    hub->counters[1]->Interact();
    EXPECT_TRUE(Shown("InventoryScreen"));
    EXPECT_TRUE(Shown("InventoryTabActive1"));
    EXPECT_FALSE(Shown("InventoryTabActive0"));
}

TEST_F(ShopTest, ACustomerOfAProductWalksToItsCategorysCounter) {
    // At level 1 only counter 0 is unlocked, yet all five categories must resolve: the lookup does
    // not depend on the level.
    StartAtLevel(1);
    for (int type = 0; type < 5; ++type)
        EXPECT_EQ(hub->GetCounterFromProduct(FirstOf(type)),
                  hub->counters[static_cast<size_t>(type)]->placeToStand.get())
            << type;
    // Category 5 is one past the last counter, so the lookup must return null and not index beyond
    // the list.
    Product stray;
    stray.data.productType = 5;
    EXPECT_EQ(hub->GetCounterFromProduct(stray), nullptr);
}

TEST_F(ShopTest, TheComputerOpensTheMarketWhenAllowedOrOnceTheTutorialIsFinished) {
    struct Case {
        bool allowed;
        int tutorialFinish;  // -1: no key
        bool opens;
    };
    // Either condition is enough. A saved 0 counts as unfinished, just like a missing key.
    for (const Case c : {Case{false, -1, false}, Case{false, 0, false}, Case{true, -1, true},
                         Case{false, 1, true}, Case{true, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.allowed) + " " + std::to_string(c.tutorialFinish));
        if (c.tutorialFinish >= 0)
            Returning({{"C_LEVEL", 2}, {"TutorialFinish", c.tutorialFinish}});
        else
            Returning({{"C_LEVEL", 2}});
        Start();
        Computer& computer = *Object("Computer").GetComponent<Computer>();
        EXPECT_EQ(computer.Info(), "Marketplace");
        EXPECT_TRUE(computer.IsReady());
        computer.CanIntrect(c.allowed);
        computer.Interact();
        EXPECT_EQ(Shown("MarketScreen"), c.opens);
        // Clears the save between cases; otherwise the TutorialFinish of 0 from the second case
        // would still be there for the third, which needs the key absent.
        Prefs::Reset();
    }
}

// The interaction probe reports the object a collider sits on (or its rigid body's): every usable
// object of the shop must carry its behaviour there.
TEST_F(ShopTest, EveryUsableObjectOfTheShopAnswersTheProbeOnItsOwnCollider) {
    Returning({{"C_LEVEL", 2}, {"TutorialFinish", 1}});
    Start();
    struct Target {
        const char* name;
        glm::vec3 from;             // where the player's eye is
        const char* aim = nullptr;  // a part to look at, when not the collider's middle
    };
    const float counter1X = Object("Counter1").transform().position().x;
    for (const Target t :
         {Target{"ShopDoorSign", {8.3f, 1.6f, -1.8f}}, Target{"Counter1", {counter1X, 1.6f, 5.0f}},
          Target{"Counter3Lock", {Object("Counter3Lock").transform().position().x, 1.6f, 5.0f}},
          Target{"Computer", {15.0f, 1.6f, 2.0f}}}) {
        SCOPED_TRACE(t.name);
        GameObject& target = Object(t.name);
        // Aims at the collider's centre because an object's own position need not lie within its
        // collider.
        const glm::vec3 aim =
            t.aim ? Object(t.aim).transform().position() : target.GetComponent<Collider>()->WorldCenter();
        RaycastHit hit;
        // The nearest hit within 2.5 m must be the target itself, so anything standing in front of
        // it fails the case as well.
        ASSERT_TRUE(Physics::Raycast(t.from, glm::normalize(aim - t.from), hit, 2.5f));
        ASSERT_TRUE(hit.transform);
        EXPECT_EQ(&hit.transform->gameObject(), &target) << hit.transform->gameObject().name;
        ASSERT_NE(target.GetComponent<IInteractable>(), nullptr);
    }
}

// The leaves hang on kinematic bodies, which the bake leaves out: customers find the way in from the
// walkway to every counter whichever way the door stands.
TEST_F(ShopTest, CustomersFindTheWayInWithTheDoorOpenOrClosed) {
    StartAtLevel(5);
    const glm::vec3 outside{11.0f, 0.14f, -1.8f};
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "closed");
        Door().Toggle(open);
        // Lets the swing finish, so the mesh is baked with the leaves at rest in the state under
        // test.
        rt.RunGameSeconds(2.5, 0.02f);
        ASSERT_TRUE(NavMesh::Get().Bake(rt.activeScene()));
        for (auto& counter : hub->counters) {
            const glm::vec3 stand = counter->placeToStand->position();
            glm::vec3 onMesh;
            ASSERT_TRUE(NavMesh::Get().SamplePosition(stand, onMesh, 0.3f)) << counter->info;
            // A walled-off doorway leaves only a partial path to the front wall, shorter than the
            // straight line to the stand.
            const float straight =
                glm::distance(glm::vec2(outside.x, outside.z), glm::vec2(stand.x, stand.z));
            // A complete path can never be shorter than the straight line on the ground, give or
            // take the 0.05 m slack. With a stand 8 m away and a wall 3 m away, a path stopping at
            // the wall measures about 3, below 7.95, and fails.
            EXPECT_GE(NavMesh::Get().PathLength(outside, stand), straight - 0.05f) << counter->info;
        }
    }
}

}  // namespace
