// The navigation bake and crowd agents on a small yard with a wall across it.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "scenes/Scenes.h"

namespace {

// Builds small yards from box colliders, bakes them into a navigation mesh and steps the runtime
// by hand, sampling positions to see where agents walked. Colliders have to exist before the bake,
// and the agents are added after it. Most checks run in fixed steps of 0.02 seconds, so 50 steps
// are one second of game time. The gameplay test at the end uses a runtime of its own and the real
// scene instead of a yard.
class NavTest : public ::testing::Test {
protected:
    // The position is the box's centre and the size its full extent: the ground, one unit high at
    // y -0.5, has its top at 0, where the agents stand.
    GameObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size) {
        GameObject& o = CreateGameObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    // The ground spans -10 to 10 in x and z. The wall runs from x -10 to 6 and is half a unit
    // thick, which leaves a gap from 6 to 10.
    void Yard() {
        Box("Ground", {0, -0.5f, 0}, {20, 1, 20}).AddComponent<NavMeshWalkable>();
        // A wall across the middle with a way round at its +X end only.
        Box("Wall", {-2, 1, 0}, {16, 2, 0.5f});
        ASSERT_TRUE(NavMesh::Get().Bake(rt.activeScene()));
    }
    NavMeshAgent& Agent(glm::vec3 at) {
        GameObject& o = CreateGameObject("Walker");
        o.transform().SetPosition(at);
        auto& a = o.AddComponent<NavMeshAgent>();
        a.radius = 0.3f;
        a.speed = 3.0f;
        return a;
    }
    Runtime rt;
};

TEST_F(NavTest, AgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
    Yard();
    NavMeshAgent& agent = Agent({-4, 0, -4});
    agent.stoppingDistance = 0.5f;
    const glm::vec3 goal(-4, 0, 4);
    ASSERT_TRUE(agent.SetDestination(goal));
    // Straight through the wall would be 8 units. Round its end at x 6 is more than 10 on each
    // side, over 21 in all, so 12 tells the two apart.
    EXPECT_GT(agent.remainingDistance(), 8.0f + 4.0f) << "the way round, not through";
    float closestToWall = 1e9f;
    bool crossedThroughWall = false;
    glm::vec3 last = agent.transform().position();
    // Twenty seconds at 3 units a second allow up to 60 units, well beyond the length of the
    // detour.
    for (int i = 0; i < 50 * 20; ++i) {
        rt.Step(0.02f);
        const glm::vec3 p = agent.transform().position();
        // A change of sign in z between two steps means the middle line was crossed; left of 5.5
        // that can only be through the wall, which ends at 6.
        if (p.x < 5.5f && (last.z < 0) != (p.z < 0)) crossedThroughWall = true;
        // Samples near the wall's end are left out, because the agent rightly passes z 0 just
        // beyond it.
        if (p.x < 5.8f) closestToWall = std::min(closestToWall, std::abs(p.z));
        last = p;
    }
    EXPECT_FALSE(crossedThroughWall);
    // Half the wall's thickness plus 0.2, a little less than the agent's radius of 0.3 to leave
    // some slack.
    EXPECT_GT(closestToWall, 0.25f + 0.2f) << "kept clear of the wall";
    // Measured in the ground plane, so a small difference in height does not count.
    const float left = glm::distance(glm::vec2(last.x, last.z), glm::vec2(goal.x, goal.z));
    EXPECT_LE(left, agent.stoppingDistance + 0.05f);
    EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f) << "stopped";
}

// The corners a walker steering by hand follows: from the start round the wall's open end to the goal,
// every leg clear of the wall, and as long as the path the crowd would take.
TEST_F(NavTest, PathCornersLeadRoundTheWallFromStartToGoal) {
    Yard();
    const glm::vec3 from(-4, 0, -4), to(-4, 0, 4);
    const std::vector<glm::vec3> corners = NavMesh::Get().PathCorners(from, to);
    ASSERT_GE(corners.size(), 3u) << "a bend round the wall's end";
    EXPECT_LT(glm::distance(glm::vec2(corners.front().x, corners.front().z), glm::vec2(from.x, from.z)),
              0.3f);
    EXPECT_LT(glm::distance(glm::vec2(corners.back().x, corners.back().z), glm::vec2(to.x, to.z)), 0.3f);
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        length += glm::distance(corners[i - 1], corners[i]);
        const bool crosses = (corners[i - 1].z < 0) != (corners[i].z < 0);
        if (crosses) {
            EXPECT_GT(std::min(corners[i - 1].x, corners[i].x), 5.5f) << "leg " << i << " cuts the wall";
        }
    }
    EXPECT_NEAR(length, NavMesh::Get().PathLength(from, to), 1e-3f);
    // Nowhere to start from: no corners.
    EXPECT_TRUE(NavMesh::Get().PathCorners({100, 0, 100}, to).empty());
}

TEST_F(NavTest, StoppedAgentHoldsAndOutsideVelocitySetsThePace) {
    Yard();
    NavMeshAgent& agent = Agent({-4, 0, 4});
    agent.SetDestination({4, 0, 4});
    agent.isStopped = true;
    rt.RunFrames(50, 0.02f);
    EXPECT_NEAR(agent.transform().position().x, -4.0f, 0.05f);
    agent.isStopped = false;
    for (int i = 0; i < 50; ++i) {
        // Given again before each step. One second at 1 unit a second ends at x -3, where the
        // agent's own speed of 3 would have brought it to about -1.
        agent.SetVelocity({1.0f, 0, 0});
        rt.Step(0.02f);
    }
    EXPECT_NEAR(agent.transform().position().x, -3.0f, 0.15f) << "walked at the given 1 unit a second";
    EXPECT_NEAR(agent.steeringTarget().x, 4.0f, 0.1f) << "heading straight for the goal";
}

TEST_F(NavTest, WalkersGoAroundAStandingObstacle) {
    Yard();
    GameObject& standing = CreateGameObject("Customer");
    standing.transform().SetPosition({0, 0, 4});
    // The obstacle stands in the middle of the straight line from start to goal, so a walker that
    // ignored it would pass right through its centre. It is added after the bake, so the mesh was
    // built without it.
    standing.AddComponent<NavMeshObstacle>().radius = 0.4f;
    NavMeshAgent& agent = Agent({-4, 0, 4});
    agent.SetDestination({4, 0, 4});
    float nearest = 1e9f;
    for (int i = 0; i < 50 * 6; ++i) {
        rt.Step(0.02f);
        nearest =
            std::min(nearest, glm::distance(agent.transform().position(), standing.transform().position()));
    }
    // The two radii add up to 0.7; the bound allows 0.1 of overlap.
    EXPECT_GT(nearest, 0.6f) << "avoided";
    EXPECT_NEAR(standing.transform().position().x, 0.0f, 1e-4f) << "the obstacle was not pushed";
    EXPECT_NEAR(agent.transform().position().x, 4.0f, 0.3f);
}

// The player is an obstacle that moves: one that starts off the mesh and steps into a walker's way is
// avoided where it stands now, not where it was placed.
TEST_F(NavTest, WalkersGoAroundAnObstacleThatMovesIntoTheirWay) {
    GameObject& player = CreateGameObject("Player");
    player.transform().SetPosition({30, 0, 30});  // beyond the yard when the mesh is baked
    player.AddComponent<NavMeshObstacle>().radius = 0.4f;
    Yard();
    NavMeshAgent& agent = Agent({-4, 0, 4});
    agent.SetDestination({4, 0, 4});
    rt.RunFrames(10, 0.02f);
    float nearest = 1e9f;
    // The obstacle moves 0.01 a step, half a unit a second, from x 2 to 1, and stands there from
    // step 100 on. It is moved before the step, so the agent has to react to its current place.
    for (int i = 0; i < 50 * 6; ++i) {
        // Walks slowly toward the walker along its line.
        player.transform().SetPosition({2.0f - 0.01f * static_cast<float>(std::min(i, 100)), 0, 4});
        rt.Step(0.02f);
        nearest =
            std::min(nearest, glm::distance(agent.transform().position(), player.transform().position()));
    }
    EXPECT_GT(nearest, 0.6f) << "avoided";
    EXPECT_NEAR(agent.transform().position().x, 4.0f, 0.3f) << "and got there";
}

TEST_F(NavTest, SceneWithoutWalkableGroundHasNoMeshAndAgentsStay) {
    // Has a collider but is not marked walkable, so the bake finds no ground and reports failure.
    Box("Crate", {0, 0, 0}, glm::vec3(1));
    EXPECT_FALSE(NavMesh::Get().Bake(rt.activeScene()));
    NavMeshAgent& agent = Agent({3, 0, 3});
    EXPECT_FALSE(agent.SetDestination({0, 0, 5}));
    rt.RunFrames(20, 0.02f);
    // Compared exactly: an agent without a mesh must not be nudged at all.
    EXPECT_EQ(agent.transform().position(), glm::vec3(3, 0, 3));
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 0.0f);
}

}  // namespace

namespace {

// The gameplay scene's walkable ground is baked when the scene loads, before its first frame, so the
// first customer spawned finds a mesh under it.
TEST(NavGameplayTest, TheGameplaySceneIsBakedBeforeItsFirstFrame) {
    Runtime rt;
    RegisterGameScenes(rt);
    rt.LoadSceneNow("Gameplay");
    // No frame has run yet, so the mesh found below can only come from loading the scene.
    EXPECT_EQ(rt.frameCount, 0);
    NavMesh& nav = rt.Get<NavMesh>();
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_GT(nav.polygonCount(), 10);
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    glm::vec3 onMesh;
    // Looks for the mesh within one unit of the player; the point found is not needed, just
    // whether there is one.
    EXPECT_TRUE(nav.SamplePosition(player->transform().position(), onMesh, 1.0f))
        << "the player starts on walkable ground";
}

}  // namespace
