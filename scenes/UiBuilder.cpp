/*
 * Creates scene objects with their UI components and lays them out from a Place. Panel, Label and
 * MakeButton go through Element, which pins a fixed size to one point of the parent, while Group
 * stretches over the whole parent. topInset is read at the moment of a call, so changing it later
 * doesn't move dialogs already built.
 */
#include "scenes/UiBuilder.h"

#include <algorithm>
#include <cmath>

GameObject& UiBuilder::Canvas(const std::string& name) {
    GameObject& o = scene_.CreateObject(name);
    o.AddComponent<::Canvas>();
    return o;
}

float UiBuilder::TopInsetOn(const GameObject& object) const {
    // A canvas of another reference resolution is scaled by the geometric mean of the window's ratios
    // to it (UiLayout.h): the same pixels on screen are this many of its units.
    const ::Canvas* canvas = object.GetComponentInParent<::Canvas>();
    const glm::vec2 r = canvas ? canvas->referenceResolution : glm::vec2(1920.0f, 1080.0f);
    // With a reference of 960 x 540 the root is 0.5, so an inset of 100 becomes 50 units.
    return topInset * std::sqrt(r.x * r.y / (1920.0f * 1080.0f));
}

void UiBuilder::KeepTopFree(GameObject& group) const {
    UIRect& r = *group.GetComponent<UIRect>();
    // Relies on the stretched anchors Group sets: the negative size shortens the rect by the
    // inset, and the pivot on the bottom edge makes all of it come off the top.
    r.pivot = {0.5f, 0.0f};
    r.sizeDelta = {0.0f, -TopInsetOn(group)};
}

GameObject& UiBuilder::Group(const std::string& name, GameObject& parent) {
    GameObject& o = scene_.CreateObject(name, &parent.transform());
    UIRect& r = o.AddComponent<UIRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    return o;
}

GameObject& UiBuilder::Element(const std::string& name, GameObject& parent, const Place& place) {
    GameObject& o = scene_.CreateObject(name, &parent.transform());
    UIRect& r = o.AddComponent<UIRect>();
    r.anchorMin = r.anchorMax = place.anchor;
    // Only x is tested for the negative default. An element anchored at {0.5, 1} then hangs by its
    // top edge, and a pos y of -100 puts that edge 100 below the parent's top.
    r.pivot = place.pivot.x < 0 ? place.anchor : place.pivot;
    r.anchoredPosition = place.pos;
    r.sizeDelta = place.size;
    return o;
}

Image& UiBuilder::Panel(const std::string& name, GameObject& parent, const Place& place, Color color) {
    Image& img = Element(name, parent, place).AddComponent<Image>();
    img.color = color;
    return img;
}

Text& UiBuilder::Label(const std::string& name, GameObject& parent, const Place& place,
                       const std::string& text, float fontSize, Color color, Text::Align align) {
    Text& t = Element(name, parent, place).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    return t;
}

Button& UiBuilder::MakeButton(const std::string& name, GameObject& parent, const Place& place,
                              const std::string& caption, std::function<void()> onClick, Color color) {
    GameObject& o = Element(name, parent, place);
    o.AddComponent<Image>().color = color;
    Button& b = o.AddComponent<Button>();
    // An empty function adds no listener, so a caller can pass {} and wire the click itself.
    if (onClick) b.onClick.AddListener(std::move(onClick));
    Place fill{{0.5f, 0.5f}, {0, 0}, place.size};
    Label(name + "Label", o, fill, caption, std::min(44.0f, place.size.y * 0.5f));
    return b;
}

GameObject& UiBuilder::Dialog(const std::string& name, GameObject& parent, const std::string& title,
                              glm::vec2 size, GameObject*& body) {
    GameObject& dim = Group(name, parent);
    dim.AddComponent<Image>().color = Color::Rgb(0, 0, 0, 140);
    // Half the inset down is the middle of what remains: 1080 high with 120 kept free leaves 960,
    // centred at 480 instead of 540.
    Image& panel = Panel(name + "Body", dim, Place{{0.5f, 0.5f}, {0, -TopInsetOn(parent) * 0.5f}, size});
    Label(name + "Title", panel.gameObject(), Place{{0.5f, 1.0f}, {0, -30}, {size.x - 60, 90}}, title, 64.0f,
          palette::kGold);
    body = &panel.gameObject();
    dim.SetActive(false);
    return dim;
}
