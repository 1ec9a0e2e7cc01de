#pragma once
// The still station's sun shadow map, drawn again on the CPU at the same texels as the one on the
// device: it tells whether something that moves stands wholly inside the shadow the station already
// casts (a customer under the shop's roof). Such a thing would change nothing in the sun's map, so the
// renderer leaves it out of the moving casters' pass, and with nothing else moving skips that pass.
//
// A point P is shadowed by a moving caster only where the caster is nearer the sun than P. Where the
// still map is nearer the sun than the whole caster, every point behind the caster is already shadowed.
//
// The still batch changes often (a door swings, settles and joins it again), so building is cheap: the
// faces are only sorted into tiles of the map, and a tile is drawn the first time a question needs it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class StillShade {
public:
    // Takes the triangles (three world-space corners each) seen through the sun's orthographic
    // `lightViewProj` into a map of `size` × `size` texels that keeps the nearest depth at each texel's
    // centre.
    void Build(const glm::mat4& lightViewProj, int size, const std::vector<glm::vec3>& corners);

    // True when the sphere lies, with a texel and `margin` metres to spare, behind the still map at every
    // texel it covers: drawn into the map, it would change no texel a receiver could notice.
    bool Covers(const glm::vec3& centre, float radius, float margin = 0.25f) {
        return Behind(centre, radius) > margin;
    }
    // How many metres the sphere's side nearest the sun lies behind the still map, at the least, over
    // every texel it covers with a texel to spare (negative where the sun reaches it; far below zero when
    // it is partly off the map).
    float Behind(const glm::vec3& centre, float radius);

    // The map's depth at a texel, 0 nearest the sun to 1 at the far plane (1 where nothing stands).
    float DepthAt(int x, int y);

private:
    static constexpr int kTile = 32;  // texels a side
    void DrawTile(int tile);

    glm::mat4 lightViewProj_{1.0f};
    int size_ = 0, tiles_ = 0;  // tiles a side
    float texelsPerMetre_ = 0.0f, depthPerMetre_ = 0.0f;
    std::vector<glm::vec3> window_;  // the corners in texels across and depth along the sun
    // Each tile's triangles (by first corner), as offsets into `tileFaces_`: tile t's are
    // [tileStart_[t], tileStart_[t + 1]).
    std::vector<std::uint32_t> tileStart_, tileFaces_;
    std::vector<std::uint8_t> drawn_;
    std::vector<float> depth_;
};
