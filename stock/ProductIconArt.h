#pragma once
// Draws the product icons' pictures in code and registers them as sprites ("product.<shape>" and
// "product.<shape>.label", see ProductIcon.h): white silhouettes with soft shading, tinted by the
// images that show them, so one picture serves every product of its shape. Called once when the
// stock's screens are built; later calls find the sprites there and do nothing.
class ProductIconArt {
public:
    static void RegisterSprites();
    static constexpr int kSize = 64;
};
