#pragma once
// Where the station's big parts stand, shared by the builders that place them (Station.cpp builds the
// shop's shell, Shop.cpp its interior, doorway and door sign). Metres; +X east, +Z north, +Y up; the
// shop's front wall stands at z = 0, its floor's top at y = kShopFloorTop.
namespace station {
inline constexpr float kShopMinX = 4.0f, kShopMaxX = 18.0f, kShopMaxZ = 10.0f, kShopHeight = 3.6f;
inline constexpr float kShopWall = 0.25f;
inline constexpr float kShopFloorTop = 0.16f;
inline constexpr float kDoorX = 11.0f, kDoorWidth = 2.2f, kDoorHeight = 2.4f;
}  // namespace station
