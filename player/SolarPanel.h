#pragma once
// A solar panel the player rubs clean. The panel keeps a working copy of its dirt mask (green channel:
// 0 clean, 1 fully dirty) that its material draws through the "_DirtMask" slot. While the game's
// pointer is held (the finger, or the mouse's left button) on this panel, the point under it is
// scrubbed with `dirtBrush`: every mask pixel under the brush is multiplied by the brush's green value
// (0 removes the dirt, 1 leaves it), the remaining dirt is counted down by what was removed, and the
// mask is uploaded once. A pointer that barely moved (under 7 pixels of the mask, counted along x plus
// along y) does not paint again, so a resting finger scrubs once.
//
// Only a press that began in the world rubs (dragging the joystick must not scrub), and only the panel
// the pointer's ray hits is painted. Space flips the panel over and back with the two states of the
// animator on its object ("SolarPanelFlip", "SolarPanelFlipBack"; assets/animations/solar_panel.json).
//
// The dirt counters are kept in double precision and the panel counts its dirty pixels, so the
// remaining fraction follows the mask over a million pixels and is exactly 0 once every pixel is
// clean. Nothing is saved; every load starts with the base dirt. No experience and no completion
// event: GetDirtAmount is there for whatever shows the panel's state. Update, main thread.
#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

class Animator;

class SolarPanel : public Behaviour {
public:
    TextureRef dirtMaskTextureBase;
    TextureRef dirtBrush;
    MaterialRef material;
    TextureRef dirtMaskTexture;
    bool isFlipped = false;
    Ref<Animator> solarAnimation;
    float dirtAmountTotal = 0.0f;
    float dirtAmount = 0.0f;
    glm::ivec2 lastPaintPixelPosition{0, 0};

    // A smaller step than this (|dx| + |dy| in mask pixels) paints nothing.
    static constexpr int kMinStep = 7;
    static constexpr const char* kFlipClip = "SolarPanelFlip";
    static constexpr const char* kFlipBackClip = "SolarPanelFlipBack";

    // The remaining fraction of the dirt, 1 at the start, 0 when clean (0 for a mask with no dirt).
    float GetDirtAmount() const;

    // One frame's rub at a texture coordinate of this panel (what a pointer hit on it does): false
    // when the step from the last painted pixel was too small and nothing was painted.
    bool PaintAt(glm::vec2 textureCoord);
    // Turns the panel over, or back.
    void Flip();

    void Awake() override;
    void Update() override;

private:
    void Rub();

    double total_ = 0.0;
    double left_ = 0.0;
    long long dirtyPixels_ = 0;
};
