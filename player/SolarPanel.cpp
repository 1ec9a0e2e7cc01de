#include "player/SolarPanel.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

void SolarPanel::Awake() {
    if (dirtMaskTextureBase) {
        const Texture2D& base = *dirtMaskTextureBase;
        dirtMaskTexture = Texture2D::Create(base.width(), base.height());
        dirtMaskTexture->name = base.name + " (scrubbed)";
        dirtMaskTexture->wrapMode = base.wrapMode;
        dirtMaskTexture->SetPixels(base.GetPixels());
        dirtMaskTexture->Apply();
        total_ = 0.0;
        dirtyPixels_ = 0;
        for (const Color& c : base.GetPixels()) {
            total_ += c.g;
            if (c.g > 0.0f) ++dirtyPixels_;
        }
        left_ = total_;
    }
    // The material is given the working copy, so painting shows on the panel while the base
    // texture stays as loaded.
    if (material && dirtMaskTexture) material->SetTexture(Material::kDirtMask, dirtMaskTexture);
    solarAnimation = GetComponent<Animator>();
    dirtAmountTotal = static_cast<float>(total_);
    dirtAmount = static_cast<float>(left_);
}

float SolarPanel::GetDirtAmount() const {
    if (total_ <= 0.0 || left_ <= 0.0) return 0.0f;
    // 0 means clean: a last speck too small for a float still reads as some dirt.
    return std::max(static_cast<float>(std::clamp(left_ / total_, 0.0, 1.0)),
                    std::numeric_limits<float>::denorm_min());
}

void SolarPanel::Update() {
    if (Input::GetMouseButton(0) && !Input::pointerStartedOverUI()) Rub();
    // Read every frame: a Space press is not lost to a frame whose rub stopped early.
    if (Input::GetKeyDown(KeyCode::Space)) Flip();
}

void SolarPanel::Rub() {
    Camera* camera = Camera::main();
    if (!camera) return;
    const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit)) return;
    // Only the panel under the pointer: another panel, or the ground, is not this one's to paint.
    if (hit.transform.get() != &transform()) return;
    PaintAt(hit.textureCoord);
}

bool SolarPanel::PaintAt(glm::vec2 uv) {
    if (!dirtMaskTexture) return false;
    Texture2D& mask = *dirtMaskTexture;
    const int w = mask.width(), h = mask.height();
    const glm::ivec2 pixel{static_cast<int>(uv.x * static_cast<float>(w)),
                           static_cast<int>(uv.y * static_cast<float>(h))};
    Debug::Log(fmt::format("UV: ({:.2f}, {:.2f}); Pixels: ({}, {})", uv.x, uv.y, pixel.x, pixel.y));
    // The distance is taken from the last accepted pixel, not from the last frame, so a slow drag
    // adds up until it paints. From (100, 100), a move to (103, 103) is 6 and is skipped, while
    // (104, 103) is 7 and paints.
    if (std::abs(pixel.x - lastPaintPixelPosition.x) + std::abs(pixel.y - lastPaintPixelPosition.y) <
        kMinStep)
        return false;
    lastPaintPixelPosition = pixel;
    if (!dirtBrush) return true;
    const Texture2D& brush = *dirtBrush;
    const int bw = brush.width(), bh = brush.height();
    // The brush is centred on the pixel and then clipped. With a 16-wide brush at x = 3, x0 is -5,
    // so brush columns 5 to 15 land on mask columns 0 to 10.
    const int x0 = pixel.x - bw / 2, y0 = pixel.y - bh / 2;
    // Brush pixels off the mask are skipped rather than wrapped onto the opposite edge.
    const int iFrom = std::max(0, -x0), iTo = std::min(bw, w - x0);
    const int jFrom = std::max(0, -y0), jTo = std::min(bh, h - y0);
    const auto& brushPixels = brush.GetPixels();
    const auto& maskPixels = mask.GetPixels();
    // Row by row, as the pixels lie in memory; the order changes nothing but the rounding of the sum.
    for (int j = jFrom; j < jTo; ++j) {
        const int y = y0 + j;
        for (int i = iFrom; i < iTo; ++i) {
            const int x = x0 + i;
            const float b = brushPixels[static_cast<std::size_t>(j) * bw + i].g;
            const float m = maskPixels[static_cast<std::size_t>(y) * w + x].g;
            const float kept = b * m;
            // Only the dirt actually removed is subtracted: a pixel at 0.8 under a brush value of
            // 0.25 keeps 0.2 and takes 0.6 off the total.
            left_ -= static_cast<double>(m) - static_cast<double>(kept);
            // Counts a pixel only as it passes from dirty to clean, so rubbing a clean one again
            // changes nothing.
            if (m > 0.0f && kept <= 0.0f) --dirtyPixels_;
            mask.SetPixel(x, y, Color{0.0f, kept, 0.0f, 1.0f});
        }
    }
    // Many small subtractions can leave a rounding residue, so the pixel count decides when the
    // total is zero.
    if (dirtyPixels_ <= 0) left_ = 0.0;
    left_ = std::clamp(left_, 0.0, total_);
    dirtAmount = static_cast<float>(left_);
    mask.Apply();
    return true;
}

void SolarPanel::Flip() {
    const bool wasFlipped = isFlipped;
    isFlipped = !isFlipped;
    if (solarAnimation) solarAnimation->Play(wasFlipped ? kFlipBackClip : kFlipClip);
}
