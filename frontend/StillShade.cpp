#include "frontend/StillShade.h"

#include <algorithm>
#include <cmath>

void StillShade::Build(const glm::mat4& lightViewProj, int size, const std::vector<glm::vec3>& corners) {
    lightViewProj_ = lightViewProj;
    size_ = std::max(0, size);
    depth_.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 1.0f);
    auto rowLength = [&](int r) {
        return glm::length(glm::vec3(lightViewProj[0][r], lightViewProj[1][r], lightViewProj[2][r]));
    };
    texelsPerMetre_ = rowLength(0) * 0.5f * static_cast<float>(size_);
    depthPerMetre_ = rowLength(2) * 0.5f;
    if (size_ == 0) return;
    const float s = static_cast<float>(size_);
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        // Window coordinates: texel units across, depth 0..1 along the sun.
        glm::vec3 w[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec4 p = lightViewProj * glm::vec4(corners[t + static_cast<std::size_t>(k)], 1.0f);
            w[k] = {(p.x * 0.5f + 0.5f) * s, (p.y * 0.5f + 0.5f) * s, p.z * 0.5f + 0.5f};
        }
        const float area = (w[1].x - w[0].x) * (w[2].y - w[0].y) - (w[2].x - w[0].x) * (w[1].y - w[0].y);
        if (std::abs(area) < 1e-9f) continue;  // edge-on to the sun: covers no texel centre
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({w[0].x, w[1].x, w[2].x}))));
        const int x1 = std::min(size_ - 1, static_cast<int>(std::floor(std::max({w[0].x, w[1].x, w[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({w[0].y, w[1].y, w[2].y}))));
        const int y1 = std::min(size_ - 1, static_cast<int>(std::floor(std::max({w[0].y, w[1].y, w[2].y}))));
        const float inv = 1.0f / area;
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            float* row = depth_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_);
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                // Barycentric weights, positive inside whichever way the corners wind.
                const float b0 = ((w[1].x - px) * (w[2].y - py) - (w[2].x - px) * (w[1].y - py)) * inv;
                const float b1 = ((w[2].x - px) * (w[0].y - py) - (w[0].x - px) * (w[2].y - py)) * inv;
                const float b2 = 1.0f - b0 - b1;
                if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) continue;
                const float z = b0 * w[0].z + b1 * w[1].z + b2 * w[2].z;
                row[x] = std::min(row[x], z);
            }
        }
    }
}

bool StillShade::Covers(const glm::vec3& centre, float radius, float margin) const {
    if (size_ == 0) return false;
    const glm::vec4 p = lightViewProj_ * glm::vec4(centre, 1.0f);
    const float s = static_cast<float>(size_);
    const float cx = (p.x * 0.5f + 0.5f) * s, cy = (p.y * 0.5f + 0.5f) * s;
    // The sphere's side nearest the sun must still be behind the station's shadow there.
    const float nearest = p.z * 0.5f + 0.5f - (radius + margin) * depthPerMetre_;
    // One texel to spare around the sphere's outline: a texel the device draws and this map does not
    // (an edge between two of its centres) then still lies inside what is looked at.
    const float reach = radius * texelsPerMetre_ + 1.0f;
    const int x0 = static_cast<int>(std::floor(cx - reach)), x1 = static_cast<int>(std::floor(cx + reach));
    const int y0 = static_cast<int>(std::floor(cy - reach)), y1 = static_cast<int>(std::floor(cy + reach));
    if (x0 < 0 || y0 < 0 || x1 >= size_ || y1 >= size_) return false;  // partly off the map
    const float reach2 = (reach + 0.7072f) * (reach + 0.7072f);
    for (int y = y0; y <= y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float* row = depth_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_);
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            if (dx * dx + dy * dy > reach2) continue;
            if (row[x] >= nearest) return false;
        }
    }
    return true;
}
