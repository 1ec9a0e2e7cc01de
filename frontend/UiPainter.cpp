/*
 * Paints the game's canvases through ImGui draw lists and records, in the same tree walk, which
 * areas answer a tap. After Init, a frame runs BeginFrame, PaintScene, then EndFrame, which
 * submits the lists to OpenGL; the notice and the overlay go into the foreground list in between,
 * at the scale PaintScene left in `lastScale_`. World canvases are drawn afresh into ImGui's
 * background list, far to near. Screen canvases live in a kept list: one walk hashes what they
 * would draw, and a second redraws them when the hash differs from the one last built.
 */
#include "frontend/UiPainter.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string_view>
#include <type_traits>

#include "frontend/Renderer.h"
#include "frontend/RichText.h"
#include "frontend/ui/Draw.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprites.h"
#include "platform/ui/UiLayout.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Alpha is left alone, so a pressed or hovered button changes in brightness and not in
// transparency.
Color Scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

ImVec2 V(glm::vec2 p) {
    return {p.x, p.y};
}

// Canvas y grows upwards and window y downwards, so the rectangle's top (max.y) becomes the
// window's min.y. With origin (0, 1080) and scale 1, (10, 20)-(110, 70) becomes (10, 1010)-(110,
// 1060).
UIRectArea ToWindowAt(const UIRectArea& r, glm::vec2 origin, float scale) {
    UIRectArea w;
    w.min = {origin.x + r.min.x * scale, origin.y - r.max.y * scale};
    w.max = {origin.x + r.max.x * scale, origin.y - r.min.y * scale};
    return w;
}

}  // namespace

UiPainter::UiPainter() = default;
UiPainter::~UiPainter() = default;

// Needs a current GL context. When the back end fails to start, the ImGui context and the fonts
// are released again before returning, and `ready_` is not set, so a later Shutdown has nothing to
// undo.
bool UiPainter::Init(Renderer& renderer, std::string& error) {
    renderer_ = &renderer;
    IMGUI_CHECKVERSION();
    // An atlas handed to CreateContext stays the caller's: DestroyContext does not free it, which
    // is why `fonts_.Release()` follows each DestroyContext here and in Shutdown.
    ImGui::CreateContext(fonts_.Blank());
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui writes neither its settings file nor its log file beside the game.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 720);
    if (!ImGui_ImplOpenGL3_Init(gl::IsEs() ? "#version 300 es" : "#version 330 core")) {
        error = "the UI painter's GL back end did not start";
        ImGui::DestroyContext();
        fonts_.Release();
        return false;
    }
    // The font atlas (the longest part of the start) is built while the game boots, at the scale of
    // the window as it is now; the first frame takes it, or builds another if the window changed much.
    // Nothing else uses ImGui until then, so the worker has it to itself.
    int w = 0, h = 0;
    // Without a current window, or with one of zero size, the atlas is built for scale 1.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_GL_GetDrawableSize(window, &w, &h);
    const float scale = w > 0 && h > 0 ? ui_layout::CanvasScale(glm::vec2(w, h), {1920.0f, 1080.0f}) : 1.0f;
    fonts_.BuildFirst(scale);
    // Only a software rasteriser gains from the flush at the start of each UI frame; a tiling GPU (a
    // phone's) would have to store its tiles there and load them again for the UI.
    const char* device = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const std::string_view name = device ? device : "";
    if (name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos)
        flush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    // Both lists point at the shared data of the context just made, so they must be gone before
    // that context is destroyed.
    hud_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    controls_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    built_ = false;
    ready_ = true;
    return true;
}

// The order matters: the font worker must finish before what it uses goes, and the lists must go
// before the context whose shared data they point at. `ready_` makes a second call, or one after a
// failed Init, do nothing.
void UiPainter::Shutdown() {
    if (!ready_) return;
    fonts_.Wait();
    hud_.reset();
    controls_.reset();
    lists_.clear();
    built_ = false;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    fonts_.Release();
    ready_ = false;
}

void UiPainter::BeginFrame(glm::vec2 window, float deltaTime) {
    // The world drawn so far goes to the rasteriser now: a software one (llvmpipe) then fills it on its
    // threads while this one builds and submits the UI, instead of filling world and UI after the swap.
    if (flush_) flush_();
    window_ = window;
    ImGuiIO& io = ImGui::GetIO();
    // Prepare comes before both NewFrame calls, since ImGui needs a built atlas to start a frame
    // and the back end uploads that atlas as a texture. The pixels may be dropped only after that
    // upload.
    fonts_.Prepare(window);
    io.DisplaySize = ImVec2(window.x, window.y);
    // ImGui asserts that time moves forward between frames, so a zero or negative step (a paused
    // clock) is replaced by a sixtieth of a second.
    io.DeltaTime = deltaTime > 0 ? deltaTime : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    fonts_.DropPixelsOnceUploaded();
    ImGui::NewFrame();
    draw_ = ImGui::GetBackgroundDrawList();
    hits_.Begin();
    // Set again by PaintScreen. In a frame that paints no scene the kept HUD list still holds its
    // old shapes, and this flag keeps EndFrame from showing them.
    hudInFrame_ = false;
}

void UiPainter::EndFrame() {
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // The HUD's kept list goes after the world canvases (the background list) and under the overlay.
    if (hudInFrame_ && !hud_->CmdBuffer.empty()) {
        lists_.assign(data->CmdLists, data->CmdLists + data->CmdListsCount);
        // ImGui leaves empty lists out of its draw data, so the background list is at the front
        // only if a world canvas drew something. {background, foreground} becomes {background,
        // HUD, foreground}; {foreground} alone becomes {HUD, foreground}.
        const bool world = !lists_.empty() && lists_.front() == draw_;
        lists_.insert(lists_.begin() + (world ? 1 : 0), hud_.get());
        // The draw data now points into `lists_`, which must not change until RenderDrawData
        // returns. The totals below are raised so that they still agree with the lists.
        data->CmdLists = lists_.data();
        data->CmdListsCount = static_cast<int>(lists_.size());
        data->TotalVtxCount += hud_->VtxBuffer.Size;
        data->TotalIdxCount += hud_->IdxBuffer.Size;
    }
    drawCalls_ = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        drawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(data);
    hits_.End();
    draw_ = nullptr;
}

ImDrawList& UiPainter::TopList() const {
    return *ImGui::GetForegroundDrawList();
}

UiPainter::Hit UiPainter::HitTest(glm::vec2 point) const {
    return hits_.Find(point);
}

// Sorts the visible canvases into world and screen ones, paints both kinds, then drops the caches
// of what was not painted. Must run between BeginFrame, which sets `window_` and `draw_`, and
// EndFrame.
void UiPainter::PaintScene(Runtime& runtime, const CameraPose& view) {
    // The list of canvases changes only when objects are created or destroyed.
    std::size_t objectCount = 0;
    for (Scene* s : runtime.loadedScenes())
        objectCount += s->objects().size();
    if (objectCount != canvasObjectCount_ || canvasScene_ != &runtime.activeScene()) {
        canvases_.clear();
        for (Scene* s : runtime.loadedScenes())
            for (auto& o : s->objects())
                if (auto* c = o->GetComponent<Canvas>()) canvases_.emplace_back(c);
        canvasObjectCount_ = objectCount;
        canvasScene_ = &runtime.activeScene();
    }

    ++frame_;
    PhysicsWorld& physics = runtime.Get<PhysicsWorld>();
    world_.clear();
    screen_.clear();
    // The lower bound of one pixel keeps a window of no height from dividing by zero.
    const float aspect = window_.x / std::max(1.0f, window_.y);
    // How many pixels one world unit covers at depth 1. A window 1080 high with a 60 degree view
    // gives 1080 / (2 * 0.577) = 935; at depth 10 a canvas with a `worldScale` of 0.01 is then
    // drawn at 0.01 * 935 / 10 = 0.935 pixels per canvas unit.
    const float pixelsPerUnitAtOne = window_.y / (2.0f * std::tan(glm::radians(view.fieldOfView) * 0.5f));
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->renderMode == Canvas::RenderMode::ScreenSpace) {
            screen_.push_back({c, 0.0f, {}, ui_layout::CanvasScale(window_, c->referenceResolution)});
            continue;
        }
        const glm::vec3 v = Camera::WorldToViewport(view, aspect, c->transform().position());
        // Besides hiding canvases behind the camera, this keeps the division by depth below away
        // from zero and negative values.
        if (v.z <= view.nearClip) continue;
        if (!sight_.Visible(physics, *c, view.position, frame_)) continue;  // behind a wall
        const glm::vec2 center{v.x * window_.x, (1.0f - v.y) * window_.y};
        const float s = c->worldScale * pixelsPerUnitAtOne / v.z * c->transform().lossyScale().x;
        world_.push_back({c, v.z, center, s});
    }
    // Far to near, because the lists have no depth test: what is painted later covers what was
    // painted before.
    std::sort(world_.begin(), world_.end(),
              [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    // Stable, so canvases of equal `sortingOrder` keep their order in `canvases_` and do not swap
    // places from one frame to the next, which would also change the signature.
    std::stable_sort(screen_.begin(), screen_.end(), [](const Placed& a, const Placed& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });

    inWorld_ = true;
    for (const Placed& p : world_) {
        UIRectArea area;
        area.max = p.canvas->referenceResolution;
        // The window position of canvas point (0, 0), its lower left corner. A 400 by 200 canvas
        // at scale 0.5 centred on (600, 300) has it at (500, 350).
        const glm::vec2 origin = p.center + glm::vec2(-area.max.x, area.max.y) * (0.5f * p.scale);
        PaintTree(p.canvas->gameObject(), area, origin, p.scale, nullptr);
    }
    inWorld_ = false;
    float hudScale = 0.0f;
    // Cleared each frame; if several screen canvases name an interaction button, the last in
    // sorting order wins.
    interactionButton_ = Ref<Button>();
    for (const Placed& p : screen_) {
        hudScale = std::max(hudScale, p.scale);
        if (p.canvas->interactionButton) interactionButton_ = p.canvas->interactionButton;
    }
    PaintScreen();
    if (hudScale <= 0.0f) hudScale = ui_layout::CanvasScale(window_, {1920, 1080});
    lastScale_ = hudScale;
    fonts_.Want(hudScale);
    // What was kept for objects and texts not painted this frame (hidden, or gone) is dropped.
    std::erase_if(parts_, [&](const auto& entry) { return entry.second.paintedInFrame != frame_; });
    texts_.Forget(frame_);
    sight_.Forget(frame_);
}

// A reset list has no texture or clip rectangle of its own, and shapes added to it need both. The
// texture id ends up in the list's commands, so PaintScreen notes it in the signature as well.
void UiPainter::ResetList(ImDrawList& list) const {
    // As ImGui starts its own background list each frame.
    list._ResetForNewFrame();
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect(ImVec2(0.0f, 0.0f), V(window_), false);
}

// Each byte is xored in before the multiplication, so the same bytes in another order give another
// signature.
void UiPainter::NoteBytes(const void* data, std::size_t size) {
    // FNV-1a over the bytes.
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        signature_ = (signature_ ^ b[i]) * 0x100000001b3ull;
}

// Does nothing outside the Note pass, so PaintTree can call it unconditionally. A string goes in
// by content and length, since its raw bytes would hold a pointer to the text. Other values go in
// as raw bytes: a pointer counts by its address only, so what is drawn from the object behind it
// must be noted separately.
template <typename T>
void UiPainter::Note(const T& value) {
    if (pass_ != Pass::Note) return;
    if constexpr (std::is_same_v<T, std::string>) {
        Note(std::hash<std::string>{}(value));
        Note(value.size());
    } else {
        static_assert(std::is_trivially_copyable_v<T>);
        NoteBytes(&value, sizeof value);
    }
}

// The first walk notes the signature, records hit areas and lays out texts, and runs every time;
// the second fills the kept list only when the signature changed. Whatever the paint methods read
// must therefore be noted in PaintTree or here, or a change to it would leave the old picture on
// the screen.
void UiPainter::PaintScreen() {
    hudInFrame_ = true;
    pass_ = Pass::Note;
    signature_ = 0xcbf29ce484222325ull;
    // These apply to the list as a whole: the kept vertices are in window pixels and refer to the
    // atlas as it was when they were built.
    Note(window_);
    Note(fonts_.generation());
    Note(ImGui::GetIO().Fonts->TexID);
    Note(static_cast<bool>(paintControls));
    const auto walk = [&] {
        for (const Placed& p : screen_) {
            controlsObject_ = p.canvas->onScreenControls.get();
            Note(p.canvas);
            Note(p.scale);
            Note(controlsObject_);
            PaintTree(p.canvas->gameObject(), ui_layout::CanvasArea(window_, p.scale), {0.0f, window_.y},
                      p.scale, nullptr);
        }
        controlsObject_ = nullptr;
    };
    walk();
    if (!built_ || signature_ != builtSignature_) {
        builtSignature_ = signature_;
        ResetList(*hud_);
        // The paint methods write to `draw_`, so it points at the kept list during the second
        // walk. It must be put back, because EndFrame compares it with the front list to find
        // where the HUD belongs.
        ImDrawList* world = draw_;
        draw_ = hud_.get();
        pass_ = Pass::Draw;
        walk();
        draw_ = world;
        // ImGui trims the trailing empty command from its own lists when rendering; this list is
        // added by hand afterwards. A HUD that drew nothing is left without commands, and EndFrame
        // then skips it.
        hud_->_PopUnusedDrawCmd();
        built_ = true;
        ++hudBuilds_;
    }
    // In this pass PaintTree draws and records hits in one walk, as the next frame's world
    // canvases need.
    pass_ = Pass::Paint;
}

// Caches the component lookups of an object and repeats them only when its component list differs
// in length, address or type. The type is compared too because a new component may reuse the
// address of a destroyed one. PaintTree holds the returned reference while its children add
// entries, so `parts_` must be a container whose elements stay in place.
const UiPainter::Parts& UiPainter::PartsOf(const GameObject& object) {
    Parts& p = parts_[&object];
    p.paintedInFrame = frame_;
    const auto& components = object.components();
    bool same = p.components.size() == components.size();
    for (std::size_t i = 0; same && i < components.size(); ++i)
        same =
            p.components[i].first == components[i].get() && p.components[i].second == &typeid(*components[i]);
    if (same) return p;
    p.components.clear();
    for (const auto& c : components)
        p.components.emplace_back(c.get(), &typeid(*c));
    p.rect = object.GetComponent<UIRect>();
    p.canvas = object.GetComponent<Canvas>();
    p.button = object.GetComponent<Button>();
    p.image = object.GetComponent<Image>();
    p.slider = object.GetComponent<Slider>();
    p.text = object.GetComponent<Text>();
    return p;
}

void UiPainter::PaintImage(const Image& image, const UIRectArea& w, float scale, Button* button) {
    const ImVec2 a = V(w.min), b = V(w.max);
    // An image at least 95% as wide as the window counts as a band or backdrop: it gets square
    // corners and, as a button, no shadow.
    const bool fullWidth = w.size().x >= window_.x * 0.95f;
    Color color = image.color;
    // A disabled button is greyed towards the middle, white going to 0.75 and black to 0.2, and
    // loses a fifth of its alpha. Pressed is tested before hovered, so a button that is both is
    // darkened.
    if (button) {
        if (!button->interactable)
            color =
                Color{color.r * 0.55f + 0.2f, color.g * 0.55f + 0.2f, color.b * 0.55f + 0.2f, color.a * 0.8f};
        else if (pressed == button)
            color = Scaled(color, 0.8f);
        else if (hovered == button)
            color = Scaled(color, 1.12f);
    }
    // A fifth of the shorter side, up to 16 reference pixels: at scale 1 a box 60 high gets 12,
    // one 100 high gets 16.
    const float rounding =
        fullWidth ? 0.0f : std::min(std::min(w.size().x, w.size().y) * 0.2f, 16.0f * scale);
    const TextureRef sprite = Sprites::Find(image.sprite);
    const bool radial = image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360;
    const bool clipped = image.type == Image::Type::Filled && !radial;
    // An empty bar would be clipped away whole: it is not drawn at all (it still catches taps).
    if (!clipped || image.fillAmount() > 0.0f) {
        if (clipped) {
            // The shape is painted whole and cut by the clip, so its corners do not move as it
            // fills. Horizontal fills from the left: from x 100 to 300 at 0.25 the cut is at 150.
            // Any other method that reaches this point fills from the foot up.
            ImVec2 ca = a, cb = b;
            if (image.fillMethod == Image::FillMethod::Horizontal)
                cb.x = a.x + (b.x - a.x) * image.fillAmount();
            else
                ca.y = b.y - (b.y - a.y) * image.fillAmount();
            draw_->PushClipRect(ca, cb, true);
        }
        const ImU32 fill = ui_draw::ToImColor(color);
        if (button && button->interactable && !fullWidth) {
            const float drop = std::max(2.0f, 5.0f * scale);
            // True for a plain box whose colour, after the button's tint, is fully opaque; a
            // radial fill or a sprite may leave parts of the rectangle uncovered.
            const bool opaqueBody = !radial && !sprite && (fill >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
            ui_draw::DropShadow(*draw_, w.min, w.max, rounding, drop, IM_COL32(0, 0, 0, 70), opaqueBody);
        }
        if (radial) {
            const glm::vec2 c = (w.min + w.max) * 0.5f;
            const float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
            if (!ui_draw::AtlasCircle(*draw_, fonts_.circle(), c - radius, c + radius, fill,
                                      image.fillAmount())) {
                // The fallback when the atlas circle cannot be drawn: a fan with 64 triangles to a
                // full turn, so a quarter takes 16, and at least one. It starts at the top (-pi/2,
                // as window y grows downwards) and runs clockwise.
                const int steps = std::max(1, static_cast<int>(std::ceil(64 * image.fillAmount())));
                const float end = 2.0f * kPi * image.fillAmount();
                for (int i = 0; i < steps; ++i) {
                    const float t0 = -kPi / 2 + end * static_cast<float>(i) / static_cast<float>(steps);
                    const float t1 = -kPi / 2 + end * static_cast<float>(i + 1) / static_cast<float>(steps);
                    draw_->AddTriangleFilled(
                        V(c), ImVec2(c.x + std::cos(t0) * radius, c.y + std::sin(t0) * radius),
                        ImVec2(c.x + std::cos(t1) * radius, c.y + std::sin(t1) * radius), fill);
                }
            }
        } else if (sprite) {
            const bool circle = image.sprite == "Circle";
            if (!circle || !ui_draw::AtlasCircle(*draw_, fonts_.circle(), w.min, w.max, fill, 1.0f)) {
                const auto id =
                    reinterpret_cast<ImTextureID>(static_cast<intptr_t>(renderer_->TextureFor(sprite)));
                // The v coordinate runs from 1 at the top to 0 at the foot, since the textures are
                // stored with v upwards while window y grows downwards.
                draw_->AddImageRounded(id, a, b, ImVec2(0, 1), ImVec2(1, 0), fill, circle ? 0.0f : rounding);
            }
        } else if (!inWorld_ || rounding <= 0.0f ||
                   !ui_draw::AtlasRoundedBox(*draw_, fonts_.circle(), w.min, w.max, rounding, fill)) {
            // HUD boxes and square ones come straight here; a rounded world box does so only when
            // the atlas could not supply it.
            ui_draw::FillRect(*draw_, w.min, w.max, fill, rounding);
        }
        if (clipped) draw_->PopClipRect();
    }
}

void UiPainter::PaintSlider(Slider& slider, const UIRectArea& w) {
    const ImVec2 a = V(w.min), b = V(w.max);
    const float span = slider.maxValue - slider.minValue;
    // An empty range puts the knob at the start instead of dividing by zero.
    const float t = span != 0.0f ? (slider.value() - slider.minValue) / span : 0.0f;
    const float h = w.size().y;
    // The track is inset by half the height at both ends. The knob's radius is 0.42 of the height,
    // so it stays inside the rectangle at either end of the range.
    const glm::vec2 ta(a.x + h * 0.5f, a.y + h * 0.35f), tb(b.x - h * 0.5f, b.y - h * 0.35f);
    ui_draw::FillRect(*draw_, ta, tb, IM_COL32(16, 24, 36, 200), h * 0.15f);
    ui_draw::FillRect(*draw_, ta, {ta.x + (tb.x - ta.x) * t, tb.y}, IM_COL32(96, 200, 120, 255), h * 0.15f);
    ui_draw::FillCircle(*draw_, {ta.x + (tb.x - ta.x) * t, (a.y + b.y) * 0.5f}, h * 0.42f,
                        slider.interactable ? IM_COL32(250, 248, 240, 255) : IM_COL32(160, 160, 160, 255));
}

// Paints an object, then its children over it, handing down its rectangle and the nearest enabled
// button. An inactive object ends the walk for everything below it.
void UiPainter::PaintTree(GameObject& object, const UIRectArea& parentCanvasRect, const glm::vec2& origin,
                          float scale, Button* enclosingButton) {
    if (!object.activeSelf()) return;
    // Note records hits without drawing to `draw_`, Draw draws without recording hits a second
    // time, and Paint does both.
    const bool draw = pass_ != Pass::Note, hit = pass_ != Pass::Draw;
    const Parts& parts = PartsOf(object);
    UIRectArea canvasRect = parentCanvasRect;
    if (parts.rect && !parts.canvas) canvasRect = parts.rect->Compute(parentCanvasRect);
    const UIRectArea w = ToWindowAt(canvasRect, origin, scale);

    // An element turned about z (a wheel) is drawn as it stands unturned, with everything below it, and
    // then turned about its pivot as a whole; a turned child inside it turns with it. Unturned elements,
    // nearly all of them, cost one compare. Canvases are not turned: a world canvas's rotation is its
    // stance in the world.
    float turn = 0.0f;
    if (parts.rect && !parts.canvas) {
        if (const glm::quat& q = object.transform().localRotation.value(); q.z != 0.0f) {
            // The angle is read from where the rotation sends the x axis: a quarter turn sends it
            // to (0, 1), and atan2 gives pi/2.
            const glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
            turn = std::atan2(x.y, x.x);
        }
    }
    // The index of the first vertex this element will add, or -1 when there is nothing to turn.
    const int turnFrom = turn != 0.0f && draw ? draw_->VtxBuffer.Size : -1;

    Button* button = parts.button;
    // A disabled button is treated as absent, so taps on its image go to an enclosing button if
    // there is one.
    if (button && !button->enabled()) button = nullptr;
    Button* owner = button ? button : enclosingButton;

    Note(&object);
    Note(w);
    Note(turn);
    if (turn != 0.0f) Note(parts.rect->pivot);
    Note(button);
    // Only whether there is an owner affects the drawing (texts inside a button have no shadow),
    // so its identity is not noted.
    Note(owner != nullptr);
    if (button) {
        Note(button->interactable);
        Note(pressed.get() == button);
        Note(hovered.get() == button);
    }

    if (Image* img = parts.image; img && img->enabled()) {
        Note(img);
        Note(img->color);
        Note(img->sprite);
        // The texture is noted besides its name, so the HUD is rebuilt when a sprite of the same
        // name becomes available or is replaced.
        Note(Sprites::Find(img->sprite).get());
        Note(img->type);
        Note(img->fillMethod);
        Note(img->fillAmount());
        if (draw) PaintImage(*img, w, scale, button);
        // An image outside any button still records a blocking area. This holds for an empty bar
        // too, though nothing of it is drawn.
        if (hit) hits_.Add(w, owner ? Hit::Kind::Button : Hit::Kind::Blocked, Ref<Button>(owner));
    } else if (button && hit) {
        hits_.Add(w, Hit::Kind::Button, Ref<Button>(button));
    }

    if (Slider* slider = parts.slider; slider && slider->enabled()) {
        Note(slider);
        Note(slider->value());
        Note(slider->minValue);
        Note(slider->maxValue);
        Note(slider->interactable);
        if (draw) PaintSlider(*slider, w);
        if (hit) hits_.Add(w, Hit::Kind::Slider, {}, Ref<Slider>(slider));
    }

    if (Text* text = parts.text; text && text->enabled() && !text->text.empty()) {
        Note(text);
        Note(text->text);
        Note(text->fontSize);
        Note(text->color);
        Note(text->alignment);
        Note(text->richText);
        Note(text->shadow);
        if (draw)
            PaintText(*text, w, scale, owner != nullptr);
        else  // kept laid out for TextBox, though the HUD's shapes are kept
            texts_.For(*text, w, scale, owner != nullptr, fonts_, frame_);
    }

    for (Transform* child : object.transform().children())
        PaintTree(child->gameObject(), canvasRect, origin, scale, owner);

    // Runs after the children, so the vertices from `turnFrom` to the end of the list include
    // theirs. The pivot is a fraction of the rectangle, turned into window pixels as in
    // ToWindowAt: the middle of (100, 100)-(200, 200) with origin (0, 1080) and scale 1 is (150,
    // 930).
    if (turnFrom >= 0) {
        const glm::vec2 pivot = canvasRect.min + parts.rect->pivot * canvasRect.size();
        ui_draw::TurnVertices(*draw_, turnFrom, {origin.x + pivot.x * scale, origin.y - pivot.y * scale},
                              turn);
    }

    // Comes after the turn, so the controls are not turned with their object. When the HUD is
    // rebuilt the callback runs twice in a frame, first aside and then into the kept list, and
    // must draw the same both times for the signature to describe what was kept.
    if (paintControls && controlsObject_ == &object) {
        if (pass_ == Pass::Note) {
            // What the controls draw is drawn aside and goes into the signature as it is.
            ResetList(*controls_);
            for (const UIRectArea& area : paintControls(*controls_, w, scale)) {
                hits_.Add(area, Hit::Kind::Controls);
                Note(area);
            }
            NoteBytes(controls_->VtxBuffer.Data,
                      static_cast<std::size_t>(controls_->VtxBuffer.Size) * sizeof(ImDrawVert));
            NoteBytes(controls_->IdxBuffer.Data,
                      static_cast<std::size_t>(controls_->IdxBuffer.Size) * sizeof(ImDrawIdx));
            // Noted field by field: the clip, texture and count decide how the vertices above
            // appear, while the rest of the command is left out.
            for (const ImDrawCmd& cmd : controls_->CmdBuffer) {
                Note(cmd.ClipRect);
                Note(cmd.TextureId);
                Note(cmd.ElemCount);
            }
        } else if (pass_ == Pass::Draw) {
            paintControls(*draw_, w, scale);
        } else {
            for (const UIRectArea& area : paintControls(*draw_, w, scale))
                hits_.Add(area, Hit::Kind::Controls);
        }
    }
}

void UiPainter::PaintText(const Text& text, const UIRectArea& w, float scale, bool inButton) {
    const TextLayout& l = texts_.For(text, w, scale, inButton, fonts_, frame_);
    // Pieces hold offsets into their run's text, and AddText gets both ends, so no piece needs a
    // terminating zero.
    for (const TextLayout::Piece& p : l.pieces) {
        const char* begin = l.runs[p.run].text.data();
        if (!inButton && text.shadow)
            draw_->AddText(p.font, p.size, V(p.shadowAt), p.shadow, begin + p.begin, begin + p.end);
        draw_->AddText(p.font, p.size, V(p.at), p.color, begin + p.begin, begin + p.end);
    }
}

bool UiPainter::TextBox(const Text& text, UIRectArea& box) const {
    return texts_.Box(text, frame_, box);
}

// Goes into the foreground list, so a fading notice does not make the HUD rebuild.
void UiPainter::PaintNotice(const std::string& line, float remaining) {
    if (line.empty() || remaining <= 0.0f) return;
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    float size = 0.0f;
    ImFont* font = fonts_.FontFor(std::max(16.0f, 30.0f * lastScale_), false, size);
    // Solid until `remaining` falls below 1, then fading with it: at 0.4 the box has alpha 76 and
    // the text 102.
    const float alpha = std::clamp(remaining, 0.0f, 1.0f);
    // Long paths wrap at most of the window's width rather than run off it.
    const float wrap = window_.x * 0.9f - size;
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, wrap, line.c_str());
    const float pad = size * 0.6f;
    // Centred across the window, but at least 4 pixels from the left edge, with the text's middle
    // at 88% of the height.
    const ImVec2 min(std::max(4.0f, (window_.x - text.x) * 0.5f - pad),
                     window_.y * 0.88f - text.y * 0.5f - pad);
    const ImVec2 max(min.x + text.x + pad * 2, min.y + text.y + pad * 2);
    fg->AddRectFilled(min, max, IM_COL32(0, 0, 0, static_cast<int>(190 * alpha)), size * 0.4f);
    fg->AddText(font, size, ImVec2(min.x + pad, min.y + pad),
                IM_COL32(240, 246, 255, static_cast<int>(255 * alpha)), line.c_str(), nullptr, wrap);
}

void UiPainter::PaintOverlay(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    float size = 0.0f;
    ImFont* font = fonts_.FontFor(std::max(16.0f, 22.0f * lastScale_), false, size);
    float width = 0.0f;
    for (const std::string& l : lines)
        width = std::max(width, font->CalcTextSizeA(size, FLT_MAX, 0.0f, l.c_str()).x);
    const float pad = size * 0.5f;
    // Lines are 1.2 font sizes apart: three lines at size 22 make a box 22 + 79.2 = 101.2 high,
    // which at scale 1 in a window 1080 high has its foot at 650 and its top at 548.8.
    const glm::vec2 box(width + pad * 2, pad * 2 + size * 1.2f * static_cast<float>(lines.size()));
    // At the left edge, its foot just above the on-screen joystick's reach (which ends 420 reference
    // pixels up), below the wallet's column and its cash pop-up (under the advert banner's band), and
    // clear of the control buttons at the right even in a portrait window; never off the top of a
    // short window.
    const float foot = window_.y - 430.0f * lastScale_;
    const glm::vec2 at(8.0f, std::max(8.0f, foot - box.y));
    // Kept as the area last painted; a call without lines returns earlier and leaves it unchanged.
    overlayArea_.min = at;
    overlayArea_.max = at + box;
    fg->AddRectFilled(V(overlayArea_.min), V(overlayArea_.max), IM_COL32(0, 0, 0, 170), 6.0f);
    float y = at.y + pad;
    for (const std::string& l : lines) {
        fg->AddText(font, size, ImVec2(at.x + pad, y), IM_COL32(230, 240, 255, 255), l.c_str());
        y += size * 1.2f;
    }
}
