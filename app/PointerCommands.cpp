#include "app/PointerCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/Parsing.h"
#include "app/ScenarioSession.h"
#include "app/ScreenHit.h"
#include "platform/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {

constexpr double kMaxDragSeconds = 3600.0;

// Where a pointer command presses or passes: a point of the screen, as fractions of its width and
// height from the top-left corner, or an object (a UI element's middle, a world object projected
// through the main camera).
struct Target {
    std::string name;       // empty: the point
    glm::vec2 point{0.0f};  // fractions of the screen, from the top-left
};

std::string Describe(const Target& target) {
    if (target.name.empty()) return fmt::format("{:g} {:g}", target.point.x, target.point.y);
    return ClipForMessage(target.name);
}

bool IsNumber(const ScenarioArgs& a, std::size_t i) {
    return !a.token(i).quoted && !a.token(i).contains && ParseNumber(a.token(i).text).has_value();
}

// Targets from argument `from` on: two bare numbers make a point, anything else is an object's name
// (quote a name that is a number).
std::vector<Target> Targets(const ScenarioArgs& a, std::size_t from) {
    constexpr std::string_view kNeeds = "a point X Y (two numbers from 0 to 1) or an object name";
    std::vector<Target> targets;
    for (std::size_t i = from; i < a.size();) {
        if (!IsNumber(a, i)) {
            targets.push_back(Target{a.ObjectName(i)});
            ++i;
            continue;
        }
        if (i + 1 == a.size() || !IsNumber(a, i + 1)) a.Bad(i, kNeeds);
        const auto x = a.Number(i, 0.0, 1.0, false, kNeeds);
        const auto y = a.Number(i + 1, 0.0, 1.0, false, kNeeds);
        targets.push_back(Target{{}, glm::vec2(static_cast<float>(x), static_cast<float>(y))});
        i += 2;
    }
    return targets;
}

// One target, as press and tap take it: X Y or NAME.
Target OneTarget(const ScenarioArgs& a, std::string_view usage) {
    std::vector<Target> targets = a.size() ? Targets(a, 0) : std::vector<Target>();
    if (targets.size() != 1)
        throw ScenarioError(fmt::format("usage: {} {} (got {} argument{})", a.command(), usage, a.size(),
                                        a.size() == 1 ? "" : "s"));
    return targets.front();
}

glm::vec2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The target's screen point (pixels, y down), or a failed expectation saying why a player could not
// put a finger there.
glm::vec2 Resolve(ScenarioSession& s, const std::string& command, const Target& target) {
    const glm::vec2 screen = ScreenSize();
    if (target.name.empty()) return target.point * screen;
    const std::string& name = target.name;
    const std::string expected = fmt::format("{}: {} on the screen", command, ClipForMessage(name));
    const GameObject* object = s.FindUnique(name);
    if (!object) FailExpectation(expected, "no object named " + ClipForMessage(name));
    if (!object->activeInHierarchy()) FailExpectation(expected, ObjectPath(*object) + " is hidden");
    if (const std::optional<UIRectArea> rect = ScreenRectOf(*object, screen)) return rect->center();
    const Camera* camera = Camera::main();
    if (!camera) FailExpectation(expected, "no main camera to see it through");
    const CameraPose pose = camera->pose();
    const glm::vec3 v = Camera::WorldToViewport(pose, Screen::aspect(), AimPoint(*object));
    if (v.z <= pose.nearClip) FailExpectation(expected, ObjectPath(*object) + " is behind the camera");
    if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f)
        FailExpectation(expected, fmt::format("{} is off the screen at {:.3g} {:.3g}", ObjectPath(*object),
                                              v.x, 1.0f - v.y));
    return {v.x * screen.x, (1.0f - v.y) * screen.y};
}

// As the window's devices set a slider: the knob's travel is the track less half its height at
// each end.
void SetSliderFromX(Slider& slider, const UIRectArea& rect, float x) {
    if (!slider.interactable || !slider.isActiveAndEnabled()) return;
    const float h = rect.size().y;
    const float left = rect.min.x + h * 0.5f, right = rect.max.x - h * 0.5f;
    const float t = right > left ? std::clamp((x - left) / (right - left), 0.0f, 1.0f) : 0.0f;
    slider.SetValue(slider.minValue + (slider.maxValue - slider.minValue) * t);
}

// Moves the held pointer: the game reads the new position next frame; a slider it holds follows.
void MoveTo(ScenarioSession& s, Runtime& rt, glm::vec2 at) {
    s.pointer.at = at;
    rt.input.pointerPosition = {at.x, ScreenSize().y - at.y};
    if (s.pointer.role == ScenarioPointer::Role::Slider)
        if (Slider* slider = s.pointer.slider.get()) SetSliderFromX(*slider, s.pointer.sliderRect, at.x);
}

void Press(ScenarioSession& s, const std::string& command, const Target& target) {
    Runtime& rt = s.game(command);
    if (s.pointer.held)
        FailExpectation(command + ": a released pointer", "it is pressed (pointer release first)");
    const glm::vec2 at = Resolve(s, command, target);
    const ScreenHit hit = HitTestScreen(rt, at, ScreenSize());
    ScenarioPointer pointer;
    pointer.held = true;
    switch (hit.kind) {
        case ScreenHit::Kind::Button:
            pointer.role = ScenarioPointer::Role::Button;
            pointer.button = hit.button;
            break;
        case ScreenHit::Kind::Slider:
            pointer.role = ScenarioPointer::Role::Slider;
            pointer.slider = hit.slider;
            pointer.sliderRect = hit.rect;
            break;
        case ScreenHit::Kind::Blocked:
            pointer.role = ScenarioPointer::Role::Blocked;
            break;
        case ScreenHit::Kind::None:
            pointer.role = ScenarioPointer::Role::World;
            break;
    }
    s.pointer = pointer;
    rt.input.pointerHeld = true;
    rt.input.pointerStartedOverUI = pointer.role != ScenarioPointer::Role::World;
    MoveTo(s, rt, at);
    s.RunFrames(command, 1);
}

void Release(ScenarioSession& s, const std::string& command) {
    Runtime& rt = s.game(command);
    if (!s.pointer.held)
        FailExpectation(command + ": a pressed pointer", "it is not pressed (pointer press first)");
    // A button is pressed by letting go on it: sliding off it first is how a player changes their mind.
    if (s.pointer.role == ScenarioPointer::Role::Button) {
        const ScreenHit hit = HitTestScreen(rt, s.pointer.at, ScreenSize());
        if (hit.kind == ScreenHit::Kind::Button && hit.button == s.pointer.button)
            if (Button* button = s.pointer.button.get()) button->Press();
    }
    s.pointer.held = false;
    rt.input.pointerHeld = false;
    s.RunFrames(command, 1);
}

ScenarioAction PointerPress(const ScenarioArgs& a) {
    Target target = OneTarget(a, "X Y|NAME");
    return [target = std::move(target)](ScenarioSession& s) {
        Press(s, "pointer press " + Describe(target), target);
    };
}

ScenarioAction PointerTap(const ScenarioArgs& a) {
    Target target = OneTarget(a, "X Y|NAME");
    return [target = std::move(target)](ScenarioSession& s) {
        const std::string command = "pointer tap " + Describe(target);
        Press(s, command, target);
        Release(s, command);
    };
}

ScenarioAction PointerRelease(const ScenarioArgs& a) {
    a.Require(0);
    return [](ScenarioSession& s) { Release(s, "pointer release"); };
}

void Drag(ScenarioSession& s, const std::string& command, double seconds, const std::vector<Target>& path) {
    s.game(command);
    if (!s.pointer.held)
        FailExpectation(command + ": a pressed pointer", "it is not pressed (pointer press first)");
    std::vector<glm::vec2> points{s.pointer.at};
    for (const Target& target : path)
        points.push_back(Resolve(s, command, target));
    std::vector<float> lengths{0.0f};
    for (std::size_t i = 1; i < points.size(); ++i)
        lengths.push_back(lengths.back() + glm::length(points[i] - points[i - 1]));
    // A finger keeps its pace whatever the game's time scale does: the drag lasts its seconds in
    // frames of the fixed step, and moves at one speed along the whole path.
    const long long frames = std::max(1LL, static_cast<long long>(std::ceil(seconds / s.dt)));
    std::size_t leg = 1;
    for (long long frame = 1; frame <= frames; ++frame) {
        const float along = lengths.back() * static_cast<float>(frame) / static_cast<float>(frames);
        while (leg + 1 < points.size() && lengths[leg] < along)
            ++leg;
        const float span = lengths[leg] - lengths[leg - 1];
        const float t = span > 0.0f ? std::clamp((along - lengths[leg - 1]) / span, 0.0f, 1.0f) : 1.0f;
        MoveTo(s, s.game(command),
               frame == frames ? points.back() : glm::mix(points[leg - 1], points[leg], t));
        s.RunFrames(command, 1);
    }
}

ScenarioAction PointerDrag(const ScenarioArgs& a) {
    if (a.size() < 2) a.Require(2);
    const double seconds =
        a.Number(0, 0.0, kMaxDragSeconds, true, "a number of seconds above 0, at most 3600");
    std::vector<Target> path = Targets(a, 1);
    return [seconds, path = std::move(path)](ScenarioSession& s) {
        const std::string command = fmt::format("pointer drag {:g}", seconds);
        Drag(s, command, seconds, path);
    };
}

constexpr std::array kPointerKinds = {
    ScenarioCommand{"press", "X Y|NAME", ScenarioPhase::Game, PointerPress},
    ScenarioCommand{"drag", "SECONDS X Y|NAME ...", ScenarioPhase::Game, PointerDrag},
    ScenarioCommand{"release", "", ScenarioPhase::Game, PointerRelease},
    ScenarioCommand{"tap", "X Y|NAME", ScenarioPhase::Game, PointerTap},
};

}  // namespace

std::span<const ScenarioCommand> PointerKinds() {
    return kPointerKinds;
}

void PointerPressAs(ScenarioSession& s, const std::string& command, const std::string& name,
                    glm::vec2 point) {
    Press(s, command, Target{name, point});
}

void PointerReleaseAs(ScenarioSession& s, const std::string& command) {
    Release(s, command);
}

void PointerDragAs(ScenarioSession& s, const std::string& command, double seconds,
                   const std::vector<glm::vec2>& points) {
    std::vector<Target> path;
    for (const glm::vec2& p : points)
        path.push_back(Target{{}, p});
    Drag(s, command, seconds, path);
}
