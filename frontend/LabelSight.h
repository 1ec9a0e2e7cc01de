#pragma once
// Which of the world's labels (world-space canvases: a customer's wish, a car's demand bubble, a solar
// panel's dirt readout) the eye can see. The UI painter asks for each world canvas it is about to
// place; a label behind something solid is left out, as the world would hide it.
//
// "Solid" is what the physics world holds and the eye would see as such: a collider that is not a
// trigger, on an object drawn opaque (by its own mesh, its children's or a jointed figure's). The
// label's own carrier (the object it hangs on: the customer, the car, the panel's stand, with
// everything under it) never hides it, and nor does glass. The answer comes from a ray from the eye to
// the label's anchor, cast again at most every kRecastFrames frames per label (at once for a label not
// asked about in the last frame, or when the eye has jumped), the labels' rays spread over those
// frames. Front end only; called in the render phase.
#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

class Canvas;
class PhysicsWorld;

class LabelSight {
public:
    static constexpr int kRecastFrames = 4;

    // Whether `canvas` can be seen from `eye` in frame `frame` (a number that grows by one a frame).
    bool Visible(PhysicsWorld& physics, const Canvas& canvas, const glm::vec3& eye, std::uint64_t frame);
    // Drops what is kept for labels not asked about since `frame`.
    void Forget(std::uint64_t frame);
    // Rays cast so far (tests and diagnostics).
    std::uint64_t rays() const { return rays_; }

private:
    struct Entry {
        bool visible = true;
        std::uint64_t castIn = 0, askedIn = 0;
        glm::vec3 eye{0.0f};
    };
    static bool Blocked(PhysicsWorld& physics, const Canvas& canvas, const glm::vec3& eye);

    std::unordered_map<const Canvas*, Entry> entries_;
    std::uint64_t rays_ = 0;
};
