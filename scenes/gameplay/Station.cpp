// The station's static world, as the player finds it: a two-lane road along the south, the forecourt
// path that leaves it, runs past the pump under the canopy and rejoins it; the bay beside the pump;
// the shop's shell to the north-east (its interior, doorway and door sign are Shop.cpp's); the places
// things spawn at, the paths cars drive, and the player's start with the first-person camera (the
// station bin and the solar panels come with their chores). Behaviours come with their parts; here
// everything is placed and named.
//
// Units are metres; +X east, +Z north, +Y up. The road runs along X at z = -16 (eastbound lane at
// z = -14.25, westbound at z = -17.75); the shop's front wall stands at z = 0.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/GameTables.h"
#include "platform/camera/CameraBrain.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/gameplay/Colours.h"
#include "scenes/gameplay/GameplayContext.h"
#include "scenes/gameplay/StationBuilder.h"
#include "scenes/gameplay/StationLayout.h"

namespace {

// A clean toy-town palette: soft primaries on warm greys.

constexpr float kRoadZ = -16.0f;
constexpr float kLaneEast = -14.25f;
constexpr float kLaneWest = -17.75f;
constexpr float kRoadHalfWidth = 4.0f;
constexpr float kRoadLength = 240.0f;
constexpr float kBayZ = -5.0f;
constexpr float kPumpX = -6.0f;
constexpr float kIslandZ = -2.7f;
using station::kDoorHeight;
using station::kDoorWidth;
using station::kDoorX;
using station::kShopHeight;
using station::kShopMaxX;
using station::kShopMaxZ;
using station::kShopMinX;
constexpr glm::vec3 kPlayerStart{-17.5f, 0.0f, -11.0f};
constexpr float kPlayerYaw = 42.0f;
constexpr float kEyeHeight = 1.6f;

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// Flat surfaces lying on the ground cast no shadow worth drawing.
GameObject& FlatOnGround(GameObject& o) {
    if (auto* r = o.GetComponent<MeshRenderer>()) r->castShadows = false;
    return o;
}

// A flat strip lying on the ground from a to b (x, z), `width` wide, its top `lift` above the ground.
GameObject& Strip(StationBuilder& b, const std::string& name, glm::vec2 a, glm::vec2 c, float width,
                  float lift, Color colour, bool solid, Transform* parent = nullptr) {
    const glm::vec2 d = c - a;
    const float length = glm::length(d);
    const glm::vec3 size{width, 0.04f, length};
    const glm::vec3 mid{(a.x + c.x) * 0.5f, lift - 0.02f, (a.y + c.y) * 0.5f};
    GameObject& o = solid ? b.Block(name, size, colour, mid, parent)
                          : b.Decor(name, Mesh::Box(size), colour, mid, parent);
    FlatOnGround(o);
    o.transform().localRotation = Yaw(glm::degrees(std::atan2(d.x, d.y)));
    return o;
}

// A band round the edge of a rectangle (a fascia): four thin pieces, so the underside stays open.
void Band(StationBuilder& b, const std::string& name, glm::vec2 footprint, float y, float height,
          float thickness, Color colour, Transform* parent) {
    const glm::vec2 h = footprint * 0.5f + glm::vec2(thickness * 0.5f);
    for (float s : {-1.0f, 1.0f}) {
        b.Decor(name, Mesh::Box({footprint.x + thickness * 2.0f, height, thickness}), colour, {0, y, s * h.y},
                parent);
        b.Decor(name, Mesh::Box({thickness, height, footprint.y}), colour, {s * h.x, y, 0}, parent);
    }
}

// A low-poly tree: a trunk and two stacked crowns.
void Tree(StationBuilder& b, const std::string& name, glm::vec3 at, float scale) {
    GameObject& tree = b.Empty(name, at);
    b.Block(name + "Trunk", glm::vec3(0.35f, 2.2f, 0.35f) * scale, colours::kTrunk,
            glm::vec3(0, 1.1f, 0) * scale, &tree.transform());
    b.Decor(name + "Crown", Mesh::Sphere(1.5f * scale, 8), colours::kLeaves, glm::vec3(0, 2.9f, 0) * scale,
            &tree.transform());
    b.Decor(name + "CrownTop", Mesh::Sphere(1.0f * scale, 8), colours::kLeavesLight,
            glm::vec3(0.2f, 3.9f, -0.1f) * scale, &tree.transform());
}

void Ground(StationBuilder& b) {
    FlatOnGround(b.Block("Ground", {kRoadLength, 1.0f, 260.0f}, colours::kGrass, {0.0f, -0.5f, 20.0f}));
    // Soft far hills break the horizon.
    for (int i = 0; i < 7; ++i) {
        const float x = -150.0f + static_cast<float>(i) * 50.0f;
        const float z = 150.0f + static_cast<float>((i * 37) % 40);
        GameObject& hill =
            b.Decor("Hill" + std::to_string(i), Mesh::Sphere(40.0f, 16), colours::kGrassDark, {x, -18.0f, z});
        hill.transform().localScale = {1.6f, 0.8f, 1.0f};
    }
}

void Road(StationBuilder& b) {
    GameObject& road = b.Empty("Road", {0.0f, 0.0f, kRoadZ});
    FlatOnGround(b.Block("RoadSurface", {kRoadLength, 0.06f, kRoadHalfWidth * 2.0f}, colours::kAsphalt,
                         {0, 0.0f, 0}, &road.transform()));
    // Edge lines and the dashed centre line.
    for (float side : {-1.0f, 1.0f})
        b.Decor(side < 0 ? "RoadEdgeSouth" : "RoadEdgeNorth", Mesh::Box({kRoadLength, 0.01f, 0.15f}),
                colours::kPaint, {0, 0.035f, side * (kRoadHalfWidth - 0.35f)}, &road.transform());
    for (int i = 0; i < 60; ++i) {
        const float x = -kRoadLength * 0.5f + 2.0f + static_cast<float>(i) * 4.0f;
        b.Decor("RoadDash" + std::to_string(i), Mesh::Box({2.0f, 0.01f, 0.15f}), colours::kPaint,
                {x, 0.035f, 0}, &road.transform());
    }
    // Pavement along the north side, broken where the forecourt path leaves and rejoins the road.
    const float pavementZ = kRoadHalfWidth + 0.9f;
    struct Span {
        float from, to;
    };
    for (const Span s :
         {Span{-kRoadLength * 0.5f, -31.0f}, Span{-19.0f, 4.0f}, Span{17.0f, kRoadLength * 0.5f}}) {
        const float mid = (s.from + s.to) * 0.5f;
        b.Block("Pavement", {s.to - s.from, 0.16f, 1.8f}, colours::kKerb, {mid, 0.08f, pavementZ},
                &road.transform());
    }
    b.Block("VergeSouth", {kRoadLength, 0.05f, 1.2f}, colours::kConcrete, {0, 0.0f, -kRoadHalfWidth - 0.6f},
            &road.transform());
    // Street lamps along the pavement.
    for (int i = 0; i < 6; ++i) {
        const float x = -50.0f + static_cast<float>(i) * 22.0f;
        if (x > -33.0f && x < 19.0f) continue;
        GameObject& lamp =
            b.Empty("StreetLamp" + std::to_string(i), {x, 0.0f, pavementZ + 0.5f}, &road.transform());
        b.Block("Pole", {0.18f, 6.0f, 0.18f}, colours::kFrame, {0, 3.0f, 0}, &lamp.transform());
        b.Decor("Arm", Mesh::Box({0.12f, 0.12f, 1.6f}), colours::kFrame, {0, 5.9f, -0.8f}, &lamp.transform());
        GameObject& glow = b.Decor("Light", Mesh::Box({0.5f, 0.12f, 0.8f}), colours::kLamp, {0, 5.82f, -1.5f},
                                   &lamp.transform());
        glow.GetComponent<MeshRenderer>()->material = b.Paint(colours::kLamp, true);
    }
}

void Forecourt(StationBuilder& b) {
    GameObject& fc = b.Empty("Forecourt", {0, 0, 0});
    Transform* t = &fc.transform();
    // The concrete apron from the road's pavement to the shop.
    // Customers walk the slab, the walkway and the shop floor; the navigation bake takes these as ground.
    FlatOnGround(b.Block("ForecourtSlab", {27.0f, 0.1f, 17.6f}, colours::kConcrete, {-5.5f, 0.0f, -2.95f}, t))
        .AddComponent<NavMeshWalkable>();
    // The forecourt path: in from the eastbound lane, along the bay past the pump, out again.
    Strip(b, "PathEntry", {-30.5f, -13.4f}, {-18.0f, kBayZ}, 4.2f, 0.065f, colours::kAsphaltPath, true, t);
    Strip(b, "PathLane", {-19.0f, kBayZ}, {5.0f, kBayZ}, 4.2f, 0.07f, colours::kAsphaltPath, true, t);
    Strip(b, "PathExit", {4.0f, kBayZ}, {16.5f, -13.4f}, 4.2f, 0.065f, colours::kAsphaltPath, true, t);
    for (float side : {-1.0f, 1.0f}) {
        const float z = kBayZ + side * 1.95f;
        Strip(b, side < 0 ? "PathEdgeSouth" : "PathEdgeNorth", {-18.0f, z}, {4.0f, z}, 0.12f, 0.085f,
              colours::kPaint, false, t);
    }
    // Direction arrows painted on the lane.
    for (int i = 0; i < 3; ++i) {
        const float x = -15.0f + static_cast<float>(i) * 7.5f;
        if (std::abs(x - kPumpX) < 3.0f) continue;
        b.Decor("LaneArrowShaft" + std::to_string(i), Mesh::Box({1.4f, 0.01f, 0.22f}), colours::kPaint,
                {x, 0.085f, kBayZ}, t);
        for (float s : {-1.0f, 1.0f}) {
            GameObject& head = b.Decor("LaneArrowHead", Mesh::Box({0.7f, 0.01f, 0.2f}), colours::kPaint,
                                       {x + 0.62f, 0.085f, kBayZ + s * 0.22f}, t);
            head.transform().localRotation = Yaw(90.0f - s * 45.0f + 90.0f);
        }
    }
    // Walkway from the forecourt to the shop door.
    b.Block("ShopWalkway", {18.0f, 0.14f, 3.2f}, colours::kKerb, {11.0f, 0.07f, -1.6f}, t)
        .AddComponent<NavMeshWalkable>();
    // Customer parking in front of the shop's east half.
    for (int i = 0; i < 4; ++i) {
        const float x = 12.0f + static_cast<float>(i) * 2.8f;
        b.Decor("ParkingLine" + std::to_string(i), Mesh::Box({0.12f, 0.01f, 4.4f}), colours::kPaint,
                {x, 0.06f, -5.6f}, t);
    }
}

void BayAndPump(StationBuilder& b, StationPlaces& places) {
    GameObject& bay = b.Empty("ParkSpace", {kPumpX, 0.0f, kBayZ});
    places.parkSpace = &bay;
    // The bay's box, painted yellow around where a car stops.
    for (float s : {-1.0f, 1.0f}) {
        b.Decor("BayLineSide", Mesh::Box({5.6f, 0.01f, 0.16f}), colours::kPaintYellow, {0, 0.09f, s * 1.6f},
                &bay.transform());
        b.Decor("BayLineEnd", Mesh::Box({0.16f, 0.01f, 3.36f}), colours::kPaintYellow, {s * 2.8f, 0.09f, 0},
                &bay.transform());
    }
    b.Empty("BayStop", {0.0f, 0.0f, 0.0f}, &bay.transform());

    // The pump island, its canopy and the pump.
    GameObject& island = b.Empty("PumpIsland", {kPumpX, 0.0f, kIslandZ});
    places.pumpIsland = &island;
    Transform* it = &island.transform();
    b.Block("IslandKerb", {7.0f, 0.22f, 1.4f}, colours::kKerb, {0, 0.11f, 0}, it);
    b.Block("IslandStripe", {7.04f, 0.08f, 1.44f}, colours::kPaintYellow, {0, 0.19f, 0}, it);
    for (float s : {-1.0f, 1.0f}) {
        b.Block("IslandBollard", {0.22f, 0.9f, 0.22f}, colours::kOrange, {s * 3.2f, 0.67f, 0.0f}, it);
        b.Block("IslandBollardCap", {0.26f, 0.12f, 0.26f}, colours::kPaint, {s * 3.2f, 1.18f, 0.0f}, it);
    }

    GameObject& pump = b.Empty("FuelPump", {0.0f, 0.22f, 0.0f}, it);
    places.fuelPump = &pump;
    Transform* pt = &pump.transform();
    b.Block("PumpBase", {1.2f, 0.2f, 0.8f}, colours::kFrame, {0, 0.1f, 0}, pt);
    b.Block("PumpBody", {1.0f, 1.6f, 0.62f}, colours::kPaint, {0, 1.0f, 0}, pt);
    b.Block("PumpHead", {1.06f, 0.42f, 0.68f}, colours::kRed, {0, 2.0f, 0}, pt);
    b.Decor("PumpBrandBand", Mesh::Box({1.02f, 0.18f, 0.64f}), colours::kBrand, {0, 1.62f, 0}, pt);
    // The display and the three fuel buttons face the bay (south).
    GameObject& screen =
        b.Decor("PumpDisplay", Mesh::Box({0.62f, 0.34f, 0.02f}), colours::kScreen, {0, 1.34f, -0.32f}, pt);
    screen.GetComponent<MeshRenderer>()->material = b.Paint(colours::kScreen, true);
    for (int i = 0; i < 3; ++i)
        b.Decor("PumpFuelButton" + std::to_string(i), Mesh::Box({0.14f, 0.1f, 0.03f}),
                kFuelKinds[static_cast<std::size_t>(i)].colour,
                {-0.2f + 0.2f * static_cast<float>(i), 1.02f, -0.32f}, pt);
    // The holder the nozzle hangs in, on the pump's west side.
    GameObject& holder =
        b.Block("PumpHolder", {0.16f, 0.36f, 0.26f}, colours::kDark, {-0.58f, 1.1f, -0.05f}, pt);
    places.pumpHolder = &holder;
    b.Decor("PumpHolderLip", Mesh::Box({0.22f, 0.06f, 0.3f}), colours::kOrange, {0, 0.2f, 0},
            &holder.transform());

    // The canopy over pump and bay, on two columns standing on the island.
    GameObject& canopy = b.Empty("Canopy", {kPumpX, 0.0f, -4.0f});
    Transform* ct = &canopy.transform();
    for (float s : {-1.0f, 1.0f})
        b.Block("CanopyColumn", {0.42f, 5.0f, 0.42f}, colours::kPaint, {s * 2.4f, 2.7f, kIslandZ + 4.0f}, ct);
    b.Block("CanopyRoof", {15.0f, 0.5f, 10.0f}, colours::kPaint, {0, 5.45f, 0}, ct);
    Band(b, "CanopyFascia", {15.0f, 10.0f}, 5.4f, 0.75f, 0.14f, colours::kBrand, ct);
    Band(b, "CanopyStripe", {15.1f, 10.1f}, 5.0f, 0.14f, 0.14f, colours::kOrange, ct);
    for (int i = 0; i < 6; ++i) {
        const float x = -5.0f + static_cast<float>(i % 3) * 5.0f;
        const float z = i < 3 ? -2.5f : 2.5f;
        GameObject& light =
            b.Decor("CanopyLight", Mesh::Box({1.6f, 0.05f, 0.5f}), colours::kLamp, {x, 4.76f, z}, ct);
        light.GetComponent<MeshRenderer>()->material = b.Paint(colours::kLamp, true);
    }

    // The price sign by the entry: a tall pylon with the three fuels' bars.
    GameObject& sign = b.Empty("PriceSign", {-22.0f, 0.0f, -10.2f});
    b.Block("PriceSignBase", {1.4f, 0.5f, 0.6f}, colours::kKerb, {0, 0.25f, 0}, &sign.transform());
    b.Block("PriceSignPost", {0.3f, 6.0f, 0.3f}, colours::kFrame, {0, 3.0f, 0}, &sign.transform());
    b.Block("PriceSignBoard", {2.2f, 2.8f, 0.3f}, colours::kBrand, {0, 6.2f, 0}, &sign.transform());
    b.Decor("PriceSignTop", Mesh::Box({2.24f, 0.5f, 0.34f}), colours::kOrange, {0, 7.35f, 0},
            &sign.transform());
    for (int i = 0; i < 3; ++i)
        b.Decor("PriceSignBar" + std::to_string(i), Mesh::Box({1.8f, 0.4f, 0.34f}),
                kFuelKinds[static_cast<std::size_t>(i)].colour, {0, 6.6f - 0.6f * static_cast<float>(i), 0},
                &sign.transform());
}

void Shop(StationBuilder& b) {
    GameObject& shop = b.Empty("Shop", {0, 0, 0});
    Transform* s = &shop.transform();
    const float wall = station::kShopWall;
    const float width = kShopMaxX - kShopMinX;
    const float midX = (kShopMinX + kShopMaxX) * 0.5f;
    b.Block("ShopFloor", {width, 0.16f, kShopMaxZ}, colours::kFloor, {midX, 0.08f, kShopMaxZ * 0.5f}, s)
        .AddComponent<NavMeshWalkable>();
    // Back and side walls.
    b.Block("ShopWallBack", {width, kShopHeight, wall}, colours::kWall,
            {midX, kShopHeight * 0.5f, kShopMaxZ - wall * 0.5f}, s);
    b.Block("ShopWallWest", {wall, kShopHeight, kShopMaxZ}, colours::kWall,
            {kShopMinX + wall * 0.5f, kShopHeight * 0.5f, kShopMaxZ * 0.5f}, s);
    b.Block("ShopWallEast", {wall, kShopHeight, kShopMaxZ}, colours::kWall,
            {kShopMaxX - wall * 0.5f, kShopHeight * 0.5f, kShopMaxZ * 0.5f}, s);
    // The front: piers at the corners and beside the door, a sill under each window, a lintel over all.
    const float doorLeft = kDoorX - kDoorWidth * 0.5f, doorRight = kDoorX + kDoorWidth * 0.5f;
    const float sill = 0.8f, lintel = kDoorHeight + 0.2f;
    struct Pier {
        float from, to;
    };
    for (const Pier p : {Pier{kShopMinX, kShopMinX + 0.6f}, Pier{doorLeft - 0.5f, doorLeft},
                         Pier{doorRight, doorRight + 0.5f}, Pier{kShopMaxX - 0.6f, kShopMaxX}})
        b.Block("ShopFrontPier", {p.to - p.from, lintel, wall}, colours::kWall,
                {(p.from + p.to) * 0.5f, lintel * 0.5f, wall * 0.5f}, s);
    b.Block("ShopFrontLintel", {width, kShopHeight - lintel, wall}, colours::kWall,
            {midX, lintel + (kShopHeight - lintel) * 0.5f, wall * 0.5f}, s);
    for (const Pier w : {Pier{kShopMinX + 0.6f, doorLeft - 0.5f}, Pier{doorRight + 0.5f, kShopMaxX - 0.6f}}) {
        const float cx = (w.from + w.to) * 0.5f, wx = w.to - w.from;
        b.Block("ShopWindowSill", {wx, sill, wall}, colours::kWallTrim, {cx, sill * 0.5f, wall * 0.5f}, s);
        b.Block("ShopWindow", {wx, lintel - sill, 0.06f}, colours::kGlass,
                {cx, sill + (lintel - sill) * 0.5f, wall * 0.5f}, s);
        b.Decor("ShopWindowMullion", Mesh::Box({0.08f, lintel - sill, 0.12f}), colours::kFrame,
                {cx, sill + (lintel - sill) * 0.5f, wall * 0.5f}, s);
        b.Decor("ShopWindowFrameTop", Mesh::Box({wx, 0.08f, 0.12f}), colours::kFrame,
                {cx, lintel - 0.04f, wall * 0.5f}, s);
    }
    // Roof, with the brand band across the front and an awning over the door.
    b.Block("ShopRoof", {width + 0.6f, 0.3f, kShopMaxZ + 0.6f}, colours::kRoof,
            {midX, kShopHeight + 0.15f, kShopMaxZ * 0.5f}, s);
    b.Block("ShopFascia", {width + 0.7f, 0.8f, 0.3f}, colours::kBrand, {midX, kShopHeight + 0.1f, -0.25f}, s);
    b.Decor("ShopFasciaStripe", Mesh::Box({width + 0.74f, 0.12f, 0.34f}), colours::kOrange,
            {midX, kShopHeight - 0.22f, -0.25f}, s);
    b.Block("ShopSignBoard", {5.0f, 0.9f, 0.2f}, colours::kPaint, {kDoorX, kShopHeight + 0.85f, -0.2f}, s);
    b.Decor("ShopSignMark", Mesh::Box({4.4f, 0.4f, 0.22f}), colours::kRed,
            {kDoorX, kShopHeight + 0.85f, -0.2f}, s);
    b.Block("ShopAwning", {kDoorWidth + 1.6f, 0.14f, 1.4f}, colours::kOrange, {kDoorX, lintel + 0.35f, -0.7f},
            s);
    // The doorway, its leaves and the door sign come with the shop's interior (Shop.cpp).
}

// Where things appear and the paths cars drive, as empty places for the parts that use them.
void PlacesAndPaths(StationBuilder& b, StationPlaces& made) {
    GameObject& places = b.Empty("SpawnPlaces", {0, 0, 0});
    Transform* p = &places.transform();
    made.carSpawnPoint = &b.Empty("CarSpawnPoint", {-70.0f, 0.0f, kLaneEast}, p);
    made.roadSpawnPoint1 = &b.Empty("RoadSpawnPoint1", {-112.0f, 0.0f, kLaneEast}, p);
    made.roadSpawnPoint2 = &b.Empty("RoadSpawnPoint2", {112.0f, 0.0f, kLaneWest}, p);
    made.roadSpawnPoint2->transform().localRotation = Yaw(180.0f);
    made.roadEndEast = &b.Empty("RoadEndEast", {114.0f, 0.0f, kLaneEast}, p);
    made.roadEndWest = &b.Empty("RoadEndWest", {-114.0f, 0.0f, kLaneWest}, p);
    // On the walkable ground outside the shop: the east end of its walkway and two spots across the
    // forecourt.
    const glm::vec3 customers[] = {{19.0f, 0.15f, -2.6f}, {-1.0f, 0.25f, -11.0f}, {5.0f, 0.2f, -9.0f}};
    for (int i = 0; i < 3; ++i)
        made.customerSpawns.push_back(&b.Empty("CustomerSpawn" + std::to_string(i), customers[i], p));
    const glm::vec3 litter[] = {{-12.0f, 0.1f, -8.8f}, {-3.0f, 0.1f, -0.8f}, {2.0f, 0.1f, -9.0f},
                                {-15.0f, 0.1f, 1.5f},  {6.0f, 0.1f, -3.4f},  {-9.5f, 0.1f, 3.0f},
                                {15.5f, 0.1f, -8.0f},  {0.5f, 0.1f, 3.5f}};
    for (int i = 0; i < 8; ++i)
        made.garbagePlaces.push_back(&b.Empty("GarbagePlace" + std::to_string(i), litter[i], p));

    auto path = [&](const std::string& name, const std::vector<glm::vec3>& points) {
        GameObject& group = b.Empty(name, {0, 0, 0});
        for (std::size_t i = 0; i < points.size(); ++i)
            b.Empty(name + "Point" + std::to_string(i), points[i], &group.transform());
        return &group;
    };
    made.roadPath1 =
        path("RoadPath1", {{-112.0f, 0.0f, kLaneEast}, {0.0f, 0.0f, kLaneEast}, {114.0f, 0.0f, kLaneEast}});
    made.roadPath2 =
        path("RoadPath2", {{112.0f, 0.0f, kLaneWest}, {0.0f, 0.0f, kLaneWest}, {-114.0f, 0.0f, kLaneWest}});
    made.forecourtPath = path("ForecourtPath", {{-70.0f, 0.0f, kLaneEast},
                                                {-36.0f, 0.0f, kLaneEast},
                                                {-27.0f, 0.0f, -11.6f},
                                                {-19.0f, 0.0f, kBayZ - 0.2f},
                                                {-12.0f, 0.0f, kBayZ},
                                                {kPumpX, 0.0f, kBayZ},
                                                {2.0f, 0.0f, kBayZ},
                                                {9.0f, 0.0f, -8.6f},
                                                {16.0f, 0.0f, -12.8f},
                                                {26.0f, 0.0f, kLaneEast},
                                                {114.0f, 0.0f, kLaneEast}});
}

void Surroundings(StationBuilder& b) {
    GameObject& group = b.Empty("Surroundings", {0, 0, 0});
    (void)group;
    const glm::vec3 trees[] = {
        {-28.0f, 0, 6.0f}, {-24.0f, 0, 14.0f},  {-14.0f, 0, 12.0f}, {-4.0f, 0, 15.0f},  {2.0f, 0, 9.0f},
        {24.0f, 0, 14.0f}, {31.0f, 0, 8.0f},    {33.0f, 0, -4.0f},  {-36.0f, 0, -4.0f}, {-40.0f, 0, 16.0f},
        {10.0f, 0, 20.0f}, {-30.0f, 0, -26.0f}, {-8.0f, 0, -27.0f}, {14.0f, 0, -26.0f}, {38.0f, 0, -27.0f}};
    for (std::size_t i = 0; i < std::size(trees); ++i)
        Tree(b, "Tree" + std::to_string(i), trees[i], 0.9f + 0.1f * static_cast<float>(i % 4));
    // Hedges along the shop front, either side of the walkway.
    for (int i = 0; i < 6; ++i) {
        const float x =
            i < 3 ? 4.6f + static_cast<float>(i) * 1.1f : 14.2f + static_cast<float>(i - 3) * 1.1f;
        b.Decor("Hedge", Mesh::Sphere(0.6f, 8), colours::kLeaves, {x, 0.45f, -0.55f});
    }
    // A low fence round the back of the plot.
    for (int i = 0; i < 24; ++i) {
        const float x = -34.0f + static_cast<float>(i) * 3.0f;
        b.Block("FencePost", {0.12f, 1.0f, 0.12f}, colours::kWood, {x, 0.5f, 19.0f});
    }
    b.Block("FenceRail", {69.0f, 0.1f, 0.06f}, colours::kWood, {0.5f, 0.8f, 19.0f});
    b.Block("FenceRailLow", {69.0f, 0.1f, 0.06f}, colours::kWood, {0.5f, 0.4f, 19.0f});
    // An air and water post at the forecourt's west edge.
    GameObject& air = b.Block("AirPost", {0.4f, 1.3f, 0.3f}, colours::kRed, {-16.5f, 0.65f, 1.5f});
    b.Decor("AirPostDial", Mesh::Cylinder(0.14f, 0.04f, 16), colours::kPaint, {0, 0.35f, -0.17f},
            &air.transform())
        .transform()
        .localRotation = Transform::Euler({90.0f, 0.0f, 0.0f});
}

void SkyAndSun(StationBuilder& b) {
    RenderSettings::ResetToDefaults();
    RenderSettings::skyZenith = Color::Rgb(86, 150, 224);
    RenderSettings::skyHorizon = Color::Rgb(206, 228, 244);
    RenderSettings::fogColor = Color::Rgb(206, 228, 244);
    RenderSettings::ambientSky = Color::Rgb(134, 144, 162);
    RenderSettings::ambientGround = Color::Rgb(118, 112, 104);
    RenderSettings::fogStartDistance = 35.0f;
    RenderSettings::fogEndDistance = 230.0f;
    GameObject& sun = b.Empty("Sun", {0.0f, 30.0f, 0.0f});
    sun.transform().SetLocalEulerAngles({52.0f, 28.0f, 0.0f});
    Light& light = sun.AddComponent<Light>();
    light.color = Color::Rgb(255, 242, 222);
    light.intensity = 0.62f;
}

// The player's start and the first-person camera at eye height over it; the player's body takes
// the camera on when it is built. The camera brain shows it whenever no other shot is live.
void PlayerStart(StationBuilder& b, StationPlaces& places) {
    GameObject& start = b.Empty("PlayerStart", kPlayerStart);
    places.playerStart = &start;
    start.transform().localRotation = Yaw(kPlayerYaw);
    GameObject& eye = b.scene().CreateObject("MainCamera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition(kPlayerStart + glm::vec3(0.0f, kEyeHeight, 0.0f));
    eye.transform().SetRotation(Yaw(kPlayerYaw));
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfView = 60.0f;
    GameObject& brainObject = b.scene().CreateObject("CameraBrain");
    CameraBrain& brain = brainObject.AddComponent<CameraBrain>();
    brain.firstPersonCamera = camera;
    brain.blendTime = 2.0f;
}

}  // namespace

void BuildStation(GameplayContext& ctx) {
    StationBuilder b(ctx.scene, ctx.environment);
    StationPlaces places;
    SkyAndSun(b);
    Ground(b);
    Road(b);
    Forecourt(b);
    BayAndPump(b, places);
    Shop(b);
    PlacesAndPaths(b, places);
    Surroundings(b);
    PlayerStart(b, places);
    ctx.places.Make(places);
}
