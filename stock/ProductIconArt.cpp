/*
 * Paints the product sprites in code and registers them under the names ProductIcon builds. For
 * each known shape, Body and Label choose a function from point to shade, and Draw samples it into
 * a square texture. The pictures are grey with a soft alpha edge, so one sprite serves every
 * product of that shape and the colour comes from the icon's tint. All coordinates are fractions
 * of the picture, which makes the shapes independent of kSize.
 */
#include "stock/ProductIconArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/render/Sprites.h"
#include "platform/render/Texture2D.h"
#include "stock/ProductIcon.h"

namespace {

// A picture is a function of the point (u, v in 0..1, v up) giving the shade there (0..1), or a
// negative value outside the silhouette. Shades below 1 darken the tint: rims, caps, treads.
using Shape = std::function<float(float u, float v)>;

// Edges count as inside. For round corners the point is clamped into the box shrunk by r and must
// lie within r of the result. With the bottle's body (0.31 to 0.69, 0.05 to 0.66, r 0.1), the
// point (0.32, 0.06) clamps to (0.41, 0.15); the squared distance 0.0162 exceeds 0.01, so it is
// outside. r must not exceed half of either side, or the clamp limits cross.
bool InBox(float u, float v, float x0, float y0, float x1, float y1, float r = 0.0f) {
    if (u < x0 || u > x1 || v < y0 || v > y1) return false;
    if (r <= 0.0f) return true;
    const float cx = std::clamp(u, x0 + r, x1 - r), cy = std::clamp(v, y0 + r, y1 - r);
    return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
}

bool InCircle(float u, float v, float cx, float cy, float r) {
    return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
}

// A soft highlight down the left third, so round things read as round.
float Rounded(float u, float x0, float x1) {
    // The floor keeps a range of no width from dividing by zero.
    const float t = (u - x0) / std::max(1e-3f, x1 - x0);
    // The shade runs from about 0.84 at x0 to 1 at some 0.45 of the width, then down to about 0.78
    // at x1. Points beyond the range take the shade of the nearer end.
    return 0.78f + 0.22f * std::sin(std::clamp(t, 0.0f, 1.0f) * 3.14159f * 0.9f + 0.3f);
}

// Within each shape the first matching part wins, so the order of the tests is the drawing order:
// caps, lids and nozzles come before the bodies they overlap. A name not listed gets the plain
// rounded square at the end.
Shape Body(const std::string& shape) {
    if (shape == "bottle")
        return [](float u, float v) {
            if (InBox(u, v, 0.42f, 0.84f, 0.58f, 0.94f, 0.02f)) return 0.6f;  // cap
            // The neck reaches into both the cap (0.84 to 0.86) and the body (0.62 to 0.66), so no
            // gap shows between the parts.
            if (InBox(u, v, 0.43f, 0.62f, 0.57f, 0.86f)) return Rounded(u, 0.43f, 0.57f);
            if (InBox(u, v, 0.31f, 0.05f, 0.69f, 0.66f, 0.1f)) return Rounded(u, 0.31f, 0.69f);
            return -1.0f;
        };
    if (shape == "can")
        return [](float u, float v) {
            if (!InBox(u, v, 0.29f, 0.1f, 0.71f, 0.9f, 0.06f)) return -1.0f;
            if (v > 0.84f || v < 0.15f) return 0.65f;  // rims
            return Rounded(u, 0.29f, 0.71f);
        };
    if (shape == "spray")
        return [](float u, float v) {
            if (InBox(u, v, 0.45f, 0.82f, 0.6f, 0.9f)) return 0.55f;  // nozzle
            if (InBox(u, v, 0.38f, 0.7f, 0.62f, 0.83f, 0.05f)) return 0.7f;
            if (InBox(u, v, 0.34f, 0.06f, 0.66f, 0.72f, 0.04f)) return Rounded(u, 0.34f, 0.66f);
            return -1.0f;
        };
    if (shape == "bar")
        return [](float u, float v) {
            if (!InBox(u, v, 0.08f, 0.37f, 0.92f, 0.63f, 0.02f)) return -1.0f;
            const bool crimp = u < 0.18f || u > 0.82f;
            // Stripes 0.025 high: v = 0.41 gives 16.4, remainder 0.4, dark; v = 0.44 gives 17.6,
            // remainder 1.6, lighter.
            if (crimp) return std::fmod(v * 40.0f, 2.0f) < 1.0f ? 0.6f : 0.75f;
            return 0.95f;
        };
    if (shape == "bag")
        return [](float u, float v) {
            // Crimped top and bottom edges, bulging sides.
            const float bulge = 0.04f * std::sin(v * 3.14159f);
            // The sides are widest halfway up, where the bulge of 0.04 puts them at 0.16 and 0.84.
            if (u < 0.2f - bulge || u > 0.8f + bulge) return -1.0f;
            // The sine's absolute value repeats every 0.1 of u, and each tooth cuts up to 0.025
            // into the edge.
            const float teeth = 0.025f * std::abs(std::sin(u * 3.14159f * 10.0f));
            if (v < 0.08f + teeth || v > 0.92f - teeth) return -1.0f;
            if (v > 0.82f || v < 0.18f) return 0.7f;
            return Rounded(u, 0.2f, 0.8f);
        };
    if (shape == "box")
        return [](float u, float v) {
            // Front face, top face and side face of a carton seen from above right.
            if (InBox(u, v, 0.14f, 0.12f, 0.7f, 0.68f)) return 0.9f;
            // The top face leans: each step up moves it right by the same amount. At dv = 0.1 it
            // covers du from 0.1 to 0.66.
            const float du = u - 0.14f, dv = v - 0.68f;
            if (dv >= 0 && dv <= 0.16f && du >= dv && du <= 0.56f + dv) return 1.0f;
            // The side face leans the same way, rising as it goes right, so it meets the top face
            // along the shared corner. The three different shades keep the faces apart.
            const float su = u - 0.7f, sv = v - 0.12f;
            if (su >= 0 && su <= 0.16f && sv >= su && sv <= 0.56f + su) return 0.7f;
            return -1.0f;
        };
    if (shape == "cup")
        return [](float u, float v) {
            if (InBox(u, v, 0.24f, 0.78f, 0.76f, 0.86f, 0.02f)) return 0.65f;  // lid
            // Half the width grows from about 0.205 at the foot to 0.247 under the lid, whose own
            // half of 0.26 overhangs it.
            const float half = 0.2f + 0.06f * v;                               // wider at the top
            if (v >= 0.08f && v < 0.78f && std::abs(u - 0.5f) <= half)
                return Rounded(u, 0.5f - half, 0.5f + half);
            return -1.0f;
        };
    if (shape == "jar")
        return [](float u, float v) {
            if (InBox(u, v, 0.24f, 0.72f, 0.76f, 0.86f, 0.03f)) return 0.6f;  // lid
            if (InBox(u, v, 0.27f, 0.08f, 0.73f, 0.74f, 0.09f)) return Rounded(u, 0.27f, 0.73f);
            return -1.0f;
        };
    if (shape == "tube")
        return [](float u, float v) {
            if (InBox(u, v, 0.42f, 0.06f, 0.58f, 0.22f, 0.02f)) return 0.6f;  // cap
            // 0.68 is the height from 0.22 to 0.9, so half the width goes from 0.12 at the cap to
            // 0.26 at the crimp.
            const float half = 0.12f + 0.14f * (v - 0.22f) / 0.68f;           // flat crimp at the top
            if (v >= 0.22f && v <= 0.9f && std::abs(u - 0.5f) <= half) return v > 0.84f ? 0.7f : 0.92f;
            return -1.0f;
        };
    if (shape == "jug")
        return [](float u, float v) {
            if (InBox(u, v, 0.3f, 0.8f, 0.46f, 0.9f)) return 0.6f;  // cap
            if (InBox(u, v, 0.31f, 0.66f, 0.45f, 0.81f)) return 0.85f;
            // A ring made of a rounded box less a smaller one. The body is tested before it is
            // used, so the handle shows only where it sticks out.
            const bool handle =
                InBox(u, v, 0.5f, 0.45f, 0.8f, 0.8f, 0.1f) && !InBox(u, v, 0.58f, 0.52f, 0.72f, 0.72f, 0.05f);
            if (InBox(u, v, 0.2f, 0.06f, 0.74f, 0.7f, 0.1f)) return Rounded(u, 0.2f, 0.74f);
            return handle ? 0.8f : -1.0f;
        };
    if (shape == "canister")
        return [](float u, float v) {
            if (InBox(u, v, 0.22f, 0.8f, 0.34f, 0.92f)) return 0.6f;  // spout
            // A point in the hole fails the body test and falls through to the negative value,
            // leaving a see-through grip.
            const bool hole = InBox(u, v, 0.46f, 0.66f, 0.72f, 0.76f, 0.04f);
            if (InBox(u, v, 0.18f, 0.06f, 0.82f, 0.82f, 0.06f) && !hole) {
                // Two diagonal bands that cross at (0.5, 0.4).
                const bool ridge =
                    std::abs((u - 0.5f) - (v - 0.4f)) < 0.035f || std::abs((u - 0.5f) + (v - 0.4f)) < 0.035f;
                return ridge ? 0.72f : 0.9f;
            }
            return -1.0f;
        };
    if (shape == "tyre")
        return [](float u, float v) {
            const float d = std::hypot(u - 0.5f, v - 0.5f);
            if (d > 0.44f || d < 0.2f) return -1.0f;
            if (d > 0.36f)
                return std::fmod(std::atan2(v - 0.5f, u - 0.5f) * 8.0f + 10.0f, 2.0f) < 1.0f ? 0.55f : 0.7f;
            return 0.8f;
        };
    if (shape == "card")
        return [](float u, float v) {
            if (!InBox(u, v, 0.08f, 0.24f, 0.92f, 0.76f, 0.06f)) return -1.0f;
            return v > 0.58f && v < 0.68f ? 0.45f : 0.95f;  // magnetic stripe
        };
    if (shape == "roll")
        return [](float u, float v) {
            const float d = std::hypot(u - 0.5f, v - 0.5f);
            if (d > 0.4f) return -1.0f;
            if (d < 0.12f) return -1.0f;
            // A darker core from 0.12 to 0.17, then rings: the sine repeats about every 0.105 of d
            // and moves the shade between 0.75 and 0.95.
            return d < 0.17f ? 0.6f : 0.85f + 0.1f * std::sin(d * 60.0f);
        };
    if (shape == "bulb")
        return [](float u, float v) {
            if (InBox(u, v, 0.4f, 0.1f, 0.6f, 0.34f, 0.03f))
                return std::fmod(v * 30.0f, 2.0f) < 1.0f ? 0.55f : 0.7f;
            // The glass and its neck are both shaded over the circle's width, 0.22 to 0.78, so no
            // seam shows where they join.
            if (InCircle(u, v, 0.5f, 0.6f, 0.28f) || InBox(u, v, 0.38f, 0.32f, 0.62f, 0.5f))
                return Rounded(u, 0.22f, 0.78f);
            return -1.0f;
        };
    return [](float u, float v) { return InBox(u, v, 0.15f, 0.15f, 0.85f, 0.85f, 0.1f) ? 1.0f : -1.0f; };
}

// The label drawn over the middle of the icon in the accent colour: a band for packs, the hub of a
// tyre, the chip of a card.
Shape Label(const std::string& shape) {
    // Labels are flat: 1 inside, negative outside, so the accent colour is not darkened.
    if (shape == "tyre" || shape == "roll")
        return [](float u, float v) { return InCircle(u, v, 0.5f, 0.5f, 0.2f) ? 1.0f : -1.0f; };
    if (shape == "card")
        return [](float u, float v) { return InBox(u, v, 0.1f, 0.15f, 0.42f, 0.45f, 0.05f) ? 1.0f : -1.0f; };
    if (shape == "bulb")
        return [](float u, float v) { return InCircle(u, v, 0.5f, 0.75f, 0.14f) ? 1.0f : -1.0f; };
    if (shape == "bar" || shape == "box" || shape == "bag")
        return [](float u, float v) { return InBox(u, v, 0.12f, 0.3f, 0.88f, 0.7f, 0.12f) ? 1.0f : -1.0f; };
    // The band for the remaining shapes, and for an unknown name.
    return [](float u, float v) { return InBox(u, v, 0.1f, 0.32f, 0.9f, 0.68f, 0.04f) ? 1.0f : -1.0f; };
}

TextureRef Draw(const Shape& shape) {
    constexpr int n = ProductIconArt::kSize;
    constexpr int ss = 4;  // samples per side of a pixel, for smooth edges
    auto tex = Texture2D::Create(n, n);
    tex->wrapMode = Texture2D::WrapMode::Clamp;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float cover = 0.0f, shade = 0.0f;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid in the pixel: for x = 0 at
                    // 0.125, 0.375, 0.625 and 0.875 of its width.
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / ss) / n;
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / ss) / n;
                    const float s = shape(u, v);
                    if (s >= 0.0f) {
                        cover += 1.0f;
                        shade += s;
                    }
                }
            // Coverage becomes alpha. With 12 of 16 samples inside and shades adding up to 9.6,
            // alpha is 0.75 and the grey 0.8.
            const float a = cover / (ss * ss);
            // Averaged over the covered samples alone, so the outside does not darken an edge. An
            // empty pixel would divide by zero and is set to white instead.
            const float g = cover > 0 ? shade / cover : 1.0f;
            tex->SetPixel(x, y, Color{g, g, g, a});
        }
    tex->Apply();
    return tex;
}

}  // namespace

void ProductIconArt::RegisterSprites() {
    for (std::string_view s : ProductIcon::kShapes) {
        // Made only for its sprite names; the colours play no part here.
        const ProductIcon icon{std::string(s), Color::White(), Color::White()};
        // A shape whose body sprite is registered is passed over whole, label included. A repeated
        // call therefore draws nothing, and a sprite registered earlier is kept.
        if (Sprites::Find(icon.SpriteName())) continue;
        auto bodyTex = Draw(Body(icon.shape));
        bodyTex->name = icon.SpriteName();
        Sprites::Register(icon.SpriteName(), bodyTex);
        auto labelTex = Draw(Label(icon.shape));
        labelTex->name = icon.AccentSpriteName();
        Sprites::Register(icon.AccentSpriteName(), labelTex);
    }
}
