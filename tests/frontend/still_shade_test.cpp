// The renderer's CPU copy of the still station's sun shadow: what stands wholly in the shadow of a roof
// is left out of the moving casters' pass, and anything whose shadow could land where the sun reaches
// (beside the roof, under a gap in it, above it, off the map) is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/StillShade.h"

namespace {

// The sun's view as the renderer makes it: orthographic, 34 m each way round `focus`, from `travel`.
glm::mat4 SunView(const glm::vec3& travel, const glm::vec3& focus = glm::vec3(0.0f)) {
    const glm::vec3 up = std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::orthoLH_NO(-34.0f, 34.0f, -34.0f, 34.0f, 1.0f, 260.0f) *
           glm::lookAtLH(focus - glm::normalize(travel) * 120.0f, focus, up);
}

// A flat roof at `height` over x and z from `lo` to `hi`, as two triangles.
void AddRoof(std::vector<glm::vec3>& corners, glm::vec2 lo, glm::vec2 hi, float height) {
    const glm::vec3 a(lo.x, height, lo.y), b(hi.x, height, lo.y), c(hi.x, height, hi.y),
        d(lo.x, height, hi.y);
    corners.insert(corners.end(), {a, b, c, a, c, d});
}

TEST(StillShadeTest, OnlyWhatStandsWhollyInTheStillShadowIsCovered) {
    // A shop roof 10 m × 8 m at 3 m, in two halves with a 20 cm skylight between them at x = 5.
    std::vector<glm::vec3> roof;
    AddRoof(roof, {0.0f, 0.0f}, {4.9f, 8.0f}, 3.0f);
    AddRoof(roof, {5.1f, 0.0f}, {10.0f, 8.0f}, 3.0f);
    struct Case {
        std::string what;
        glm::vec3 sunTravel, centre;
        float radius;
        bool covered;
    };
    const glm::vec3 down(0.0f, -1.0f, 0.0f), slanted(-0.45f, -0.8f, 0.4f);
    const std::vector<Case> cases = {
        {"a customer under the roof, sun overhead", down, {2.5f, 0.9f, 4.0f}, 1.0f, true},
        {"under the roof, the sun slanting", slanted, {1.5f, 0.9f, 4.0f}, 1.0f, true},
        {"reaching out past the roof's edge", down, {9.5f, 0.9f, 4.0f}, 1.0f, false},
        {"outside on the forecourt", down, {15.0f, 0.9f, 4.0f}, 1.0f, false},
        {"under the skylight", down, {5.0f, 0.9f, 2.0f}, 0.3f, false},
        {"beside the skylight", down, {7.5f, 0.9f, 2.0f}, 0.3f, true},
        {"on the roof, nearer the sun than it", down, {2.5f, 3.5f, 4.0f}, 0.4f, false},
        {"just under the roof, within the margin", down, {2.5f, 2.5f, 4.0f}, 0.4f, false},
        {"half off the map", down, {33.8f, 0.9f, 4.0f}, 1.0f, false},
    };
    for (const Case& c : cases) {
        StillShade shade;
        shade.Build(SunView(c.sunTravel), 1024, roof);
        EXPECT_EQ(shade.Covers(c.centre, c.radius), c.covered) << c.what;
    }
}

TEST(StillShadeTest, KeepsTheNearestDepthAndCoversNothingBeforeItIsBuilt) {
    StillShade shade;
    EXPECT_FALSE(shade.Covers({0, 0, 0}, 0.5f));  // no still station yet: everything casts
    std::vector<glm::vec3> corners;
    AddRoof(corners, {-5.0f, -5.0f}, {5.0f, 5.0f}, 2.0f);
    AddRoof(corners, {-5.0f, -5.0f}, {5.0f, 5.0f}, 6.0f);  // a higher one over it, nearer the sun
    shade.Build(SunView({0, -1, 0}), 1024, corners);
    EXPECT_TRUE(shade.Covers({0.0f, 4.0f, 0.0f}, 0.5f));  // between the two: under the higher roof
    // The map outside both roofs is open sky, and the centre holds the higher roof's depth.
    EXPECT_FLOAT_EQ(shade.DepthAt(5, 5), 1.0f);
    EXPECT_NEAR(shade.DepthAt(512, 512), (114.0f - 1.0f) / 259.0f, 1e-3f);
    // Edge-on faces (a wall seen from straight above) cover nothing.
    StillShade walls;
    walls.Build(SunView({0, -1, 0}), 1024, {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f}});
    EXPECT_FALSE(walls.Covers({0.0f, 1.0f, 0.0f}, 0.05f));
}

}  // namespace
