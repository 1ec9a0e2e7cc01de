/*
 * A plain value type holding four float channels, with named constants and a conversion from 8-bit
 * channels.
 */
#pragma once
// A colour with straight alpha, components in 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Divides by 255 without clamping: 255 becomes 1.0, 51 becomes 0.2, and 510 would become 2.0.
    static constexpr Color Rgb(int r8, int g8, int b8, int a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};
