/*
 * Draws the adverts over the game's frame with ImGui and decides which window events they take
 * before the game sees them. Paint reads the provider's state, works out the layout and notes what
 * it drew; HitTest answers from that record, so a tap is judged against what the player could see.
 * Handle turns mouse and finger positions into drawable pixels for Press and Release, which pair
 * up by pointer id and end in Act. Act asks the provider's state again before passing a tap on,
 * since it may have changed after the last Paint.
 */
#include "frontend/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "frontend/ui/Draw.h"
#include "frontend/ui/FontAtlas.h"
#include "platform/ui/UiLayout.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kTitle = "Advertisement";
constexpr const char* kBadge = "Ad";

constexpr ImU32 kFace = IM_COL32(244, 244, 238, 255);
constexpr ImU32 kEdge = IM_COL32(196, 200, 208, 255);
constexpr ImU32 kInk = IM_COL32(44, 48, 56, 255);
constexpr ImU32 kBadgeFill = IM_COL32(255, 196, 24, 255);
constexpr ImU32 kCardBack = IM_COL32(22, 26, 34, 255);
constexpr ImU32 kCardInk = IM_COL32(240, 244, 250, 255);
constexpr ImU32 kLive = IM_COL32(250, 250, 250, 255);
constexpr ImU32 kLocked = IM_COL32(92, 98, 108, 255);
constexpr ImU32 kLockedInk = IM_COL32(168, 174, 184, 255);

bool Contains(const UIRectArea& r, glm::vec2 p) {
    return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y;
}

ImVec2 V(glm::vec2 p) {
    return {p.x, p.y};
}

// "Advertisement" with its "Ad" badge before it, the pair centred on `centre`, `pixels` high at most
// and no wider than `width`.
void Title(ImDrawList& draw, const FontAtlas& fonts, glm::vec2 centre, float pixels, float width, ImU32 ink) {
    float size = 0.0f;
    ImFont* font = fonts.FontFor(pixels, false, size);
    float badgeSize = 0.0f;
    ImFont* badgeFont = fonts.FontFor(pixels * 0.7f, true, badgeSize);
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, kTitle);
    const ImVec2 badgeText = badgeFont->CalcTextSizeA(badgeSize, FLT_MAX, 0.0f, kBadge);
    const glm::vec2 pad{badgeSize * 0.35f, badgeSize * 0.12f};
    const glm::vec2 badge{badgeText.x + 2 * pad.x, badgeText.y + 2 * pad.y};
    const float gap = size * 0.4f;
    const float row = badge.x + gap + text.x;
    // Too wide for its card: all of it smaller.
    const float k = row > width ? width / row : 1.0f;
    // Everything shrinks by the same k, so the pair keeps its proportions: a row of 500 in a width
    // of 400 gives k = 0.8 and is drawn 400 wide. The font sizes are scaled too, so no second
    // measurement is needed.
    size *= k;
    badgeSize *= k;
    const glm::vec2 b = badge * k;
    const glm::vec2 t = glm::vec2(text.x, text.y) * k;
    const float left = centre.x - (row * k) * 0.5f;
    const glm::vec2 badgeMin{left, centre.y - b.y * 0.5f};
    ui_draw::FillRect(draw, badgeMin, badgeMin + b, kBadgeFill, b.y * 0.2f);
    draw.AddText(badgeFont, badgeSize, V(badgeMin + pad * k), kInk, kBadge);
    draw.AddText(font, size, ImVec2(left + b.x + gap * k, centre.y - t.y * 0.5f), ink, kTitle);
}

// A plain advert card: the banner or the rectangle.
void Plain(ImDrawList& draw, const FontAtlas& fonts, const UIRectArea& r, float pixels) {
    const float edge = std::max(1.0f, pixels * 0.06f);
    ui_draw::FillRect(draw, r.min, r.max, kEdge, 0.0f);
    ui_draw::FillRect(draw, r.min + edge, r.max - edge, kFace, 0.0f);
    const glm::vec2 size = r.size();
    Title(draw, fonts, (r.min + r.max) * 0.5f, pixels, size.x * 0.9f, kInk);
}

// The close button: a cross when the card may be closed, else greyed with a padlock.
void CloseButton(ImDrawList& draw, const UIRectArea& r, bool closable) {
    const glm::vec2 c = (r.min + r.max) * 0.5f;
    const float w = r.size().x;
    ui_draw::FillRect(draw, r.min, r.max, closable ? kLive : kLocked, w * 0.2f);
    if (closable) {
        const float arm = w * 0.22f, thick = std::max(2.0f, w * 0.08f);
        draw.AddLine(V(c - arm), V(c + arm), kInk, thick);
        draw.AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), kInk, thick);
        return;
    }
    // The padlock: its body, and the shackle's arch over it.
    const glm::vec2 body{w * 0.42f, w * 0.3f};
    const glm::vec2 bodyMin{c.x - body.x * 0.5f, c.y - body.y * 0.15f};
    ui_draw::FillRect(draw, bodyMin, bodyMin + body, kLockedInk, w * 0.05f);
    const float radius = body.x * 0.32f;
    const ImVec2 hinge(c.x, bodyMin.y);
    draw.PathLineTo(ImVec2(hinge.x - radius, hinge.y + 1.0f));
    // y runs down, so the angles from pi to 2 pi pass over the top of the hinge, left to right.
    // The points before and after the arc reach 1 pixel below the body's top edge, leaving no gap
    // between shackle and body.
    draw.PathArcTo(hinge, radius, kPi, 2.0f * kPi);
    draw.PathLineTo(ImVec2(hinge.x + radius, hinge.y + 1.0f));
    draw.PathStroke(kLockedInk, 0, std::max(2.0f, w * 0.07f));
}

}  // namespace

AdOverlay::Layout AdOverlay::LayoutFor(glm::vec2 window) {
    const float s = ui_layout::CanvasScale(window, {1920.0f, 1080.0f});
    Layout l;
    l.banner = {{0.0f, 0.0f}, {window.x, kBannerCanvasHeight * s}};
    l.rect = {{0.0f, window.y - kRectCanvasHeight * s}, {kRectCanvasWidth * s, window.y}};
    l.card = {{0.0f, 0.0f}, window};
    // Big enough for a finger in a small window too.
    const float side = std::max(44.0f, 96.0f * s), margin = 24.0f * s;
    l.close = {{window.x - margin - side, margin}, {window.x - margin, margin + side}};
    return l;
}

// Drops what was drawn and the presses still held, so a finger that went down on the old
// provider's advert cannot act on the new one when it lifts.
void AdOverlay::SetScreen(AdScreen* screen) {
    screen_ = screen;
    bannerDrawn_ = rectDrawn_ = cardDrawn_ = false;
    presses_.clear();
}

void AdOverlay::Paint(ImDrawList& draw, const FontAtlas& fonts, glm::vec2 window) {
    bannerDrawn_ = rectDrawn_ = cardDrawn_ = false;
    if (!screen_) return;
    const AdScreenState& st = screen_->screen();
    layout_ = LayoutFor(window);
    const float s = ui_layout::CanvasScale(window, {1920.0f, 1080.0f});
    if (st.banner) {
        Plain(draw, fonts, layout_.banner, 40.0f * s);
        bannerDrawn_ = true;
    }
    if (st.rect) {
        Plain(draw, fonts, layout_.rect, 34.0f * s);
        rectDrawn_ = true;
    }
    if (st.card == AdCard::None) return;
    cardDrawn_ = true;
    ui_draw::FillRect(draw, layout_.card.min, layout_.card.max, kCardBack, 0.0f);
    const glm::vec2 centre = window * 0.5f;
    Title(draw, fonts, {centre.x, centre.y - 60.0f * s}, 72.0f * s, window.x * 0.8f, kCardInk);
    if (st.secondsLeft > 0.0) {
        // The seconds left, rounded up: "1" until the very end.
        const std::string left = std::to_string(static_cast<int>(std::ceil(st.secondsLeft - 1e-9)));
        const glm::vec2 at{centre.x, centre.y + 90.0f * s};
        const float radius = 56.0f * s;
        draw.AddCircle(V(at), radius, kCardInk, 0, std::max(2.0f, 6.0f * s));
        float size = 0.0f;
        ImFont* font = fonts.FontFor(60.0f * s, true, size);
        const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0.0f, left.c_str());
        draw.AddText(font, size, ImVec2(at.x - t.x * 0.5f, at.y - t.y * 0.5f), kCardInk, left.c_str());
    }
    CloseButton(draw, layout_.close, st.closable);
}

// Tested from the top down: a drawn card hides the other two, and the rectangle, painted after the
// banner, wins where a small window makes them overlap.
AdOverlay::Target AdOverlay::HitTest(glm::vec2 point) const {
    if (cardDrawn_) return Contains(layout_.close, point) ? Target::Close : Target::Card;
    if (rectDrawn_ && Contains(layout_.rect, point)) return Target::Rect;
    if (bannerDrawn_ && Contains(layout_.banner, point)) return Target::Banner;
    return Target::None;
}

// Looks at both the last painting and the provider's present state, so a card blocks the game from
// the moment it is raised, before its first frame, and until a frame without it has been painted.
bool AdOverlay::cardUp() const {
    return screen_ && (cardDrawn_ || screen_->screen().card != AdCard::None);
}

void AdOverlay::CloseIfClosable() {
    const AdScreenState& st = screen_->screen();
    if (st.card != AdCard::None && st.closable) screen_->CloseCard();
}

void AdOverlay::Act(Target target) {
    switch (target) {
        case Target::Banner:
            if (screen_->screen().banner) screen_->TapBanner();
            break;
        case Target::Rect:
            if (screen_->screen().rect) screen_->TapRect();
            break;
        case Target::Close:
            CloseIfClosable();
            break;
        default:
            break;
    }
}

bool AdOverlay::Press(SDL_FingerID id, glm::vec2 at, bool mouseCaptured) {
    const bool card = cardUp();
    if (!card && id == kMouse && mouseCaptured) return false;
    Target target = HitTest(at);
    // A card raised since the last Paint is not in HitTest's record yet; the press still counts as
    // landing on the card, so the game does not get it.
    if (card && target == Target::None) target = Target::Card;
    if (target == Target::None) return false;
    presses_[id] = target;
    return true;
}

bool AdOverlay::Release(SDL_FingerID id, glm::vec2 at) {
    const auto it = presses_.find(id);
    if (it == presses_.end()) return false;
    const Target target = it->second;
    // Forgotten before acting. True is returned below even when the pointer slid off the advert,
    // because the game never saw this press and should not see its release.
    presses_.erase(it);
    if (HitTest(at) == target) Act(target);
    return true;
}

bool AdOverlay::Handle(const SDL_Event& e, glm::vec2 drawable, glm::vec2 points, bool mouseCaptured) {
    if (!screen_) return false;
    // Mouse events come in window units, which differ from pixels on a high-density display: 2560
    // drawable over 1280 points turns x = 100 into 200. The max keeps a zero size from dividing by
    // zero.
    const glm::vec2 perPoint = drawable / glm::max(points, glm::vec2(1.0f));
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            if (e.button.button != SDL_BUTTON_LEFT) return cardUp();
            return Press(kMouse, glm::vec2(e.button.x, e.button.y) * perPoint, mouseCaptured);
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            return Release(kMouse, glm::vec2(e.button.x, e.button.y) * perPoint);
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled by
            // the drawable size directly. Mouse capture does not concern a finger, hence the
            // false.
            return Press(e.tfinger.fingerId, glm::vec2(e.tfinger.x, e.tfinger.y) * drawable, false);
        case SDL_FINGERUP:
            return Release(e.tfinger.fingerId, glm::vec2(e.tfinger.x, e.tfinger.y) * drawable);
        case SDL_FINGERMOTION:
            return cardUp() || presses_.count(e.tfinger.fingerId) > 0;
        case SDL_MOUSEMOTION:
            return e.motion.which != SDL_TOUCH_MOUSEID && cardUp();
        case SDL_MOUSEWHEEL:
            return cardUp();
        case SDL_KEYDOWN:
            // Repeats of a held key are taken as well but do not close the card. Key releases have
            // no case here and go on to the game, so a key that went down before the card can
            // still come up there.
            if (!cardUp()) return false;
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !e.key.repeat) CloseIfClosable();
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (!cardUp()) return false;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) CloseIfClosable();
            return true;
        default:
            return false;
    }
}
