// How a customer's walk ends: at its place with a complete path, near it when others keep it from the
// exact spot, or home again when the place cannot be reached; and when it is removed after leaving.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/Runtime.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"

namespace {

class CustomerWalkTest : public ::testing::Test {
protected:
    GameObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size) {
        GameObject& o = CreateGameObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    // Open ground with a closed room at (8, 0, 8): its floor is walkable but nothing outside reaches it.
    void Yard() {
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40}).AddComponent<NavMeshWalkable>();
        Box("RoomN", {8, 1, 10}, {5, 2, 0.5f});
        Box("RoomS", {8, 1, 6}, {5, 2, 0.5f});
        Box("RoomE", {10, 1, 8}, {0.5f, 2, 5});
        Box("RoomW", {6, 1, 8}, {0.5f, 2, 5});
        ASSERT_TRUE(NavMesh::Get().Bake(rt.activeScene()));
    }
    struct Walker {
        Customer* customer;
        CustomerAgent* walk;
    };
    // A customer with its walking parts only (no animator: the agent keeps its own pace).
    Walker Make(glm::vec3 at, float speed = 1.3f) {
        GameObject& o = CreateGameObject("Customer");
        o.transform().SetPosition(at);
        NavMeshAgent& agent = o.AddComponent<NavMeshAgent>();
        agent.radius = 0.32f;
        agent.speed = speed;
        agent.stoppingDistance = 0.3f;
        NavMeshObstacle& obstacle = o.AddComponent<NavMeshObstacle>();
        obstacle.SetEnabled(false);
        Customer& c = o.AddComponent<Customer>();
        c.isReady = false;  // walking in, as Initialize leaves it
        c.headUp = CreateGameObject("HeadUp", &o.transform());
        CustomerAgent& w = o.AddComponent<CustomerAgent>();
        w.agent = agent;
        w.obstacle = obstacle;
        c.ai = w;
        return {&c, &w};
    }
    GameObject& Place(glm::vec3 at) {
        GameObject& o = CreateGameObject("Place");
        o.transform().SetPosition(at);
        return o;
    }
    Camera& Eye(glm::vec3 at, glm::vec3 lookAt) {
        GameObject& o = CreateGameObject("Eye");
        Camera& cam = o.AddComponent<Camera>();
        cam.isMain = true;
        Aim(cam, at, lookAt);
        return cam;
    }
    static void Aim(Camera& cam, glm::vec3 at, glm::vec3 lookAt) {
        cam.transform().SetPosition(at);
        cam.transform().SetRotation(glm::quatLookAtLH(glm::normalize(lookAt - at), glm::vec3(0, 1, 0)));
    }
    static bool InView(const Camera& cam, glm::vec3 p) {
        const glm::vec3 v = Camera::WorldToViewport(cam.pose(), Screen::aspect(), p + glm::vec3(0, 1, 0));
        return v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    }
    Runtime rt;
};

TEST_F(CustomerWalkTest, ArrivesWithACompletePathOrNearAPlaceTakenElseGoesHomeAfterAMinute) {
    struct Case {
        const char* what;
        glm::vec3 place;
        bool taken;      // someone already stands on the place
        bool arrives;    // else it gives up and walks home
        float earliest;  // game seconds from the start it may arrive or give up
    };
    const Case cases[] = {
        {"an open place", {0, 0, 6}, false, true, 2.0f},
        // Kept about a metre off by the one standing there: it counts as there after 3 s of no progress.
        {"a place taken", {0, 0, 6}, true, true, 2.0f + CustomerAgent::kStuckSeconds},
        // The path ends outside the walls, 2 m from the place: never there, home after the minute.
        {"a place walled off", {8, 0, 8}, false, false, CustomerAgent::kGiveUpSeconds},
    };
    Yard();
    for (const Case& k : cases) {
        GameObject& place = Place(k.place);
        GameObject* standing = nullptr;
        if (k.taken) {
            standing = &CreateGameObject("Standing");
            standing->transform().SetPosition(k.place);
            standing->AddComponent<NavMeshObstacle>().radius = 0.5f;
        }
        const glm::vec3 start(-6, 0, -6);
        Walker w = Make(start);
        w.walk->Initialize(place.transform());
        float readyAt = -1.0f, leftAt = -1.0f, t = 0.0f;
        for (int i = 0; i < 50 * 75 && readyAt < 0.0f && leftAt < 0.0f; ++i) {
            rt.Step(0.02f);
            t += 0.02f;
            if (w.customer->isReady) readyAt = t;
            if (w.walk->leaving()) leftAt = t;
        }
        if (k.arrives) {
            ASSERT_GT(readyAt, 0.0f) << k.what;
            EXPECT_GE(readyAt, k.earliest) << k.what;
            EXPECT_LT(glm::distance(w.customer->transform().position(), k.place), CustomerAgent::kStuckRadius)
                << k.what;
        } else {
            ASSERT_GT(leftAt, 0.0f) << k.what << ": went home";
            EXPECT_GE(leftAt, k.earliest) << k.what;
            EXPECT_TRUE(w.customer->isAngry) << k.what;
            EXPECT_FALSE(w.customer->isReady) << k.what;
            const float away = glm::distance(w.customer->transform().position(), start);
            rt.RunGameSeconds(5.0, 0.02f);
            EXPECT_LT(glm::distance(w.customer->transform().position(), start), away - 3.0f)
                << k.what << ": walking home";
        }
        DestroyImmediate(w.customer->gameObject());
        DestroyImmediate(place);
        if (standing) DestroyImmediate(*standing);
    }
}

// The removal 20 s after leaving waits while the player watches a customer still on its way.
TEST_F(CustomerWalkTest, RemovalAfterLeavingWaitsUntilOutOfSightOrHome) {
    struct Case {
        const char* what;
        bool watched;
        bool home;  // its way back is short enough to end before the removal
        bool goneAt20;
    };
    const Case cases[] = {
        {"watched on its way", true, false, false},
        {"not watched", false, false, true},
        {"watched but home", true, true, true},
    };
    Yard();
    Camera& eye = Eye({0, 1.6f, -19}, {0, 1, 0});
    for (const Case& k : cases) {
        // A slow walker, so a long way home outlasts the removal delay.
        Walker w = Make({0, 0, 6}, 0.5f);
        w.walk->startingPosition = k.home ? glm::vec3(0, 0, 4) : glm::vec3(-15, 0, -15);
        Ref<GameObject> body(&w.customer->gameObject());
        w.walk->Leave();
        const auto aim = [&] {
            const glm::vec3 p = body->transform().position();
            if (k.watched)
                Aim(eye, p + glm::vec3(0, 1.6f, -4), p);
            else
                Aim(eye, p + glm::vec3(0, 1.6f, -4), p + glm::vec3(0, 1.6f, -8));
        };
        for (int i = 0; i < 50 * 20 + 10; ++i) {
            aim();
            rt.Step(0.02f);
            if (!body) break;
        }
        EXPECT_EQ(!body, k.goneAt20) << k.what;
        if (body) {
            EXPECT_TRUE(InView(eye, body->transform().position())) << k.what;
            Aim(eye, {0, 1.6f, -19}, {0, 1.6f, -30});  // the player turns away
            rt.RunGameSeconds(0.6, 0.02f);
            EXPECT_FALSE(body) << k.what << ": removed once out of sight";
            if (body) DestroyImmediate(*body);
        }
    }
}

}  // namespace
