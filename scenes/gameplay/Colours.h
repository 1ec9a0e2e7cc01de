#pragma once
// The paints of the station's world, shared by the builders that use them (Station.cpp, Shop.cpp,
// Chores.cpp): one name for one colour, so the shop's trim and the station's walls stay alike.
// The screen's colours are the UI palette in scenes/UiBuilder.h.
#include "platform/Color.h"

namespace colours {
// First used by the station: ground, road, forecourt, shop shell, surroundings.
inline constexpr Color kGrass = Color::Rgb(118, 178, 96);
inline constexpr Color kGrassDark = Color::Rgb(98, 156, 82);
inline constexpr Color kAsphalt = Color::Rgb(66, 70, 78);
inline constexpr Color kAsphaltPath = Color::Rgb(78, 82, 90);
inline constexpr Color kConcrete = Color::Rgb(196, 196, 188);
inline constexpr Color kKerb = Color::Rgb(226, 224, 214);
inline constexpr Color kPaint = Color::Rgb(246, 244, 236);
inline constexpr Color kPaintYellow = Color::Rgb(250, 204, 64);
inline constexpr Color kWall = Color::Rgb(244, 236, 220);
inline constexpr Color kWallTrim = Color::Rgb(210, 200, 182);
inline constexpr Color kRoof = Color::Rgb(92, 100, 112);
inline constexpr Color kBrand = Color::Rgb(28, 150, 150);
inline constexpr Color kBrandDark = Color::Rgb(20, 112, 116);
inline constexpr Color kOrange = Color::Rgb(242, 150, 38);
inline constexpr Color kRed = Color::Rgb(222, 72, 60);
inline constexpr Color kGlass = Color::Rgb(150, 200, 230, 110);
inline constexpr Color kFrame = Color::Rgb(60, 66, 76);
inline constexpr Color kFloor = Color::Rgb(226, 222, 210);
inline constexpr Color kWood = Color::Rgb(186, 134, 84);
inline constexpr Color kShelf = Color::Rgb(236, 232, 222);
inline constexpr Color kMetal = Color::Rgb(170, 176, 184);
inline constexpr Color kDark = Color::Rgb(40, 44, 52);
inline constexpr Color kScreen = Color::Rgb(110, 210, 240);
inline constexpr Color kLamp = Color::Rgb(255, 246, 214);
inline constexpr Color kTrunk = Color::Rgb(120, 86, 58);
inline constexpr Color kLeaves = Color::Rgb(74, 146, 72);
inline constexpr Color kLeavesLight = Color::Rgb(104, 172, 84);
// First used by the shop's interior and the door sign.
inline constexpr Color kGold = Color::Rgb(236, 184, 52);
inline constexpr Color kGoldDark = Color::Rgb(170, 122, 30);
inline constexpr Color kOpenGreen = Color::Rgb(46, 160, 84);
inline constexpr Color kClosedRed = Color::Rgb(206, 52, 46);
inline constexpr Color kLampGreen = Color::Rgb(120, 255, 150);
// First used by the chores: the bin, litter, the solar panels.
inline constexpr Color kBinGreen = Color::Rgb(58, 136, 78);
inline constexpr Color kBinDark = Color::Rgb(38, 92, 54);
inline constexpr Color kLid = Color::Rgb(40, 44, 52);
inline constexpr Color kPlinth =
    Color::Rgb(178, 178, 170);  // the bin bay's, darker than the forecourt's concrete
inline constexpr Color kPanelBlue = Color::Rgb(40, 70, 132);
inline constexpr Color kCanRed = Color::Rgb(214, 52, 48);
inline constexpr Color kSilver = Color::Rgb(206, 210, 216);
inline constexpr Color kBottle = Color::Rgb(150, 206, 236, 190);
inline constexpr Color kCapBlue = Color::Rgb(40, 96, 200);
inline constexpr Color kKraft = Color::Rgb(184, 138, 88);
inline constexpr Color kKraftDark = Color::Rgb(150, 108, 66);
inline constexpr Color kCupWhite = Color::Rgb(244, 240, 232);
inline constexpr Color kSleeve = Color::Rgb(132, 88, 56);
inline constexpr Color kPacket = Color::Rgb(250, 200, 40);
inline constexpr Color kPacketStripe = Color::Rgb(222, 72, 60);
inline constexpr Color kCarton = Color::Rgb(246, 148, 40);
inline constexpr Color kLeaf = Color::Rgb(86, 168, 74);
}  // namespace colours
