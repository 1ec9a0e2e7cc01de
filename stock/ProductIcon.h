#pragma once
// How a product's icon is drawn: a shape and two colours, kept as data so any painter shows it. The
// icon image gets the sprite "product.<shape>" tinted with `body`; a child image of it (if the screen
// has one) gets "product.<shape>.label" tinted with `accent`. A painter that knows no such sprite
// still draws the two coloured rectangles, so products stay told apart.
#include <string>
#include <string_view>

#include "platform/Color.h"

class Image;

struct ProductIcon {
    std::string shape;  // one of kShapes
    Color body = Color::White();
    Color accent = Color::Black();

    static constexpr std::string_view kShapes[] = {"bottle", "can",  "bar",   "bag",  "box",
                                                   "cup",    "jar",  "tube",  "jug",  "canister",
                                                   "tyre",   "card", "spray", "roll", "bulb"};
    static bool IsKnownShape(std::string_view shape);

    std::string SpriteName() const { return "product." + shape; }
    std::string AccentSpriteName() const { return SpriteName() + ".label"; }
    // Writes the icon into `icon` and into the first Image among its children.
    void ApplyTo(Image& icon) const;
};
