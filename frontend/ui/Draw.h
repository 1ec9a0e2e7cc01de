#pragma once
// The painter's shapes on Dear ImGui draw lists, cheap to rasterise on a software rasteriser (Mesa's
// llvmpipe), where the cost of the UI is in its triangles and pixels, not in building them: every
// triangle is set up and binned into each tile it crosses, and every covered pixel is a blended texture
// fetch. Colours are ImGui's packed IM_COL32 values, points window pixels (y down).
#include <glm/glm.hpp>

#include "platform/ui/UI.h"

struct ImDrawList;

// ImGui's anti-aliased filled shapes, covering exactly the same pixels with exactly the same colours
// but in triangles that are cheap to rasterise: ImGui fills a convex shape as a fan from its first
// point, n-2 slivers that all cross the shape; these split it into triangles about as wide as they are
// long.
namespace ui_draw {
void FillRect(ImDrawList& draw, glm::vec2 min, glm::vec2 max, unsigned color, float rounding);
void FillCircle(ImDrawList& draw, glm::vec2 centre, float radius, unsigned color, int segments = 0);
// The shadow of a rounded rect, `drop` pixels below it, drawn before the rect. When the rect will be
// drawn over it opaque and untextured (`underOpaqueBody`), only the rim that shows below it is filled.
void DropShadow(ImDrawList& draw, glm::vec2 min, glm::vec2 max, float rounding, float drop, unsigned color,
                bool underOpaqueBody);

// A colour as ImGui packs it, its alpha times `alphaScale`.
unsigned ToImColor(const Color& c, float alphaScale = 1.0f);

// The "Circle" sprite where the font atlas holds a copy of it (FontAtlas.h): its corners there (y down).
// Rings and dots drawn from the atlas share the texts' texture, so a canvas of panels, rings and labels
// needs no draw of its own.
struct AtlasSprite {
    bool present = false;
    glm::vec2 uv0{0.0f}, uv1{0.0f};
};
// The circle at window rect [a, b], or its pie from the top clockwise over `fill` of the turn (the
// radial fill), as a few large triangles. False when the atlas has no circle.
bool AtlasCircle(ImDrawList& draw, const AtlasSprite& circle, glm::vec2 a, glm::vec2 b, unsigned color,
                 float fill);
// A box with corners rounded by `rounding` pixels as seven quads, its corners quarters of the atlas's
// circle (a head-up's box: a tenth of the triangles of a path with a fringe round it). False when the
// atlas has no circle.
bool AtlasRoundedBox(ImDrawList& draw, const AtlasSprite& circle, glm::vec2 a, glm::vec2 b, float rounding,
                     unsigned color);

// Turns what was drawn since vertex `from` by `radians` anticlockwise on screen about `pivot`. A turn is
// rigid, so fills, their anti-aliased fringes and glyphs stay as they were drawn, only turned.
void TurnVertices(ImDrawList& draw, int from, glm::vec2 pivot, float radians);
}  // namespace ui_draw
