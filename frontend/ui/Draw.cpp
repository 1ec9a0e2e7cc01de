#include "frontend/ui/Draw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

ImVec2 V(glm::vec2 p) {
    return {p.x, p.y};
}

// Where the next primitive of a draw list starts.
struct Mark {
    int idx, vtx;
};

Mark MarkOf(const ImDrawList& d) {
    return {d.IdxBuffer.Size, d.VtxBuffer.Size};
}

// ImGui fills an anti-aliased convex polygon of n points with 2n vertices, the inner and the outer one
// of each point's fringe in turn, then indexes the inner polygon as a fan from its first point
// ((n-2)*3 indices) and then the fringe (n*6). The number of points of the fill made since `m`, or 0
// when it is not such a fill (nothing was drawn, or a plain rect or anti-aliasing off).
int ConvexFillPoints(const ImDrawList& d, const Mark& m) {
    const int vertices = d.VtxBuffer.Size - m.vtx;
    const int n = vertices / 2;
    if (n < 3 || vertices != 2 * n || d.IdxBuffer.Size - m.idx != (n - 2) * 3 + n * 6) return 0;
    const ImDrawIdx* fan = d.IdxBuffer.Data + m.idx;
    if (fan[1] != fan[0] + 2 || fan[2] != fan[0] + 4) return 0;
    return n;
}

// Indexes the convex polygon whose k-th point has the index at(k) (k = n is the first point again) as
// n-2 triangles about as wide as they are long: a triangle between thirds of the outline, then each
// chain between two joined points split at its middle, recursively. Writes (n-2)*3 indices.
template <class At>
void SplitChain(ImDrawIdx*& out, const At& at, int i, int j) {
    if (j - i < 2) return;
    const int m = (i + j) / 2;
    *out++ = at(i);
    *out++ = at(m);
    *out++ = at(j);
    SplitChain(out, at, i, m);
    SplitChain(out, at, m, j);
}

template <class At>
void SpreadTriangles(ImDrawIdx* out, int n, const At& at) {
    const int b = n / 3, c = 2 * n / 3;
    *out++ = at(0);
    *out++ = at(b);
    *out++ = at(c);
    SplitChain(out, at, 0, b);
    SplitChain(out, at, b, c);
    SplitChain(out, at, c, n);
}

// Re-indexes the inner polygon of the fill made since `m`; the vertices and the fringe stay as they are.
void SpreadFill(ImDrawList& d, const Mark& m) {
    const int n = ConvexFillPoints(d, m);
    if (n <= 3) return;
    const ImDrawIdx first = d.IdxBuffer[m.idx];
    SpreadTriangles(d.IdxBuffer.Data + m.idx, n,
                    [&](int k) { return static_cast<ImDrawIdx>(first + 2 * (k % n)); });
}

// Trims the fill made since `m`, the shadow of a body drawn next, opaque and untextured, `drop` pixels
// higher: every pixel inside the body's inner polygon is painted over. Of the shadow's inner polygon
// only the part at and below `cutY` is filled (above it the shadow lies inside the body), cut through
// its two vertical sides so that every edge kept lies on the same line as before; the fringe triangles
// that lie inside the body are left out. False (and nothing changed) when the polygon does not cross
// `cutY` so.
bool TrimUnderBody(ImDrawList& d, const Mark& m, float drop, float cutY) {
    const int n = ConvexFillPoints(d, m);
    if (n == 0) return false;
    const ImDrawIdx first = d.IdxBuffer[m.idx];
    const unsigned added = d._VtxCurrentIdx;  // the index the first new vertex gets
    if (added + 2 > static_cast<unsigned>(static_cast<ImDrawIdx>(-1))) return false;
    // Point k of the outline has its inner vertex at vtx[2 * k], its fringe's outer one after it.
    const ImDrawVert* vtx = d.VtxBuffer.Data + m.vtx;
    auto point = [&](int k) { return vtx[2 * (k % n)].pos; };
    // The kept polygon: its points as indices, the two cut points as the new vertices.
    static thread_local std::vector<ImDrawIdx> kept, fringe;
    kept.clear();
    ImDrawVert cut[2];
    int cuts = 0;
    for (int k = 0; k < n; ++k) {
        const ImVec2 p = point(k), q = point(k + 1);
        const bool pBelow = p.y >= cutY, qBelow = q.y >= cutY;
        if (pBelow) kept.push_back(static_cast<ImDrawIdx>(first + 2 * k));
        if (pBelow == qBelow) continue;
        if (cuts == 2 || std::abs(q.x - p.x) > 1e-3f) return false;
        cut[cuts] = vtx[2 * k];
        cut[cuts].pos = ImVec2(p.x + (q.x - p.x) * (cutY - p.y) / (q.y - p.y), cutY);
        kept.push_back(static_cast<ImDrawIdx>(added + static_cast<unsigned>(cuts)));
        ++cuts;
    }
    const int keptPoints = static_cast<int>(kept.size());
    if (cuts != 2 || keptPoints < 3) return false;

    // Which of the fill's vertices lie inside the body (the shadow's inner polygon moved up) by more
    // than the rasteriser's snapping; a fringe triangle with all three inside is painted over.
    float turn = 0.0f;  // the outline's orientation
    for (int k = 0; k < n; ++k)
        turn += point(k).x * point(k + 1).y - point(k + 1).x * point(k).y;
    const float side = turn > 0.0f ? 1.0f : -1.0f;
    struct Edge {
        ImVec2 from;
        float ex, ey, margin;
    };
    static thread_local std::vector<Edge> edges;
    static thread_local std::vector<unsigned char> inside;
    edges.clear();
    for (int k = 0; k < n; ++k) {
        const ImVec2 a = point(k), b = point(k + 1);
        const float ex = (b.x - a.x) * side, ey = (b.y - a.y) * side;
        edges.push_back({a, ex, ey, (1.0f / 32.0f) * std::sqrt(ex * ex + ey * ey)});
    }
    inside.assign(static_cast<std::size_t>(2 * n), 0);
    for (int v = 0; v < 2 * n; ++v) {
        const ImVec2 q(vtx[v].pos.x, vtx[v].pos.y + drop);
        bool in = true;
        for (const Edge& e : edges)
            if (e.ex * (q.y - e.from.y) - e.ey * (q.x - e.from.x) < e.margin) {
                in = false;
                break;
            }
        inside[static_cast<std::size_t>(v)] = in;
    }
    const int fan = (n - 2) * 3;
    const ImDrawIdx* fringeIdx = d.IdxBuffer.Data + m.idx + fan;
    fringe.clear();
    for (int t = 0; t < n * 6; t += 3) {
        const ImDrawIdx* tri = fringeIdx + t;
        auto in = [&](int c) { return inside[static_cast<std::size_t>(tri[c] - first)] != 0; };
        if (in(0) && in(1) && in(2)) continue;
        fringe.insert(fringe.end(), tri, tri + 3);
    }

    const int keptFan = (keptPoints - 2) * 3;
    const int removed = fan + n * 6 - keptFan - static_cast<int>(fringe.size());
    ImDrawIdx* idx = d.IdxBuffer.Data + m.idx;
    SpreadTriangles(idx, keptPoints, [&](int k) { return kept[static_cast<std::size_t>(k % keptPoints)]; });
    std::copy(fringe.begin(), fringe.end(), idx + keptFan);
    d.IdxBuffer.shrink(d.IdxBuffer.Size - removed);
    d.CmdBuffer.back().ElemCount -= static_cast<unsigned>(removed);
    d.VtxBuffer.push_back(cut[0]);
    d.VtxBuffer.push_back(cut[1]);
    d._VtxCurrentIdx += 2;
    d._VtxWritePtr = d.VtxBuffer.Data + d.VtxBuffer.Size;
    d._IdxWritePtr = d.IdxBuffer.Data + d.IdxBuffer.Size;
    return true;
}

}  // namespace

namespace ui_draw {

void FillRect(ImDrawList& draw, glm::vec2 min, glm::vec2 max, unsigned color, float rounding) {
    const Mark m = MarkOf(draw);
    draw.AddRectFilled(V(min), V(max), color, rounding);
    SpreadFill(draw, m);
}

void FillCircle(ImDrawList& draw, glm::vec2 centre, float radius, unsigned color, int segments) {
    const Mark m = MarkOf(draw);
    draw.AddCircleFilled(V(centre), radius, color, segments);
    SpreadFill(draw, m);
}

void DropShadow(ImDrawList& draw, glm::vec2 min, glm::vec2 max, float rounding, float drop, unsigned color,
                bool underOpaqueBody) {
    const Mark m = MarkOf(draw);
    draw.AddRectFilled(ImVec2(min.x, min.y + drop), ImVec2(max.x, max.y + drop), color, rounding);
    // Above the body's lower corners the shadow (the body moved down) lies inside the body's own inner
    // polygon, which an opaque body paints over completely; one pixel spare for the fringe's offsets.
    // ImGui clamps the corner radius the same way.
    const float radius = std::min({rounding, (max.x - min.x) * 0.5f - 1.0f, (max.y - min.y) * 0.5f - 1.0f});
    if (!underOpaqueBody || !TrimUnderBody(draw, m, drop, max.y - radius - 1.0f)) SpreadFill(draw, m);
}

unsigned ToImColor(const Color& c, float alphaScale) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

bool AtlasCircle(ImDrawList& draw, const AtlasSprite& circle, glm::vec2 a, glm::vec2 b, unsigned color,
                 float fill) {
    if (!circle.present) return false;
    if (!(fill > 0.0f)) return true;
    ImDrawList& d = draw;
    const glm::vec2 size = glm::max(b - a, glm::vec2(1e-6f));
    auto uv = [&](glm::vec2 p) {
        const glm::vec2 t = glm::clamp((p - a) / size, glm::vec2(0.0f), glm::vec2(1.0f));
        return V(circle.uv0 + t * (circle.uv1 - circle.uv0));
    };
    if (fill >= 1.0f) {
        d.PrimReserve(6, 4);
        d.PrimRectUV(V(a), V(b), V(circle.uv0), V(circle.uv1), color);
        return true;
    }
    // The pie's outline runs round the square the disc fills, from the top clockwise (y is down), and
    // the texture's edge rounds it: a few large triangles in place of a fan of slivers round the arc.
    const glm::vec2 c = (a + b) * 0.5f, h = size * 0.5f;
    const float turn = -kPi / 2 + 2.0f * kPi * fill;
    const glm::vec2 dir(std::cos(turn), std::sin(turn));
    glm::vec2 outline[6];
    int points = 0;
    outline[points++] = {c.x, a.y};
    const glm::vec2 corners[4] = {{b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}};
    for (int k = 0; k < 4; ++k)
        if (fill > (2.0f * static_cast<float>(k) + 1.0f) / 8.0f) outline[points++] = corners[k];
    outline[points++] = c + dir * h / std::max(std::abs(dir.x), std::abs(dir.y));
    // The two straight edges get a one-pixel fringe fading out, as ImGui's anti-aliased fills have.
    const bool fringe = (d.Flags & ImDrawListFlags_AntiAliasedFill) != 0;
    const ImU32 clear = color & ~IM_COL32_A_MASK;
    const int vertices = 1 + points + (fringe ? 4 : 0);
    const int indices = 3 * (points - 1) + (fringe ? 12 : 0);
    d.PrimReserve(indices, vertices);
    const auto base = static_cast<ImDrawIdx>(d._VtxCurrentIdx);
    d.PrimWriteVtx(V(c), uv(c), color);
    for (int k = 0; k < points; ++k)
        d.PrimWriteVtx(V(outline[k]), uv(outline[k]), color);
    for (int k = 0; k + 1 < points; ++k) {
        d.PrimWriteIdx(base);
        d.PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + k));
        d.PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + k));
    }
    if (fringe) {
        // Outward from the pie: left of its first edge (straight up), clockwise past its last.
        const glm::vec2 out[2] = {{-1.0f, 0.0f}, {-dir.y, dir.x}};
        const int ends[2] = {1, points};
        for (int e = 0; e < 2; ++e) {
            const glm::vec2 tip = outline[ends[e] - 1];
            const auto at = static_cast<ImDrawIdx>(base + 1 + points + 2 * e);
            d.PrimWriteVtx(V(c + out[e]), uv(c + out[e]), clear);
            d.PrimWriteVtx(V(tip + out[e]), uv(tip + out[e]), clear);
            d.PrimWriteIdx(base);
            d.PrimWriteIdx(static_cast<ImDrawIdx>(base + ends[e]));
            d.PrimWriteIdx(static_cast<ImDrawIdx>(at + 1));
            d.PrimWriteIdx(base);
            d.PrimWriteIdx(static_cast<ImDrawIdx>(at + 1));
            d.PrimWriteIdx(at);
        }
    }
    return true;
}

bool AtlasRoundedBox(ImDrawList& draw, const AtlasSprite& circle, glm::vec2 a, glm::vec2 b, float rounding,
                     unsigned color) {
    if (!circle.present) return false;
    const float r = std::min({rounding, (b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f});
    if (!(r > 0.0f)) return false;
    ImDrawList& d = draw;
    d.PrimReserve(7 * 6, 7 * 4);
    // The middle band from top to bottom, then the two side bands between the corners.
    d.PrimRect(ImVec2(a.x + r, a.y), ImVec2(b.x - r, b.y), color);
    d.PrimRect(ImVec2(a.x, a.y + r), ImVec2(a.x + r, b.y - r), color);
    d.PrimRect(ImVec2(b.x - r, a.y + r), ImVec2(b.x, b.y - r), color);
    const glm::vec2 mid = (circle.uv0 + circle.uv1) * 0.5f;
    auto corner = [&](glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1) {
        d.PrimRectUV(V(p0), V(p1), V(uv0), V(uv1), color);
    };
    corner(a, a + r, circle.uv0, mid);
    corner({b.x - r, a.y}, {b.x, a.y + r}, {mid.x, circle.uv0.y}, {circle.uv1.x, mid.y});
    corner({a.x, b.y - r}, {a.x + r, b.y}, {circle.uv0.x, mid.y}, {mid.x, circle.uv1.y});
    corner(b - r, b, mid, circle.uv1);
    return true;
}

void TurnVertices(ImDrawList& d, int from, glm::vec2 pivot, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    for (int i = from; i < d.VtxBuffer.Size; ++i) {
        ImVec2& p = d.VtxBuffer[i].pos;
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;
        p = ImVec2(pivot.x + dx * c + dy * s, pivot.y - dx * s + dy * c);
    }
}

}  // namespace ui_draw
