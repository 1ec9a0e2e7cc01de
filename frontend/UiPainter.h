#pragma once
// Paints the UI model (platform/ui/UI.h) with Dear ImGui draw lists and answers which element a tap
// lands on. Called by the game window in the render phase, after the world is drawn. Its parts, in
// frontend/ui/:
//   Draw.h        the shapes on a draw list (ui_draw): fills, drop shadows, the atlas's circle, turns
//   FontAtlas.h   the fonts in their sizes for the canvas scale, built off the GL thread
//   TextLayout.h  a text's words measured, wrapped and placed, kept from frame to frame
//   HitList.h     what catches taps in the last frame, topmost last
//
// Order: world-space canvases first, far to near, each at the projected position of its transform
// (those behind something solid left out: LabelSight.h);
// then screen-space canvases by sortingOrder, each tree depth first in child order, an element's
// Image before its Text, a parent before its children. Hidden objects and their subtrees are skipped.
// The last painted element under a point is the topmost; taps hit it (hit list of the last frame).
// Images and buttons catch taps; a tap on a caption or icon inside a button goes to the button.
//
// An element whose transform is turned about z (its local rotation) is drawn turned about its pivot,
// anticlockwise for a positive angle, with its image, text and children, which turn with it (a wheel
// with its numbers). Only the drawing turns: its taps, a text's box (TextBox) and the clipping of a
// horizontal or vertical fill inside it keep to the unturned rectangle, so turn nothing that must be
// tapped or filled so.
//
// Texts are DejaVu Sans (bold inside buttons and for <b>), at the label's size in reference pixels
// times the canvas scale (UiLayout.h); the font atlas is built at the first frame for the window's
// scale and rebuilt only when the scale changes much, so text stays crisp from 720p to 4K. Rich-text tags are
// drawn (RichText.h); lines wrap at the rect's width and are centred vertically. A text's parsed and wrapped
// lines are kept from frame to frame and made again only when something they depend on changes: its string,
// size, colour, alignment or rich-text flag, its rect, whether it is a button's caption, the canvas scale or
// the fonts.
//
// On a software rasteriser (Mesa's llvmpipe) the cost of the UI is in its triangles and pixels, not in
// building them: every triangle is set up and binned into each tile it crosses, and every covered pixel
// is a blended texture fetch. Filled shapes are therefore drawn through ui_draw (ui/Draw.h), and the "Circle"
// sprite and radial fills (the customers' patience rings) come from the font atlas as a few large
// triangles, so that a head-up adds no draw of its own and no fan of slivers round its ring.
//
// The screen-space canvases' shapes and glyphs are kept in a draw list of their own from frame to frame
// and built again only when what they show changes. Each frame a walk over their trees, which adds the
// taps' areas and keeps the texts' layouts as painting does, folds everything the drawing reads into one
// signature: each shown object, its rect and turn, its image's, text's and slider's fields, whether its
// button is enabled, interactable, under the pointer or held, the window's size, the canvas scales, the
// fonts' generation, and what the on-screen controls draw (drawn aside and compared). Only when the
// signature differs from the last build's are the shapes made again. World-space canvases move with the
// view and are painted every frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/LabelSight.h"
#include "frontend/RichText.h"
#include "frontend/ui/Draw.h"
#include "frontend/ui/FontAtlas.h"
#include "frontend/ui/HitList.h"
#include "frontend/ui/TextLayout.h"
#include "platform/Ref.h"
#include "platform/render/CameraPose.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UI.h"

class Renderer;
class Runtime;
struct ImFont;
struct ImDrawList;

class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;
    using Hit = UiHit;

    bool Init(Renderer& renderer, std::string& error);
    void Shutdown();

    // Starts the UI frame for a window of this size (drawable pixels); on a software rasteriser what
    // was drawn before it (the world) is handed to the rasteriser first.
    void BeginFrame(glm::vec2 window, float deltaTime);
    // Paints every shown canvas of the runtime's loaded scenes, seen from `view`.
    void PaintScene(Runtime& runtime, const CameraPose& view);
    // Extra lines at the left edge over everything (the F3 statistics), below the wallet's column and
    // above where the on-screen joystick goes, so no box of the head-up display is covered.
    void PaintOverlay(const std::vector<std::string>& lines);
    // Where the overlay was painted last (window pixels, y down).
    const UIRectArea& overlayArea() const { return overlayArea_; }
    // One line of news from the window itself (where a screenshot went), over everything near the
    // bottom of the screen, fading out over its last second (`remaining` seconds left).
    void PaintNotice(const std::string& line, float remaining);
    // Draws the UI frame into the current framebuffer.
    void EndFrame();

    // The frame's topmost list, over everything painted in it before or after (the window's adverts),
    // and the fonts to write on it with. Between BeginFrame and EndFrame only.
    ImDrawList& TopList() const;
    const FontAtlas& fonts() const { return fonts_; }

    // The topmost element under a window point (pixels, y down) as painted last frame.
    Hit HitTest(glm::vec2 point) const;

    // State shown on buttons: the one under the pointer and the one held down.
    Ref<Button> hovered;
    Ref<Button> pressed;

    // The on-screen controls are painted right after a shown canvas's `onScreenControls` object and
    // its children (so panels above them cover them), by this callback, with that object's rect in
    // window pixels and the canvas scale; their area catches taps as Kind::Controls.
    std::function<std::vector<UIRectArea>(ImDrawList&, const UIRectArea& rect, float scale)> paintControls;

    // Where a text's words were laid out when it was painted last (window pixels, y down): the box
    // round their advance and line height. False when it was not painted in the last frame.
    bool TextBox(const Text& text, UIRectArea& box) const;

    // The interaction button of the shown screen canvases as painted last frame (null when none).
    Ref<Button> interactionButton() const { return interactionButton_; }

    int drawCalls() const { return drawCalls_; }
    // How many times the screen-space canvases' draw list was built (not kept from the frame before).
    std::uint64_t hudBuilds() const { return hudBuilds_; }
    const LabelSight& labelSight() const { return sight_; }
    float canvasScale() const { return lastScale_; }

private:
    // What a walk over a tree does: paint and add the taps' areas (world canvases), only note what it
    // would draw into the signature and add the taps' areas, or only draw (the HUD's build).
    enum class Pass { Paint, Note, Draw };
    void PaintTree(GameObject& object, const UIRectArea& parentCanvasRect, const glm::vec2& origin,
                   float scale, Button* enclosingButton);
    // An element's image (`button` when it is an enabled button's) and a slider, in window rect `w`.
    void PaintImage(const Image& image, const UIRectArea& w, float scale, Button* button);
    void PaintSlider(Slider& slider, const UIRectArea& w);
    // The components of an object the painter reads. GetComponent is a dynamic_cast per component and
    // type, most of them misses, so they are looked up again only when the object's components change.
    struct Parts {
        std::vector<std::pair<const Component*, const std::type_info*>> components;
        UIRect* rect = nullptr;
        Canvas* canvas = nullptr;
        Button* button = nullptr;
        Image* image = nullptr;
        Slider* slider = nullptr;
        Text* text = nullptr;
        std::uint64_t paintedInFrame = 0;
    };
    const Parts& PartsOf(const GameObject& object);
    void PaintText(const Text& text, const UIRectArea& windowRect, float scale, bool inButton);
    void PaintScreen();
    void ResetList(ImDrawList& list) const;
    template <typename T>
    void Note(const T& value);
    void NoteBytes(const void* data, std::size_t size);

    Renderer* renderer_ = nullptr;
    void (*flush_)() = nullptr;  // glFlush, on a software rasteriser
    ImDrawList* draw_ = nullptr;
    glm::vec2 window_{1.0f};
    HitList hits_;
    FontAtlas fonts_;
    bool inWorld_ = false;  // painting a canvas that stands in the world (a customer's head-up)
    float lastScale_ = 1.0f;
    int drawCalls_ = 0;
    UIRectArea overlayArea_;
    std::uint64_t frame_ = 0;
    TextLayouts texts_;
    std::unordered_map<const GameObject*, Parts> parts_;
    struct Placed {
        Canvas* canvas;
        float depth;
        glm::vec2 center;
        float scale;
    };
    std::vector<Placed> world_, screen_;
    LabelSight sight_;
    std::vector<Ref<Canvas>> canvases_;
    const GameObject* controlsObject_ = nullptr;  // of the canvas being painted
    Ref<Button> interactionButton_;
    std::size_t canvasObjectCount_ = static_cast<std::size_t>(-1);
    const void* canvasScene_ = nullptr;
    Pass pass_ = Pass::Paint;
    std::uint64_t signature_ = 0;  // of the walk in progress
    std::uint64_t builtSignature_ = 0;
    bool built_ = false;
    bool hudInFrame_ = false;  // the screen canvases were painted in this frame
    std::uint64_t hudBuilds_ = 0;
    std::unique_ptr<ImDrawList> hud_, controls_;  // the screen canvases' kept list; the controls drawn aside
    std::vector<ImDrawList*> lists_;              // the frame's draw lists with the HUD's among them
    bool ready_ = false;
};
