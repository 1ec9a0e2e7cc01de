#pragma once
// Small helpers that keep the scene builders readable: each makes one UI element (an object with a
// UIRect and its Text / Image / Button) and returns it so the builder can wire it. Plain code, no magic.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Scene.h"
#include "platform/ui/UI.h"

// Where an element sits: anchored at a point of its parent (0..1, y up), the pivot at the same point of
// itself unless given, offset by `pos` reference pixels, `size` big.
struct Place {
    glm::vec2 anchor{0.5f};
    glm::vec2 pos{0.0f};
    glm::vec2 size{100.0f};
    glm::vec2 pivot{-1.0f};  // negative: same as anchor
};

namespace palette {
inline constexpr Color kPanel = Color::Rgb(24, 36, 52, 235);
inline constexpr Color kBadge = Color::Rgb(16, 24, 36, 200);
inline constexpr Color kButton = Color::Rgb(242, 167, 38);
inline constexpr Color kButtonDark = Color::Rgb(58, 84, 112);
inline constexpr Color kText = Color::Rgb(250, 248, 240);
inline constexpr Color kCaption = Color::Rgb(168, 186, 206);  // what a number on the display means
inline constexpr Color kAccent = Color::Rgb(96, 200, 120);
inline constexpr Color kGold = Color::Rgb(255, 206, 64);
inline constexpr Color kCost = Color::Rgb(244, 92, 76);  // what a change took away
}  // namespace palette

class UiBuilder {
public:
    explicit UiBuilder(Scene& scene) : scene_(scene) {}

    // The band at the top of the screen that a scene's display keeps free (where the advert banner
    // shows), in reference pixels of a 1920 x 1080 canvas: dialogs centre in the screen below it, and
    // KeepTopFree lays a group out below it.
    float topInset = 0.0f;
    // The top inset in the units of the canvas `object` is on (its reference resolution may differ).
    float TopInsetOn(const GameObject& object) const;
    // A group made by Group on a canvas, laid out again over its parent less the top inset.
    void KeepTopFree(GameObject& group) const;

    GameObject& Canvas(const std::string& name);
    // An empty rectangle covering its parent (a group to show and hide together).
    GameObject& Group(const std::string& name, GameObject& parent);
    GameObject& Element(const std::string& name, GameObject& parent, const Place& place);
    Image& Panel(const std::string& name, GameObject& parent, const Place& place,
                 Color color = palette::kPanel);
    Text& Label(const std::string& name, GameObject& parent, const Place& place, const std::string& text,
                float fontSize = 40.0f, Color color = palette::kText,
                Text::Align align = Text::Align::Center);
    // A button with a caption child named "<name>Label".
    Button& MakeButton(const std::string& name, GameObject& parent, const Place& place,
                       const std::string& caption, std::function<void()> onClick,
                       Color color = palette::kButton);
    // A full-screen dimmer with a centred panel and a title, hidden; returns the dimmer (the object that
    // is shown and hidden) and sets `body` to the panel for its contents.
    GameObject& Dialog(const std::string& name, GameObject& parent, const std::string& title, glm::vec2 size,
                       GameObject*& body);

private:
    Scene& scene_;
};
