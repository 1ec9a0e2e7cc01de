#pragma once
// The user-interface model: UI elements are game objects under a Canvas root, each with a UIRect and
// one or more of Text, Image, Button, Slider. Panels are objects shown and hidden. The front end paints
// them in hierarchy order and turns taps into Press(); tests and the scenario runner press a button
// exactly as a tap does. Headless runs keep the model and paint nothing.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/Event.h"
#include "platform/Ref.h"

class Button;

// The root of a UI tree. Screen-space canvases lay out in a reference resolution scaled to the window;
// a world-space canvas (a car's demand bubble, a customer's head-up) is drawn at the projected position
// of its own transform.
class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpace;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    int sortingOrder = 0;
    // World-space canvases: size of one reference pixel in world units.
    float worldScale = 0.01f;
    // Set by the scene that builds a display with on-screen controls: the group the device's touch
    // controls are drawn over (they show and hide with it), and the button that a keyboard's or a
    // gamepad's "use" key presses. The front end reads them from here instead of looking names up.
    Ref<GameObject> onScreenControls;
    Ref<Button> interactionButton;
    // Context buttons that the same key presses while the interaction button is not shown (the
    // dustbin bay's "Take the Dustbin"), tried in this order.
    std::vector<Ref<Button>> useButtons;

    // What the "use" key (E, a gamepad's A) does: presses the interaction button if it is shown, else
    // the first shown use button, exactly as a tap would. True if a button reacted.
    bool PressUse();
};

struct UIRectArea {
    glm::vec2 min{0.0f};  // bottom-left, in canvas pixels (y up)
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Placement relative to the parent's rectangle: anchors (fractions of the parent), a pivot (fraction of
// itself), a position of the pivot from the anchors' reference point, and a size added to the anchors'
// span. With both anchors at one point, sizeDelta is simply the size.
class UIRect : public Behaviour {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    UIRectArea Compute(const UIRectArea& parent) const;
    // The rectangle in canvas pixels, walking up to the canvas (whose rect is its reference resolution).
    UIRectArea CanvasRect() const;
};

class Text : public Behaviour {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 36.0f;
    Color color = Color::White();
    Align alignment = Align::Center;
    // Rich text: <color=#rrggbb>..</color>, <b>..</b>, <size=N>..</size> tags are drawn, not shown.
    bool richText = true;
    // A soft drop shadow under the glyphs (never inside a button), so the text reads over anything; off
    // where the text sits on a dark box of its own and the shadow would not show.
    bool shadow = true;
    // The text with rich-text tags removed (what a player reads).
    std::string PlainText() const;
};

class Image : public Behaviour {
public:
    std::string sprite;  // a procedural sprite's name; empty is a plain rectangle
    Color color = Color::White();
    enum class Type { Simple, Filled };
    Type type = Type::Simple;
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    FillMethod fillMethod = FillMethod::Horizontal;
    // Filled images show this fraction (clamped to 0..1 when set).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value);

private:
    float fillAmount_ = 1.0f;
};

class Button : public Behaviour {
public:
    bool interactable = true;
    Event<> onClick;
    // Presses the button as a tap does: only a shown, enabled, interactable button reacts. True if it did.
    bool Press();
};

class Slider : public Behaviour {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;
    Event<float> onValueChanged;
    float value() const { return value_; }
    void SetValue(float v);  // clamped; raises onValueChanged when it changes
    void SetValueWithoutNotify(float v);

private:
    float value_ = 0.0f;
};
