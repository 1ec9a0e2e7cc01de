#pragma once
// Paints the UI model (platform/ui/UI.h) with Dear ImGui draw lists and answers which element a tap
// lands on. Called by the game window in the render phase, after the world is drawn.
//
// Order: world-space canvases first, far to near, each at the projected position of its transform;
// then screen-space canvases by sortingOrder, each tree depth first in child order, an element's
// Image before its Text, a parent before its children. Hidden objects and their subtrees are skipped.
// The last painted element under a point is the topmost; taps hit it (hit list of the last frame).
// Images and buttons catch taps; a tap on a caption or icon inside a button goes to the button.
//
// Texts are DejaVu Sans (bold inside buttons and for <b>), at the label's size in reference pixels
// times the canvas scale (UiLayout.h); the font atlas is rebuilt when the scale changes much, so text
// stays crisp from 720p to 4K. Rich-text tags are drawn (RichText.h); lines wrap at the rect's width
// and are centred vertically.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Ref.h"
#include "platform/render/CameraPose.h"
#include "platform/ui/UI.h"

class Renderer;
class Runtime;
struct ImFont;
struct ImDrawList;

class UiPainter {
public:
    struct Hit {
        enum class Kind { None, Blocked, Button, Slider, Controls };
        Kind kind = Kind::None;
        Ref<Button> button;
        Ref<Slider> slider;
        UIRectArea rect;  // window pixels, y down
    };

    bool Init(Renderer& renderer, std::string& error);
    void Shutdown();

    // Starts the UI frame for a window of this size (drawable pixels).
    void BeginFrame(glm::vec2 window, float deltaTime);
    // Paints every shown canvas of the runtime's loaded scenes, seen from `view`.
    void PaintScene(Runtime& runtime, const CameraPose& view);
    // Extra lines in the top-left corner over everything (the F3 statistics).
    void PaintOverlay(const std::vector<std::string>& lines);
    // Draws the UI frame into the current framebuffer.
    void EndFrame();

    // The topmost element under a window point (pixels, y down) as painted last frame.
    Hit HitTest(glm::vec2 point) const;

    // State shown on buttons: the one under the pointer and the one held down.
    Ref<Button> hovered;
    Ref<Button> pressed;

    // The on-screen controls are painted right after the object `controlsAnchor` and its children
    // (so panels above them cover them), by this callback, with the anchor's rect in window pixels
    // and the canvas scale; their area catches taps as Kind::Controls.
    Ref<GameObject> controlsAnchor;
    std::function<std::vector<UIRectArea>(ImDrawList&, const UIRectArea& rect, float scale)> paintControls;

    int drawCalls() const { return drawCalls_; }
    float canvasScale() const { return lastScale_; }

private:
    struct HitEntry {
        UIRectArea rect;
        Hit::Kind kind;
        Ref<Button> button;
        Ref<Slider> slider;
    };
    void PaintTree(GameObject& object, const UIRectArea& parentCanvasRect, const glm::vec2& origin,
                   float scale, Button* enclosingButton);
    void PaintText(const Text& text, const UIRectArea& windowRect, float scale, bool inButton);
    ImFont* FontFor(float pixels, bool bold, float& drawSize) const;
    void BuildFonts(float scale);

    Renderer* renderer_ = nullptr;
    ImDrawList* draw_ = nullptr;
    glm::vec2 window_{1.0f};
    std::vector<HitEntry> hits_, building_;
    struct FontSize {
        float pixels;
        ImFont* regular;
        ImFont* bold;
    };
    std::vector<FontSize> fonts_;
    float fontScale_ = 0.0f;
    float wantedFontScale_ = 1.0f;
    float lastScale_ = 1.0f;
    int drawCalls_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::size_t canvasObjectCount_ = static_cast<std::size_t>(-1);
    const void* canvasScene_ = nullptr;
    bool ready_ = false;
};
