// The frame context: the view and the sun, and where the sun's map lies this frame.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/Renderer.h"
#include "platform/GameObject.h"
#include "platform/render/Light.h"

namespace {

// The sun's map: the half width of the square it covers, and its depth range, in metres.
constexpr float kShadowRadius = 34.0f;
constexpr float kShadowNear = 1.0f, kShadowFar = 260.0f;
// The look-up's bias with filtering: a constant, and how many texels of a face's slope to the sun
// (up to the steepest slope given) it allows for. The filter reaches a texel and a half from the
// look-up point; the polygon offset the map is drawn with allows for about one more.
constexpr float kBiasMetres = 0.02f;
constexpr float kSlopeBiasTexels = 1.0f;
constexpr float kSteepestBiasedSlope = 8.0f;

}  // namespace

void Renderer::BeginFrame(FrameContext& f) const {
    const CameraPose& view = f.view;
    const float aspect = static_cast<float>(f.width) / static_cast<float>(std::max(1, f.height));
    f.viewProj = view.ProjectionMatrix(aspect) * view.ViewMatrix();
    f.planes = render::FrustumPlanes(f.viewProj);

    const Light* sun = Light::sun();
    f.sunTravel = glm::normalize(glm::vec3(-0.45f, -0.8f, 0.4f));
    f.sunColor = Color::Rgb(255, 244, 226);
    f.sunIntensity = 0.65f;
    f.castShadows = shadows;
    if (sun) {
        f.sunTravel = sun->transform().forward();
        f.sunColor = sun->color;
        f.sunIntensity = sun->intensity;
        f.castShadows = f.castShadows && sun->shadows;
    }
    f.towardSun = -f.sunTravel;
    const int shadowSize = sunMaps_.size;

    // The sun's view: where its shadow map lies this frame.
    f.lightViewProj = glm::mat4(1.0f);
    if (f.castShadows) {
        constexpr float kRadius = kShadowRadius;
        glm::vec3 flatForward = view.forward();
        flatForward.y = 0.0f;
        flatForward = glm::length(flatForward) > 1e-4f ? glm::normalize(flatForward) : glm::vec3(0, 0, 1);
        // The area the map covers moves in whole-metre steps on the ground, so the small sway of a
        // standing player leaves the map (and the cache below) alone.
        glm::vec3 focus = glm::round(view.position + flatForward * (kRadius * 0.55f));
        focus.y = 0.0f;
        const glm::vec3 up = std::abs(f.sunTravel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAtLH(focus - f.sunTravel * 120.0f, focus, up);
        // Keep the shadow map's texel grid fixed in the world, or edges crawl as the player moves.
        const float texel = 2.0f * kRadius / static_cast<float>(shadowSize);
        glm::vec4 origin = lightView * glm::vec4(focus, 1.0f);
        const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
        f.lightViewProj =
            glm::orthoLH_NO(-kRadius, kRadius, -kRadius, kRadius, kShadowNear, kShadowFar) * lightView;
        f.sunPlanes = render::FrustumPlanes(f.lightViewProj);
    }
    // The look-up's bias in the map's depth units (which span its near to far plane): with filtering, a
    // few centimetres and a texel's worth of each face's slope to the sun, on top of the polygon
    // offset the map is drawn with; without, the one large allowance that kept acne away but lifted
    // shadows off the feet of what casts them.
    const float depthPerMetre = 1.0f / (kShadowFar - kShadowNear);
    const float texelMetres = 2.0f * kShadowRadius / static_cast<float>(shadowSize);
    f.shadowBias = shadowFiltering_ ? glm::vec3(kSlopeBiasTexels * texelMetres * depthPerMetre,
                                                kBiasMetres * depthPerMetre, kSteepestBiasedSlope)
                                    : glm::vec3(0.0f, 0.0015f, 0.0f);
}
