/*
 * Turns scene colliders into a Detour navigation mesh, answers path queries on it and steps the
 * crowd that walks it. Collect reads triangles into a Prepared job, Build runs Recast and Detour
 * on that job alone, and Install swaps the result in and places agents and obstacles again; Bake
 * runs all three at once, while PrepareScene leaves Build to another thread. The components hold a
 * crowd index, which is -1 while they are not in the crowd. AfterUpdate pushes component state
 * into the crowd, steps it once, then copies positions and velocities back to the transforms.
 */
#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"

namespace {

// Slots are shared by agents and obstacles. When they run out, addAgent returns -1 and the
// component simply stays out of the crowd.
constexpr int kMaxAgents = 128;
// The crowd is initialised with this as its largest radius, so ParamsFor clamps bigger components
// to it.
constexpr float kMaxAgentRadius = 1.0f;
// Sizes the stack buffers for polygons and corners. A path that needs more polygons is cut short,
// and FindPath then reports it as not complete.
constexpr int kMaxPathPolys = 256;
// The one bit that makes a polygon usable. BuildDetour writes it on polygons, and both the query
// filter and crowd filter 0 must include it, or searches find nothing.
constexpr unsigned short kWalkFlag = 1;
// Half extents of the search box: 2 m to each side and 4 m up and down, so a point well above or
// below the surface still finds it.
const float kSearchExtents[3] = {2.0f, 4.0f, 2.0f};

// Detour objects come from its own allocator, so they have to go back through the matching free
// function rather than delete.
struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// The walk starts at the object itself and climbs to the root, so one marker on a parent makes the
// colliders of its whole subtree ground.
bool UnderWalkable(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<NavMeshWalkable>()) return true;
    return false;
}

// Colliders attached to a body can move after the bake, and the baked mesh would keep blocking
// where they used to be.
bool BelongsToBody(const Collider& c) {
    return c.attachedRigidbody() != nullptr;
}

}  // namespace

// The triangles of the bake, in world space.
struct NavMesh::Soup {
    // Three floats per vertex here and three indices per triangle below; walkable has one entry
    // per triangle, so its size is tris.size() / 3.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> walkable;  // per triangle: may be walked on

    void Add(const Mesh& mesh, const Transform& t, const glm::vec3& offset, bool ground) {
        // Indices of each mesh count from zero, so they are shifted by the vertices already
        // stored. After a first mesh of 24 vertices (72 floats) the next base is 24.
        const int base = static_cast<int>(verts.size() / 3);
        for (const glm::vec3& p : mesh.positions) {
            // The offset is added before the transform, so a collider's centre is rotated and
            // scaled along with its object.
            const glm::vec3 w = t.TransformPoint(p + offset);
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        // Testing i + 2 drops an incomplete last triangle and copes with an empty index list,
        // where subtracting from the unsigned size would wrap around.
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            // Our meshes wind counter-clockwise about the outward normal; Recast's up-facing test uses
            // the same cross product, so the winding goes through unchanged.
            tris.insert(tris.end(), {base + static_cast<int>(mesh.indices[i]),
                                     base + static_cast<int>(mesh.indices[i + 1]),
                                     base + static_cast<int>(mesh.indices[i + 2])});
            walkable.push_back(ground ? 1 : 0);
        }
    }
};

// The query and the crowd keep raw pointers to the mesh. Members are destroyed in reverse order,
// so the mesh has to stay declared first to outlive both.
struct NavMesh::Detour {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
};

// A bake in three steps: the triangles are read from the scene (main thread), Recast and Detour build
// the mesh from them alone (any thread), and the mesh is installed (main thread).
struct NavMesh::Prepared {
    // After Collect this serves only as an identity to match against the scene being loaded or
    // unloaded; the name is copied so that Install can log without touching the scene.
    const Scene* scene = nullptr;
    std::string sceneName;
    NavBakeSettings settings;
    Soup soup;
    bool anyGround = false;
    Detour result;
    bool built = false;
    // Points at a string literal from BuildDetour. It stays null when the build succeeded or was
    // never run.
    const char* failedStep = nullptr;
};

NavMesh::NavMesh(Runtime& runtime) : runtime_(runtime), dt_(std::make_unique<Detour>()) {
    runtime_.registry<NavMeshAgent>().SetObserver(this);
    runtime_.registry<NavMeshObstacle>().SetObserver(this);
}

// Observers are removed first, then components still on the lists lose their pointer and index, so
// a later call on them does not reach a destroyed service.
NavMesh::~NavMesh() {
    runtime_.registry<NavMeshAgent>().SetObserver(nullptr);
    runtime_.registry<NavMeshObstacle>().SetObserver(nullptr);
    for (NavMeshAgent* a : agents())
        a->mesh_ = nullptr, a->crowdIndex_ = -1;
    for (NavMeshObstacle* o : obstacles())
        o->mesh_ = nullptr, o->crowdIndex_ = -1;
}

const std::vector<NavMeshAgent*>& NavMesh::agents() const {
    return runtime_.registry<NavMeshAgent>().all();
}

const std::vector<NavMeshObstacle*>& NavMesh::obstacles() const {
    return runtime_.registry<NavMeshObstacle>().all();
}

NavMesh& NavMesh::Get() {
    return Runtime::Current().Get<NavMesh>();
}

bool NavMesh::hasMesh() const {
    return dt_->mesh != nullptr;
}

// Tile slots without a header hold no data and are skipped.
int NavMesh::polygonCount() const {
    if (!dt_->mesh) return 0;
    int n = 0;
    const dtNavMesh& m = *dt_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m.getTile(i); tile && tile->header) n += tile->header->polyCount;
    return n;
}

void NavMesh::SceneLoaded(Scene& scene) {
    // A job prepared for another scene is left alone, and this scene is baked here instead.
    // Install reads the job without a lock, so the build must have finished by the time this is
    // called.
    if (prepared_ && prepared_->scene == &scene) {
        const std::shared_ptr<Prepared> job = std::move(prepared_);
        Install(*job);
        return;
    }
    Bake(scene);
}

void NavMesh::SceneUnloading(Scene& scene) {
    // Only the waiting job is dropped: the mesh in use belongs to the scene still being shown and
    // must survive. A worker still building keeps the job alive through its own pointer.
    if (prepared_ && prepared_->scene == &scene) {
        prepared_.reset();  // prepared for a load that never came
        return;
    }
    Clear();
}

void NavMesh::Clear() {
    // Indices are reset without removeAgent because the whole crowd goes away. Destinations are
    // kept, so Install can send the agents on their way again.
    for (NavMeshAgent* a : agents())
        a->crowdIndex_ = -1;
    for (NavMeshObstacle* o : obstacles())
        o->crowdIndex_ = -1;
    // The crowd and the query go before the mesh they point into.
    dt_->crowd.reset();
    dt_->query.reset();
    dt_->mesh.reset();
}

// ---------------------------------------------------------------- bake

bool NavMesh::Collect(Scene& scene, Prepared& out) {
    out.scene = &scene;
    out.sceneName = scene.name();
    Soup& soup = out.soup;
    // One box mesh serves all box colliders: each takes a copy, stretches it per axis by its size
    // and lets Soup::Add apply centre and transform.
    const auto box = Mesh::Box(glm::vec3(1.0f));
    for (auto& object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        const bool ground = UnderWalkable(*object);
        for (auto& comp : object->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            // Triggers do not block anything physically, so they must not carve holes in the mesh
            // either.
            if (!c || !c->enabled() || c->isTrigger || BelongsToBody(*c)) continue;
            if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                Mesh scaled = *box;
                for (glm::vec3& p : scaled.positions)
                    p *= b->size.value();
                soup.Add(scaled, object->transform(), b->center, ground);
                out.anyGround |= ground;
            } else if (auto* m = dynamic_cast<MeshCollider*>(c); m && m->sharedMesh) {
                soup.Add(*m->sharedMesh, object->transform(), glm::vec3(0.0f), ground);
                out.anyGround |= ground;
            }
        }
    }
    // Obstacles alone are not worth a build, as nothing could be walked on; the false result makes
    // both callers skip Build.
    return out.anyGround && !out.soup.tris.empty();
}

void NavMesh::Build(Prepared& job) {
    // Touches nothing but the job, which is what lets the loading thread run it while frames go
    // on.
    job.built = BuildDetour(job.soup, job.settings, job.result, job.failedStep);
}

bool NavMesh::Install(Prepared& job) {
    // The old mesh goes even when the new build failed, since it describes another scene or an
    // outdated state of this one.
    Clear();
    if (!job.built) {
        // A job whose Collect found no ground was never built and has no failed step, so it ends
        // with no mesh and no log line.
        if (job.failedStep)
            Debug::LogError(std::string("Navigation bake failed: ") + job.failedStep + " (scene " +
                            job.sceneName + ")");
        return false;
    }
    dt_->filter.setIncludeFlags(kWalkFlag);
    dt_->filter.setExcludeFlags(0);
    dt_->mesh = std::move(job.result.mesh);
    dt_->query = std::move(job.result.query);
    dt_->crowd = std::move(job.result.crowd);
    // The crowd is new and empty, so each listed agent needs a new slot, and its remembered
    // destination must be looked up again because polygon references belong to the old mesh.
    for (NavMeshAgent* a : agents()) {
        Place(*a);
        if (a->hasDestination_) SetDestination(*a, a->destination_);
    }
    for (NavMeshObstacle* o : obstacles())
        Place(*o);
    return true;
}

bool NavMesh::Bake(Scene& scene, const NavBakeSettings& s) {
    Prepared job;
    job.settings = s;
    // Install runs in either case, so a scene without ground still clears the previous mesh.
    if (Collect(scene, job)) Build(job);
    return Install(job);
}

std::function<void()> NavMesh::PrepareScene(Scene& scene) {
    auto job = std::make_shared<Prepared>();
    // Set before Collect on purpose: if there is no ground, SceneLoaded still finds the job and
    // installs "no mesh" without reading the scene a second time. A later call replaces the
    // pointer.
    prepared_ = job;
    // With nothing to walk on there is nothing to build: the scene loads with no mesh, as a bake leaves it.
    if (!Collect(scene, *job)) return {};
    // The job holds its own data, so it may outlive this service's interest in it.
    return [job] { Build(*job); };
}

// Runs the Recast stages in their required order, each feeding the next, then packs the polygons
// for Detour. On failure it names the step and leaves out untouched, since the results are moved
// there only at the end.
bool NavMesh::BuildDetour(const Soup& soup, const NavBakeSettings& s, Detour& out, const char*& failedStep) {
    const int nverts = static_cast<int>(soup.verts.size() / 3);
    const int ntris = static_cast<int>(soup.tris.size() / 3);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants whole cells, rounded to the strict side: height and radius up, climb down. With
    // the defaults, 1.8 / 0.1 gives 18 cells of headroom, 0.4 / 0.1 gives 4 of climb, and 0.3 /
    // 0.2 = 1.5 becomes 2 cells of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells. With 0.2 m cells, isolated patches under 64 cells (2.56 square
    // metres) are dropped, and regions under 400 cells (16 square metres) are merged into
    // neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // The bake covers the walkable ground only (plus a margin): obstacles reaching beyond it, such as
    // the wide grass around the station, must not blow up the heightfield.
    (void)nverts;
    bool first = true;
    for (int i = 0; i < ntris; ++i) {
        if (!soup.walkable[static_cast<std::size_t>(i)]) continue;
        for (int k = 0; k < 3; ++k) {
            const float* v =
                &soup.verts[static_cast<std::size_t>(soup.tris[static_cast<std::size_t>(i * 3 + k)]) * 3];
            // The first ground vertex starts both corners; growing from the zeroed config would
            // always pull the world origin into the bounds.
            if (first) {
                rcVcopy(cfg.bmin, v);
                rcVcopy(cfg.bmax, v);
                first = false;
            } else {
                rcVmin(cfg.bmin, v);
                rcVmax(cfg.bmax, v);
            }
        }
    }
    // Leaves room around the ground for the erosion by the agent radius and for obstacles at its
    // rim: 2 * 0.3 + 0.2 = 0.8 m with the defaults.
    const float margin = 2.0f * s.agentRadius + cfg.cs;
    cfg.bmin[0] -= margin;
    cfg.bmin[2] -= margin;
    cfg.bmax[0] += margin;
    cfg.bmax[2] += margin;
    cfg.bmin[1] -= s.agentMaxClimb;
    // Geometry is clipped to these bounds, so the top must lie an agent's height above the highest
    // ground for low ceilings and counters there to count.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    auto fail = [&](const char* step) {
        failedStep = step;
        return false;
    };

    // Null-area triangles are still rasterized below. That is how obstacles block: they take up
    // space without offering a surface.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    {
        // Walkable triangles that face up steeply enough get the walkable area; obstacles stay null.
        std::vector<int> groundTris;
        // Maps the picked triangles back to their place in the soup. If triangles 0 and 3 are
        // ground this holds {0, 3}, and the second result lands in areas[3].
        std::vector<int> groundIndex;
        for (int i = 0; i < ntris; ++i)
            if (soup.walkable[static_cast<std::size_t>(i)]) {
                groundTris.insert(groundTris.end(), soup.tris.begin() + i * 3, soup.tris.begin() + i * 3 + 3);
                groundIndex.push_back(i);
            }
        std::vector<unsigned char> groundAreas(groundIndex.size(), RC_NULL_AREA);
        // Sees ground triangles only; given the whole soup, it would mark every flat obstacle top
        // as walkable too. The vertex array is shared, so the indices need no change.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, groundTris.data(),
                                static_cast<int>(groundIndex.size()), groundAreas.data());
        for (std::size_t k = 0; k < groundIndex.size(); ++k)
            areas[static_cast<std::size_t>(groundIndex[k])] = groundAreas[k];
    }

    // Owns the intermediate Recast objects, so every early return frees what was allocated so far.
    // Members not reached yet are null, which the free functions accept.
    struct Work {
        rcHeightfield* solid = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Work() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } w;
    w.solid = rcAllocHeightfield();
    if (!w.solid ||
        !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris,
                              *w.solid, cfg.walkableClimb))
        return fail("rasterize");
    // Has to come before the other two filters, which may take back what it allows. It makes a
    // blocked span walkable when its top is within the climb of the walkable span below it, so
    // with the defaults agents step over things up to 0.4 m high.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
    w.chf = rcAllocCompactHeightfield();
    if (!w.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.chf))
        return fail("compact heightfield");
    // Shrinks the walkable area by the agent radius, so the mesh describes where an agent's centre
    // may be and a path along its edge still clears the wall.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.chf)) return fail("erode");
    // Monotone partitioning: no distance field; it keeps a station-sized bake well inside its budget
    // (watershed regions took half as long again), and the crowd's path optimisation smooths the
    // longer polygons it makes.
    if (!rcBuildRegionsMonotone(&ctx, *w.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");
    w.cset = rcAllocContourSet();
    if (!w.cset || !rcBuildContours(&ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset))
        return fail("contours");
    w.pmesh = rcAllocPolyMesh();
    if (!w.pmesh || !rcBuildPolyMesh(&ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh)) return fail("polygons");
    w.dmesh = rcAllocPolyMeshDetail();
    if (!w.dmesh || !rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *w.dmesh))
        return fail("detail mesh");
    // The ground may be too steep, too narrow or too cluttered to leave anything; this gives that
    // case its own message.
    if (w.pmesh->npolys == 0) return fail("no walkable polygons");
    // Recast leaves the flags at zero, and the filters reject a polygon that shares no bit with
    // their include flags.
    for (int i = 0; i < w.pmesh->npolys; ++i)
        w.pmesh->flags[i] = w.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = w.pmesh->verts;
    params.vertCount = w.pmesh->nverts;
    params.polys = w.pmesh->polys;
    params.polyAreas = w.pmesh->areas;
    params.polyFlags = w.pmesh->flags;
    params.polyCount = w.pmesh->npolys;
    params.nvp = w.pmesh->nvp;
    params.detailMeshes = w.dmesh->meshes;
    params.detailVerts = w.dmesh->verts;
    params.detailVertsCount = w.dmesh->nverts;
    params.detailTris = w.dmesh->tris;
    params.detailTriCount = w.dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, w.pmesh->bmin);
    rcVcopy(params.bmax, w.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree speeds up the box searches behind findNearestPoly, which nearly all queries here
    // start with.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Copies everything into one block of its own, so the Recast objects in w may be freed on
    // return.
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("detour data");
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    // On success the flag hands the block to the mesh, which frees it later. On failure the mesh
    // has not taken it, so it is freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("detour mesh");
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    // The node pool limits how far a search can spread; when it runs out, findPath returns a
    // partial path instead of failing.
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048))) return fail("detour query");
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(kMaxAgents, kMaxAgentRadius, mesh.get())) return fail("crowd");
    // ParamsFor gives each crowd member filter type 0, so this is the filter they all walk by.
    crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    out.mesh = std::move(mesh);
    out.query = std::move(query);
    out.crowd = std::move(crowd);
    return true;
}

// ---------------------------------------------------------------- queries

bool NavMesh::SamplePosition(const glm::vec3& position, glm::vec3& onMesh, float maxDistance) const {
    if (!dt_->query) return false;
    // The search is a box, not a circle, and its vertical reach is at least 4 m: a maxDistance of
    // 2 gives half extents 2, 4, 2, while 6 gives 6 in all three.
    const float ext[3] = {maxDistance, std::max(maxDistance, kSearchExtents[1]), maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(dt_->query->findNearestPoly(&position.x, ext, &dt_->filter, &ref, nearest)) || !ref)
        return false;
    onMesh = glm::vec3(nearest[0], nearest[1], nearest[2]);
    return true;
}

float NavMesh::PathLength(const glm::vec3& from, const glm::vec3& to) const {
    bool complete = false;
    // A partial path has a length as well, so a result of zero or more does not prove that the
    // target can be reached; PathComplete answers that.
    return FindPath(from, to, complete);
}

bool NavMesh::PathComplete(const glm::vec3& from, const glm::vec3& to) const {
    bool complete = false;
    return FindPath(from, to, complete) >= 0.0f && complete;
}

std::vector<glm::vec3> NavMesh::PathCorners(const glm::vec3& from, const glm::vec3& to) const {
    std::vector<glm::vec3> corners;
    bool complete = false;
    FindPath(from, to, complete, &corners);
    return corners;
}

// Snaps both ends to the mesh, finds the corridor of polygons between them, then pulls a straight
// line through it to get the corners. The length is the sum of the legs: corners (0,0,0), (3,0,0),
// (3,0,4) give 3 + 4 = 7.
float NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, bool& complete,
                        std::vector<glm::vec3>* corners) const {
    complete = false;
    if (!dt_->query) return -1.0f;
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    // The references start at zero and stay so when nothing is near, so the test below covers a
    // failed search too.
    dt_->query->findNearestPoly(&from.x, kSearchExtents, &dt_->filter, &a, pa);
    dt_->query->findNearestPoly(&to.x, kSearchExtents, &dt_->filter, &b, pb);
    if (!a || !b) return -1.0f;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus status = dt_->query->findPath(a, b, pa, pb, &dt_->filter, path, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || !count) return -1.0f;
    // A partial path ends on the polygon nearest the target that can be reached, not on the target's.
    complete = !dtStatusDetail(status, DT_PARTIAL_RESULT) && path[count - 1] == b;
    float straight[kMaxPathPolys * 3];
    int n = 0;
    dt_->query->findStraightPath(pa, pb, path, count, straight, nullptr, nullptr, &n, kMaxPathPolys);
    float length = 0.0f;
    for (int i = 1; i < n; ++i)
        length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    if (corners)
        for (int i = 0; i < n; ++i)
            corners->emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return length;
}

// ---------------------------------------------------------------- agents and obstacles

void NavMesh::Joined(NavMeshAgent& a) {
    a.mesh_ = this;
    Place(a);
    if (a.hasDestination_) SetDestination(a, a.destination_);
}

// The destination is not cleared, so an agent that joins again later resumes its walk through
// Joined.
void NavMesh::Left(NavMeshAgent& a) {
    Unplace(a.crowdIndex_);
    a.mesh_ = nullptr;
    a.hasPath_ = false;
    a.velocity_ = glm::vec3(0.0f);
}

void NavMesh::Joined(NavMeshObstacle& o) {
    o.mesh_ = this;
    Place(o);
}

void NavMesh::Left(NavMeshObstacle& o) {
    Unplace(o.crowdIndex_);
    o.mesh_ = nullptr;
}

// Works for components that were never placed as well, and the reset index keeps a slot from being
// removed twice after another component has taken it.
void NavMesh::Unplace(int& crowdIndex) {
    if (crowdIndex >= 0 && dt_->crowd) dt_->crowd->removeAgent(crowdIndex);
    crowdIndex = -1;
}

namespace {
dtCrowdAgentParams ParamsFor(float radius, float height, float speed, float acceleration, bool walker) {
    dtCrowdAgentParams p{};
    // The ranges below follow the clamped radius: 0.3 m gives a query range of 3.6 m and an
    // optimisation range of 9 m.
    p.radius = std::min(radius, kMaxAgentRadius);
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // Separation reaches as far as the collision query (12 radii, about 4 m): at full weight it holds a
    // walker about 2 m off anyone standing by its goal, so it is kept light; avoidance does the rest.
    p.separationWeight = walker ? 0.5f : 0.0f;
    p.updateFlags = walker ? (DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                              DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION)
                           : 0;
    p.obstacleAvoidanceType = 3;
    p.queryFilterType = 0;
    return p;
}
}  // namespace

void NavMesh::Place(NavMeshAgent& a) {
    // Gives up the old slot first, so placing again never leaves a second body in the crowd. If
    // the crowd is missing, full or the mesh too far away, the index stays -1.
    Unplace(a.crowdIndex_);
    if (!dt_->crowd) return;
    glm::vec3 p;
    if (!SamplePosition(a.transform().position(), p, kSearchExtents[0])) return;
    const dtCrowdAgentParams params = ParamsFor(a.radius, a.height, a.speed, a.acceleration, true);
    a.crowdIndex_ = dt_->crowd->addAgent(&p.x, &params);
    // Records where the transform is, not the snapped point; otherwise AfterUpdate would take the
    // difference for a move by game code and place the agent again.
    a.writtenPosition_ = a.transform().position();
    // The new slot knows no target, so the destination has to be sent again.
    a.destinationSent_ = false;
}

void NavMesh::Place(NavMeshObstacle& o) {
    Unplace(o.crowdIndex_);
    if (!dt_->crowd) return;
    glm::vec3 p;
    if (!SamplePosition(o.transform().position(), p, kSearchExtents[0])) return;
    const dtCrowdAgentParams params = ParamsFor(o.radius, o.height, 0.0f, 0.0f, false);
    o.crowdIndex_ = dt_->crowd->addAgent(&p.x, &params);
}

bool NavMesh::SetDestination(NavMeshAgent& a, const glm::vec3& target) {
    // Stored before anything can fail: a target given while the agent is out of the crowd is used
    // once it is placed.
    a.destination_ = target;
    a.hasDestination_ = true;
    a.destinationSent_ = false;
    if (a.crowdIndex_ < 0 || !dt_->query) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    dt_->query->findNearestPoly(&target.x, kSearchExtents, &dt_->filter, &ref, nearest);
    // destinationSent_ is still false here, so AfterUpdate tries again on later steps while the
    // agent is not held.
    if (!ref) return false;
    a.destination_ = glm::vec3(nearest[0], nearest[1], nearest[2]);
    // A stopped agent only remembers its target; AfterUpdate sends it once the agent is released.
    if (!a.isStopped) dt_->crowd->requestMoveTarget(a.crowdIndex_, ref, nearest);
    a.destinationSent_ = true;
    a.hasPath_ = true;
    // Known at once, so an arrival test in the same frame does not see a path of length zero.
    bool complete = false;
    const float length = FindPath(a.transform().position(), a.destination_, complete);
    a.remaining_ = length >= 0.0f ? length : glm::distance(a.transform().position(), a.destination_);
    a.pathComplete_ = complete;
    a.steeringTarget_ = a.destination_;
    // The agent walks as far as it can either way; the answer says whether it can get there.
    return complete;
}

bool NavMesh::Warp(NavMeshAgent& a, const glm::vec3& position) {
    glm::vec3 p;
    // Nothing has changed yet when this fails, so the agent stays where it was with its path
    // intact.
    if (!SamplePosition(position, p, kSearchExtents[0])) return false;
    a.transform().SetPosition(p);
    Place(a);
    if (a.hasDestination_) SetDestination(a, a.destination_);
    return true;
}

void NavMesh::Velocity(NavMeshAgent& a, const glm::vec3& v) {
    // Only noted here; the next AfterUpdate applies it for one step and clears the flag.
    a.velocityOverride_ = true;
    a.overrideVelocity_ = v;
}

void NavMesh::ResetPath(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && dt_->crowd) dt_->crowd->resetMoveTarget(a.crowdIndex_);
}

// Measures along the corridor the crowd is really following, from the agent to the corridor's own
// target. After a partial path that target is the reachable end, so the distance can still fall to
// zero. Callers must have checked the crowd and the index.
void NavMesh::UpdateRemaining(NavMeshAgent& a) {
    const dtCrowdAgent* ag = dt_->crowd->getAgent(a.crowdIndex_);
    if (!ag || !ag->active || !a.hasPath_) {
        a.remaining_ = 0.0f;
        return;
    }
    const dtPolyRef* path = ag->corridor.getPath();
    const int count = ag->corridor.getPathCount();
    float straight[kMaxPathPolys * 3];
    int n = 0;
    dt_->query->findStraightPath(ag->npos, ag->corridor.getTarget(), path, count, straight, nullptr, nullptr,
                                 &n, kMaxPathPolys);
    float length = 0.0f;
    for (int i = 1; i < n; ++i)
        length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    // Without a single corner the straight distance stands in, as a zero would look like an
    // arrival.
    a.remaining_ =
        n > 0 ? length : glm::distance(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]), a.destination_);
    a.steeringTarget_ = ag->ncorners > 0
                            ? glm::vec3(ag->cornerVerts[0], ag->cornerVerts[1], ag->cornerVerts[2])
                            : a.destination_;
}

void NavMesh::AfterUpdate(float dt) {
    // With no time passed nothing moves, and a pending velocity override waits for the next step.
    if (!dt_->crowd || dt <= 0.0f) return;
    dtCrowd& crowd = *dt_->crowd;
    for (NavMeshAgent* a : agents()) {
        // Unlike obstacles, an agent outside the crowd is not retried here; Warp, a new mesh or
        // joining again places it.
        if (a->crowdIndex_ < 0) continue;
        // Moved by game code since the last step: start again from there.
        if (glm::distance(a->transform().position(), a->writtenPosition_) > 0.01f) {
            Place(*a);
            if (a->hasDestination_) SetDestination(*a, a->destination_);
            if (a->crowdIndex_ < 0) continue;
        }
        // An override raises or lowers the speed limit to match itself, so the crowd does not cut
        // it down: (3, 0, 4) allows 5 for this step even if speed is 2. The next step restores the
        // agent's own speed.
        float maxSpeed = a->speed;
        if (a->velocityOverride_)
            maxSpeed = glm::length(glm::vec2(a->overrideVelocity_.x, a->overrideVelocity_.z));
        dtCrowdAgentParams params = ParamsFor(a->radius, a->height, maxSpeed, a->acceleration, true);
        crowd.updateAgentParameters(a->crowdIndex_, &params);
        if (a->velocityOverride_) {
            dtCrowdAgent* ag = crowd.getEditableAgent(a->crowdIndex_);
            dtVset(ag->vel, a->overrideVelocity_.x, a->overrideVelocity_.y, a->overrideVelocity_.z);
            a->velocityOverride_ = false;
        }
        // Uses the distance left by the last step or by SetDestination, which is why that one
        // computes it at once.
        const bool arrived = a->hasPath_ && a->remaining_ <= a->stoppingDistance;
        const bool hold = a->isStopped || arrived;
        // Acts only on the change to holding. The zero velocity request replaces the move target,
        // and clearing vel stops the agent at once instead of letting it brake.
        if (hold && !a->wasStopped_) {
            const float zero[3] = {0, 0, 0};
            crowd.requestMoveVelocity(a->crowdIndex_, zero);
            dtVset(crowd.getEditableAgent(a->crowdIndex_)->vel, 0, 0, 0);
        } else if (!hold && (a->wasStopped_ || !a->destinationSent_) && a->hasDestination_) {
            SetDestination(*a, a->destination_);
        }
        a->wasStopped_ = hold;
    }
    for (NavMeshObstacle* o : obstacles()) {
        const glm::vec3 p = o->transform().position();
        // A moving obstacle (the player) that was off the mesh, or was carried farther than the crowd
        // follows along the surface in one step (over an edge, a warp), is placed again where it is.
        if (o->crowdIndex_ < 0) {
            // Limits the mesh searches for an obstacle that is off the mesh: it must move 0.25 m
            // from the last attempt before the next one.
            if (glm::distance(p, o->triedAt_) < 0.25f) continue;
            o->triedAt_ = p;
            Place(*o);
            if (o->crowdIndex_ < 0) continue;
        }
        dtCrowdAgent* ag = crowd.getEditableAgent(o->crowdIndex_);
        if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(ag->npos[0], ag->npos[2])) > 0.5f) {
            o->triedAt_ = p;
            Place(*o);
            if (o->crowdIndex_ < 0) continue;
            ag = crowd.getEditableAgent(o->crowdIndex_);
        }
        // Puts the obstacle at its real place before the step, so agents avoid where it is now.
        // The height stays the crowd's, which lies on the mesh.
        dtVset(ag->npos, p.x, ag->npos[1], p.z);
        dtVset(ag->vel, 0, 0, 0);
    }
    crowd.update(dt, nullptr);
    for (NavMeshAgent* a : agents()) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a->crowdIndex_);
        const glm::vec3 p(ag->npos[0], ag->npos[1], ag->npos[2]);
        a->velocity_ = glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
        Transform& t = a->transform();
        if (a->updatePosition) t.SetPosition(p);
        // Only the horizontal direction counts, so agents stay upright on slopes; below 0.05 there
        // is no usable heading and normalizing could divide by zero.
        const glm::vec3 flat(a->velocity_.x, 0.0f, a->velocity_.z);
        if (a->updateRotation && glm::length(flat) > 0.05f) {
            const glm::quat want = Transform::LookRotation(glm::normalize(flat));
            const glm::quat have = t.rotation();
            const float angle = glm::degrees(glm::angle(glm::inverse(have) * want));
            const float turn = a->angularSpeed * dt;
            // Turns by at most angularSpeed * dt degrees. With 24 degrees to go and 2.4 allowed,
            // the slerp factor is 0.1; an angle of zero takes the first branch and avoids the
            // division.
            t.SetRotation(angle <= turn ? want : glm::slerp(have, want, turn / angle));
        }
        // Read back from the transform, so that with updatePosition off the next step still
        // compares against what the transform holds.
        a->writtenPosition_ = t.position();
        // While held, the distance stays frozen at the value that stopped the agent, so a nudge
        // from a neighbour does not set it walking again.
        if (!a->wasStopped_) UpdateRemaining(*a);
    }
    for (NavMeshObstacle* o : obstacles()) {
        if (o->crowdIndex_ < 0) continue;
        // The step's collision handling may have pushed the obstacle's body aside; it is put back
        // because the transform, not the crowd, decides where an obstacle stands.
        dtCrowdAgent* ag = crowd.getEditableAgent(o->crowdIndex_);
        const glm::vec3 p = o->transform().position();
        dtVset(ag->npos, p.x, ag->npos[1], p.z);
        dtVset(ag->vel, 0, 0, 0);
    }
}

// ---------------------------------------------------------------- the components

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() {
    Leave();
}
void NavMeshAgent::OnEnable() {
    Join();
}
void NavMeshAgent::OnDisable() {
    Leave();
}
bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    // Without a service the target is only stored; NavMesh::Joined sends it when the agent joins.
    if (!mesh_) {
        destination_ = target;
        hasDestination_ = true;
        return false;
    }
    return mesh_->SetDestination(*this, target);
}
void NavMeshAgent::ResetPath() {
    // Cleared before the crowd is told, as AfterUpdate would otherwise send the old destination
    // again.
    hasDestination_ = false;
    hasPath_ = false;
    remaining_ = 0.0f;
    if (mesh_) mesh_->ResetPath(*this);
}
void NavMeshAgent::SetVelocity(const glm::vec3& v) {
    // Visible to readers at once; the next step overwrites it with the velocity the crowd arrived
    // at.
    velocity_ = v;
    if (mesh_) mesh_->Velocity(*this, v);
}
bool NavMeshAgent::Warp(const glm::vec3& position) {
    return mesh_ && mesh_->Warp(*this, position);
}

NavMeshObstacle::NavMeshObstacle() = default;
NavMeshObstacle::~NavMeshObstacle() {
    Leave();
}
void NavMeshObstacle::OnEnable() {
    Join();
}
void NavMeshObstacle::OnDisable() {
    Leave();
}
