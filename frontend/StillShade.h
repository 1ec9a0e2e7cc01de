#pragma once
// The still station's sun shadow map, drawn again on the CPU at the same texels as the one on the
// device: it tells whether something that moves stands wholly inside the shadow the station already
// casts (a customer under the shop's roof). Such a thing would change nothing in the sun's map, so the
// renderer leaves it out of the moving casters' pass, and with nothing else moving skips that pass.
//
// A point P is shadowed by a moving caster only where the caster is nearer the sun than P. Where the
// still map is nearer the sun than the whole caster, every point behind the caster is already shadowed.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

class StillShade {
public:
    // Draws the triangles (three world-space corners each) into a map of `size` × `size` texels seen
    // through the sun's orthographic `lightViewProj`, keeping the nearest depth at each texel's centre.
    void Build(const glm::mat4& lightViewProj, int size, const std::vector<glm::vec3>& corners);
    void Clear() { size_ = 0; }

    // True when the sphere lies, with a texel and `margin` metres to spare, behind the still map at every
    // texel it covers: drawn into the map, it would change no texel a receiver could notice.
    bool Covers(const glm::vec3& centre, float radius, float margin = 0.25f) const;

    bool empty() const { return size_ == 0; }
    // The map's depth at a texel, 0 nearest the sun to 1 at the far plane (1 where nothing stands).
    float DepthAt(int x, int y) const { return depth_[static_cast<std::size_t>(y * size_ + x)]; }

private:
    glm::mat4 lightViewProj_{1.0f};
    int size_ = 0;
    float texelsPerMetre_ = 0.0f, depthPerMetre_ = 0.0f;
    std::vector<float> depth_;
};
