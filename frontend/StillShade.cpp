/*
 * Keeps a depth map of the still casters as seen from the sun, drawn on the CPU, and answers how
 * far a sphere lies behind it. Build only projects the corners and sorts the triangles into square
 * tiles; a tile is drawn the first time a query touches it, so areas nobody asks about cost no
 * drawing. Behind and DepthAt both go through the drawn_ flags before they read depth_. Depth runs
 * from 0 nearest the sun to 1 farthest, and a new Build makes all tiles stale.
 */
#include "frontend/StillShade.h"

#include <algorithm>
#include <cmath>

namespace {

struct TexelBox {
    int x0, y0, x1, y1;  // inclusive
};

// The texels whose centres a triangle's bounding box can reach, clamped to the map.
TexelBox BoxOf(const glm::vec3* w, int size) {
    auto lo = [](float a, float b, float c) { return static_cast<int>(std::floor(std::min({a, b, c}))); };
    auto hi = [](float a, float b, float c) { return static_cast<int>(std::floor(std::max({a, b, c}))); };
    // A triangle wholly off the map gives an inverted box, which callers take as empty: one ending
    // at x = -5 has x0 = 0 and x1 = -5.
    return {std::max(0, lo(w[0].x, w[1].x, w[2].x)), std::max(0, lo(w[0].y, w[1].y, w[2].y)),
            std::min(size - 1, hi(w[0].x, w[1].x, w[2].x)), std::min(size - 1, hi(w[0].y, w[1].y, w[2].y))};
}

}  // namespace

void StillShade::Build(const glm::mat4& lightViewProj, int size, const std::vector<glm::vec3>& corners) {
    lightViewProj_ = lightViewProj;
    size_ = std::max(0, size);
    // glm stores columns first, so this gathers row r: how much clip coordinate r changes per
    // metre.
    auto rowLength = [&](int r) {
        return glm::length(glm::vec3(lightViewProj[0][r], lightViewProj[1][r], lightViewProj[2][r]));
    };
    // Clip space is 2 wide, hence the half. A view 40 m wide has a row length of 0.05, which at
    // 1024 texels makes 25.6 texels per metre. The same scale serves for y, so the view must be as
    // high as it is wide.
    texelsPerMetre_ = rowLength(0) * 0.5f * static_cast<float>(size_);
    depthPerMetre_ = rowLength(2) * 0.5f;
    tiles_ = (size_ + kTile - 1) / kTile;
    const auto tileCount = static_cast<std::size_t>(tiles_) * static_cast<std::size_t>(tiles_);
    // Old depths may remain here: with the flags below at zero, each tile is cleared before it is
    // read.
    depth_.resize(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_));
    drawn_.assign(tileCount, 0);
    tileStart_.assign(tileCount + 1, 0);
    tileFaces_.clear();
    window_.clear();
    if (size_ == 0) return;
    const float s = static_cast<float>(size_);
    window_.reserve(corners.size());
    for (const glm::vec3& c : corners) {
        const glm::vec4 p = lightViewProj * glm::vec4(c, 1.0f);
        // There is no division by w, so the matrix must be orthographic.
        window_.emplace_back((p.x * 0.5f + 0.5f) * s, (p.y * 0.5f + 0.5f) * s, p.z * 0.5f + 0.5f);
    }
    // Sorted into the tiles their bounds touch: counted, then placed.
    auto eachTile = [&](std::size_t t, auto&& visit) {
        const TexelBox b = BoxOf(&window_[t], size_);
        if (b.x0 > b.x1 || b.y0 > b.y1) return;
        for (int ty = b.y0 / kTile; ty <= b.y1 / kTile; ++ty)
            for (int tx = b.x0 / kTile; tx <= b.x1 / kTile; ++tx)
                visit(static_cast<std::size_t>(ty * tiles_ + tx));
    };
    // Each count is stored one place further on, so the running sum turns counts into starts: 2,
    // 0, 3 is held as 0, 2, 0, 3 and becomes 0, 2, 2, 5. Tile i then owns the faces from start i
    // up to start i + 1.
    for (std::size_t t = 0; t + 2 < window_.size(); t += 3)
        eachTile(t, [&](std::size_t tile) { ++tileStart_[tile + 1]; });
    for (std::size_t i = 1; i <= tileCount; ++i)
        tileStart_[i] += tileStart_[i - 1];
    tileFaces_.resize(tileStart_[tileCount]);
    // The second pass moves these cursors and leaves tileStart_ intact for DrawTile.
    std::vector<std::uint32_t> next(tileStart_.begin(), tileStart_.end() - 1);
    for (std::size_t t = 0; t + 2 < window_.size(); t += 3)
        eachTile(t, [&](std::size_t tile) { tileFaces_[next[tile]++] = static_cast<std::uint32_t>(t); });
}

// Draws only the part of each face inside this tile; a face spanning several tiles is listed in
// each of them. Texels no face covers stay at 1, the far end.
void StillShade::DrawTile(int tile) {
    drawn_[static_cast<std::size_t>(tile)] = 1;
    const int tx0 = (tile % tiles_) * kTile, ty0 = (tile / tiles_) * kTile;
    const int tx1 = std::min(size_, tx0 + kTile) - 1, ty1 = std::min(size_, ty0 + kTile) - 1;
    for (int y = ty0; y <= ty1; ++y)
        std::fill_n(depth_.begin() + static_cast<std::ptrdiff_t>(y * size_ + tx0), tx1 - tx0 + 1, 1.0f);
    for (std::uint32_t f = tileStart_[static_cast<std::size_t>(tile)];
         f < tileStart_[static_cast<std::size_t>(tile) + 1]; ++f) {
        const glm::vec3* w = &window_[tileFaces_[f]];
        const float area = (w[1].x - w[0].x) * (w[2].y - w[0].y) - (w[2].x - w[0].x) * (w[1].y - w[0].y);
        if (std::abs(area) < 1e-9f) continue;  // edge-on to the sun: covers no texel centre
        const TexelBox b = BoxOf(w, size_);
        // The area carries the winding's sign, and dividing by it makes the weights positive
        // inside for both windings.
        const float inv = 1.0f / area;
        for (int y = std::max(b.y0, ty0); y <= std::min(b.y1, ty1); ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            float* row = depth_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_);
            for (int x = std::max(b.x0, tx0); x <= std::min(b.x1, tx1); ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                // Barycentric weights, positive inside whichever way the corners wind.
                const float b0 = ((w[1].x - px) * (w[2].y - py) - (w[2].x - px) * (w[1].y - py)) * inv;
                const float b1 = ((w[2].x - px) * (w[0].y - py) - (w[0].x - px) * (w[2].y - py)) * inv;
                const float b2 = 1.0f - b0 - b1;
                if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) continue;
                row[x] = std::min(row[x], b0 * w[0].z + b1 * w[1].z + b2 * w[2].z);
            }
        }
    }
}

// x and y must lie within the map; they are not checked here.
float StillShade::DepthAt(int x, int y) {
    const int tile = (y / kTile) * tiles_ + x / kTile;
    if (!drawn_[static_cast<std::size_t>(tile)]) DrawTile(tile);
    return depth_[static_cast<std::size_t>(y * size_ + x)];
}

// Returns metres. Above zero, the whole sphere lies behind the still casters; below zero, some
// part may be in the sun. A nearest depth of 0.6 against a farthest of 0.5, at 0.01 per metre,
// gives 10. Without a map, or partly off it, the answer is hugely negative and so reads as open.
float StillShade::Behind(const glm::vec3& centre, float radius) {
    constexpr float kOpen = -1e30f;
    if (size_ == 0 || depthPerMetre_ <= 0.0f) return kOpen;
    const glm::vec4 p = lightViewProj_ * glm::vec4(centre, 1.0f);
    const float s = static_cast<float>(size_);
    const float cx = (p.x * 0.5f + 0.5f) * s, cy = (p.y * 0.5f + 0.5f) * s;
    // The sphere's side nearest the sun, against the station's shadow there.
    const float nearest = p.z * 0.5f + 0.5f - radius * depthPerMetre_;
    // One texel to spare around the sphere's outline: a texel the device draws and this map does not
    // (an edge between two of its centres) then still lies inside what is looked at.
    const float reach = radius * texelsPerMetre_ + 1.0f;
    const int x0 = static_cast<int>(std::floor(cx - reach)), x1 = static_cast<int>(std::floor(cx + reach));
    const int y0 = static_cast<int>(std::floor(cy - reach)), y1 = static_cast<int>(std::floor(cy + reach));
    if (x0 < 0 || y0 < 0 || x1 >= size_ || y1 >= size_) return kOpen;  // partly off the map
    for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty)
        for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx)
            if (!drawn_[static_cast<std::size_t>(ty * tiles_ + tx)]) DrawTile(ty * tiles_ + tx);
    // The margin is just over half a texel's diagonal, so a texel that only overlaps the circle
    // counts although its centre lies outside.
    const float reach2 = (reach + 0.7072f) * (reach + 0.7072f);
    float farthest = 0.0f;  // the still map's depth farthest from the sun within the sphere's outline
    for (int y = y0; y <= y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float* row = depth_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_);
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            // Taking the farthest depth makes one uncovered texel decide: it holds 1, which pulls
            // the answer below zero for a sphere whose near side is within the depth range.
            if (dx * dx + dy * dy <= reach2) farthest = std::max(farthest, row[x]);
        }
    }
    return (nearest - farthest) / depthPerMetre_;
}
