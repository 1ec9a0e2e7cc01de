#pragma once
// The navigation mesh of the running scene and the crowd that walks on it (Recast and Detour).
// A service of the runtime (Runtime.h):
//   - SceneLoaded: bakes the mesh from the scene's static geometry (Bake below), before the scene's
//     behaviours wake, so agents enabled at creation find it;
//   - AfterUpdate (navigation phase, after Update and routines): plans, steers and moves every
//     agent, and holds every obstacle in place;
//   - SceneUnloading: drops the mesh and the crowd.
//   - PrepareScene (a scene loading in the background, built but not yet shown): reads the scene's
//     triangles at once and hands back the Recast and Detour work, which the runtime runs on its
//     loading thread while frames go on; SceneLoaded then installs that mesh instead of baking.
//     Either way the mesh is made from the same triangles, so a scene loaded in the background walks
//     exactly as one loaded at once.
//
// The bake reads every shown, enabled, solid BoxCollider and MeshCollider that belongs to no rigid
// body: those under a NavMeshWalkable are ground (walkable where flat enough), all others are
// obstacles (they block, and their tops are never walkable, so agents do not cut across counters).
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Runtime.h"

class NavMeshAgent;
class NavMeshObstacle;

struct NavBakeSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 1.8f;
    float agentRadius = 0.3f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
};

class NavMesh : public RuntimeService,
                public RegistryObserver<NavMeshAgent>,
                public RegistryObserver<NavMeshObstacle> {
public:
    explicit NavMesh(Runtime& runtime);
    ~NavMesh() override;

    // The current runtime's.
    static NavMesh& Get();

    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    std::function<void()> PrepareScene(Scene& scene) override;
    void AfterUpdate(float deltaTime) override;

    // Replaces the mesh with one baked from `scene` (agents and obstacles are placed on it again).
    // False, with a log line, when the scene has no walkable ground or Recast fails.
    bool Bake(Scene& scene, const NavBakeSettings& settings = {});
    bool hasMesh() const;
    int polygonCount() const;
    // Nearest point of the mesh within `maxDistance` (horizontal) of `position`.
    bool SamplePosition(const glm::vec3& position, glm::vec3& onMesh, float maxDistance) const;
    // Length of the shortest walkable path between two points on the mesh; negative when none.
    float PathLength(const glm::vec3& from, const glm::vec3& to) const;
    // Whether a walkable path leads from one point all the way to the other (not just near it).
    bool PathComplete(const glm::vec3& from, const glm::vec3& to) const;
    // The corners of the shortest walkable path, `from`'s point on the mesh first and the point
    // nearest `to` that can be reached last; empty when no path starts there. For a walker steering by
    // hand (the autoplay player) along what the crowd would walk.
    std::vector<glm::vec3> PathCorners(const glm::vec3& from, const glm::vec3& to) const;

    // Agents and obstacles join the crowd as they join their runtime lists (Registry.h).
    void Joined(NavMeshAgent& a) override;
    void Left(NavMeshAgent& a) override;
    void Joined(NavMeshObstacle& o) override;
    void Left(NavMeshObstacle& o) override;
    const std::vector<NavMeshAgent*>& agents() const;
    const std::vector<NavMeshObstacle*>& obstacles() const;
    bool SetDestination(NavMeshAgent& a, const glm::vec3& target);
    bool Warp(NavMeshAgent& a, const glm::vec3& position);
    void Velocity(NavMeshAgent& a, const glm::vec3& v);
    void ResetPath(NavMeshAgent& a);

private:
    struct Detour;
    struct Soup;
    struct Prepared;
    // Reads the bake's triangles from the scene; false when there is no walkable ground.
    static bool Collect(Scene& scene, Prepared& out);
    // Recast and Detour on the triangles alone: safe on any thread.
    static void Build(Prepared& job);
    static bool BuildDetour(const Soup& soup, const NavBakeSettings& s, Detour& out, const char*& failedStep);
    // Replaces the mesh with the job's (or none, logging a failed build); places agents and obstacles.
    bool Install(Prepared& job);
    void Place(NavMeshAgent& a);
    void Place(NavMeshObstacle& o);
    void Unplace(int& crowdIndex);
    void UpdateRemaining(NavMeshAgent& a);
    void Clear();
    // Length of the path (negative when none); `complete` says whether it reaches the target's polygon.
    float FindPath(const glm::vec3& from, const glm::vec3& to, bool& complete,
                   std::vector<glm::vec3>* corners = nullptr) const;

    Runtime& runtime_;
    std::unique_ptr<Detour> dt_;
    std::shared_ptr<Prepared> prepared_;  // for the scene PrepareScene was last given
};
