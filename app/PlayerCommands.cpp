/*
 * Scenario commands that move the player, turn the view, press keys and the interaction button,
 * and check the button's caption. Each command function checks its arguments at once and returns
 * an action that plays later against a ScenarioSession. Actions write into the runtime's input or
 * turn the player, then run frames so that the game responds. InteractAs joins the pieces: it
 * walks, looks, waits until the probe offers the target, and presses the button. Unmet conditions
 * go to FailExpectation, and the code after such a call relies on it not returning.
 */
#include "app/PlayerCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <optional>

#include "app/ScenarioSession.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "player/FirstPersonController.h"
#include "player/Interactor.h"

namespace {

constexpr double kWalkTimeout = 60.0;   // game seconds before a walk gives up
constexpr float kArrived = 1.0f;        // horizontal distance that counts as there
constexpr float kAgainst = 2.0f;        // blocked this close (against a counter or a car) counts too
constexpr double kStuckSeconds = 0.75;  // no progress for this long: blocked
constexpr float kInteractStand = 1.4f;  // where `interact` stops walking
constexpr int kProbeFrames = 12;        // more than the probe's five-frame rhythm

Transform& PlayerBody(ScenarioSession& s, const std::string& command) {
    s.game(command);
    GameObject* body = GameObject::FindWithTag("player");
    if (!body)
        FailExpectation(command + ": the player's body (an object tagged \"player\")", "none in the scene");
    return body->transform();
}

GameObject& Target(ScenarioSession& s, const std::string& command, const std::string& name) {
    GameObject* o = s.FindUnique(name);
    if (!o) FailExpectation(command + ": an object named " + name, "none");
    return *o;
}

// Distance on the ground plane with height left out, so a target above or below the player still
// counts as reached: (0, 0, 0) to (3, 9, 4) is 5.
float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

void FaceFlat(Transform& body, const glm::vec3& point) {
    const glm::vec3 d(point.x - body.position().x, 0.0f, point.z - body.position().z);
    // A point straight above or below gives no direction, and normalizing a zero vector would
    // yield NaN, so the body keeps its heading.
    if (glm::length(d) > 1e-4f) body.SetRotation(Transform::LookRotation(glm::normalize(d)));
}

// Walks the body toward `target` with the walk stick held forward, through the character controller.
void Walk(ScenarioSession& s, const std::string& command, GameObject& target, float arrive) {
    Transform& body = PlayerBody(s, command);
    Runtime& rt = s.game(command);
    // The frames run in the loop can destroy the target, so each turn tests this reference before
    // aiming.
    Ref<GameObject> goal(target);
    double stuckSince = rt.time;
    glm::vec3 last = body.position();
    const double end = rt.time + kWalkTimeout;
    while (true) {
        if (!goal) FailExpectation(command + ": " + target.name + " to walk to", "it was destroyed");
        // Read anew each turn, so a moving target is followed.
        const glm::vec3 aim = AimPoint(*goal);
        const float left = Flat(body.position(), aim);
        const bool stuck = rt.time - stuckSince > kStuckSeconds;
        // There are two ways to arrive: within `arrive`, or blocked within kAgainst. With an
        // `arrive` of 1.4, a counter that stops the player at 1.8 ends the walk after 0.75 seconds
        // without progress, while a block at 2.5 fails.
        if (left <= arrive || (stuck && left <= kAgainst)) break;
        if (stuck || rt.time > end) {
            // An axis keeps its value from frame to frame, so the stick is let go on the failing
            // path as well.
            rt.input.axes[InputAxis::Vertical] = 0.0f;
            FailExpectation(fmt::format("{}: the player at {}", command, goal->name),
                            fmt::format("blocked {:.1f} units away at ({:.1f}, {:.1f}, {:.1f})", left,
                                        body.position().x, body.position().y, body.position().z));
        }
        FaceFlat(body, aim);
        rt.input.axes[InputAxis::Vertical] = 1.0f;
        s.RunFrames(command, 1);
        // Progress is measured from the last spot that counted, not from the previous frame, so
        // slow steps add up: at 0.004 units a frame the third frame reaches 0.012 and restarts the
        // clock.
        if (Flat(body.position(), last) > 0.01f) {
            last = body.position();
            stuckSince = rt.time;
        }
    }
    rt.input.axes[InputAxis::Vertical] = 0.0f;
    // One frame with the stick released, so the game sees it before the next command begins.
    s.RunFrames(command, 1);
}

void LookPoint(ScenarioSession& s, const std::string& command, const glm::vec3& aim) {
    Transform& body = PlayerBody(s, command);
    // The body takes the turn and the pivot only the tilt. The body goes first because a pivot
    // attached to it can shift with the turn, and its position is read afterwards.
    FaceFlat(body, aim);
    // The pitch pivot (the controller's camera target) tilts the view up or down to the aim point.
    if (auto* fpc = body.gameObject().GetComponent<FirstPersonController>(); fpc && fpc->cameraTarget) {
        Transform& pivot = fpc->cameraTarget->transform();
        const glm::vec3 d = aim - pivot.position();
        // Looking up is a negative pitch: a point 1 up and 1 away gives atan2(1, 1), 45 degrees,
        // and so -45. atan2 also copes with a point straight overhead, where the flat distance is
        // 0.
        const float pitch = -glm::degrees(std::atan2(d.y, Flat(aim, pivot.position())));
        pivot.SetLocalEulerAngles(glm::vec3(pitch, 0.0f, 0.0f));
    }
}

void Look(ScenarioSession& s, const std::string& command, GameObject& target) {
    LookPoint(s, command, AimPoint(target));
}

Interactor* Probe(ScenarioSession& s, const std::string& command) {
    s.game(command);
    auto* probe = FindObjectOfType<Interactor>(true);
    if (!probe) FailExpectation(command + ": the interaction probe", "none in the scene");
    return probe;
}

// The caption a player reads on the interaction button, or nothing when it is not shown.
std::optional<std::string> Prompt(Interactor& probe) {
    GameObject* button = probe.interactionButton.get();
    // A hidden parent hides the button too. A visible button without a caption object yields an
    // empty string, which is not the same as nothing: "prompt none" does not match it.
    if (!button || !button->activeInHierarchy()) return std::nullopt;
    return probe.interactionInfo ? probe.interactionInfo->text : std::string();
}

// Names are case-sensitive. The message in KeyArg lists them by hand, so a key added here must be
// added there.
std::optional<KeyCode> KeyNamed(const std::string& name) {
    static const std::map<std::string, KeyCode> keys = {
        {"Escape", KeyCode::Escape}, {"Space", KeyCode::Space}, {"Return", KeyCode::Return},
        {"E", KeyCode::E},           {"I", KeyCode::I},         {"O", KeyCode::O},
        {"W", KeyCode::W},           {"A", KeyCode::A},         {"S", KeyCode::S},
        {"D", KeyCode::D},           {"Up", KeyCode::Up},       {"Down", KeyCode::Down},
        {"Left", KeyCode::Left},     {"Right", KeyCode::Right}, {"F3", KeyCode::F3},
        {"F11", KeyCode::F11},       {"F12", KeyCode::F12}};
    auto it = keys.find(name);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

// What the window's keyboard does as E goes down, before the game sees the key: the display's use
// button is pressed (Canvas::PressUse).
void KeyGoesDown(KeyCode key) {
    if (key != KeyCode::E) return;
    // Stops at the first canvas that accepts the press, so one press of E works one button at
    // most.
    for (Canvas* canvas : FindObjectsOfType<Canvas>())
        if (canvas->interactionButton && canvas->PressUse()) return;
}

// Runs while the command's arguments are checked, so an unknown key is reported before its action
// plays. There is no return after a.Bad, which therefore must not come back.
KeyCode KeyArg(const ScenarioArgs& a, std::size_t i) {
    const std::string name = a.Text(i);
    if (auto key = KeyNamed(name)) return *key;
    a.Bad(i, "a key (Escape, Space, Return, E, I, O, W, A, S, D, Up, Down, Left, Right, F3, F11, F12)");
}

}  // namespace

// The object is looked up when the action plays, so the name may belong to something that appears
// later in the scenario. The lambda owns its copy of the name and keeps no reference to `a`.
ScenarioAction WalkTo(const ScenarioArgs& a) {
    a.Require(1);
    std::string name = a.ObjectName(0);
    return [name = std::move(name)](ScenarioSession& s) {
        const std::string command = "walk-to " + name;
        Walk(s, command, Target(s, command, name), kArrived);
    };
}

ScenarioAction LookAt(const ScenarioArgs& a) {
    a.Require(1);
    std::string name = a.ObjectName(0);
    return [name = std::move(name)](ScenarioSession& s) {
        const std::string command = "look-at " + name;
        Look(s, command, Target(s, command, name));
        // Turning the body does not run the game; this frame lets it respond to the new view.
        s.RunFrames(command, 1);
    };
}

// Whether the button the probe shows is for `target`: the probe looks on one frame in five, so a
// caption still shown from the last thing looked at is not the target's. A target that is usable
// itself takes only its own button: a car's fuel flap is a part of the car, but the car's own button
// waves it on. Anything else takes the button of a part of it, or of the thing it is a part of.
bool OffersTarget(Interactor& probe, GameObject& target) {
    const IInteractable* offered = probe.interactable.get();
    // Reaches the transform behind the interface. A null offer casts to null, so "nothing offered"
    // and "not a component" both end in false.
    const auto* b = dynamic_cast<const Behaviour*>(offered);
    if (!b) return false;
    if (const IInteractable* own = target.GetComponent<IInteractable>()) return own == offered;
    const Transform& t = b->transform();
    return t.IsChildOf(target.transform()) || target.transform().IsChildOf(t);
}

void InteractAs(ScenarioSession& s, const std::string& command, GameObject& target) {
    // Copied up front, because the target may be gone by the time a message needs its name.
    const std::string name = target.name;
    Ref<GameObject> alive(target);
    Walk(s, command, target, kInteractStand);
    if (!alive) FailExpectation(command + ": " + name, "it was destroyed on the way");
    Look(s, command, target);
    Interactor* probe = Probe(s, command);
    Ref<Interactor> probeRef(probe);
    // The references are tested before they are followed, since frames run between calls. A
    // caption on show is not enough: the probe must also hold this target.
    auto offered = [&] { return probeRef && alive && Prompt(*probeRef) && OffersTarget(*probeRef, *alive); };
    // Tested before each frame, so a button that is already right costs none. Twelve frames
    // include at least two of the probe's looks, one in every five.
    for (int i = 0; i < kProbeFrames && !offered(); ++i) {
        // Aimed again before every frame, in case the target or the player has moved.
        if (alive) Look(s, command, *alive);
        s.RunFrames(command, 1);
    }
    // Asked once more because the loop can also end by running out of frames, and the last of them
    // may have brought the button.
    if (!offered()) {
        const std::optional<std::string> shown = probeRef ? Prompt(*probeRef) : std::nullopt;
        FailExpectation(command + ": the interaction button",
                        shown ? fmt::format("it offered {} (not {}) after {} frames looking at {}",
                                            QuoteScenarioText(*shown), name, kProbeFrames, name)
                              : fmt::format("no button appeared after {} frames "
                                            "looking at {}",
                                            kProbeFrames, name));
    }
    // The button needs no null check: offered() has just been true, which requires a live probe
    // with its button shown, and no frame has run since.
    Button* button = probeRef->interactionButton->GetComponent<Button>();
    if (!button || !button->Press())
        FailExpectation(command + ": the interaction button to react", "it did not (not interactable)");
    s.RunFrames(command, 1);
}

ScenarioAction InteractWith(const ScenarioArgs& a) {
    a.Require(1);
    std::string name = a.ObjectName(0);
    return [name = std::move(name)](ScenarioSession& s) {
        const std::string command = "interact " + name;
        InteractAs(s, command, Target(s, command, name));
    };
}

ScenarioAction HoldAxis(const ScenarioArgs& a) {
    a.Require(3);
    const std::optional<InputAxis> named = AxisNamed(a.Text(0));
    if (!named) a.Bad(0, "an axis (\"Horizontal\", \"Vertical\", \"Mouse X\" or \"Mouse Y\")");
    const InputAxis axis = *named;
    const float value = static_cast<float>(a.Number(1, -1e6, 1e6, false, "an axis value"));
    const double seconds = a.Number(2, 0.0, 1e6, true, "a number of game seconds above 0");
    return [axis, value, seconds](ScenarioSession& s) {
        const std::string command = fmt::format("axis {} {:g} {:g}", AxisName(axis), value, seconds);
        Runtime& rt = s.game(command);
        rt.input.axes[axis] = value;
        s.WaitGameSeconds(command, seconds);
        // Asked for again instead of using `rt`, because the session may have no runtime after the
        // wait. Without this reset the axis would stay pushed during later commands.
        if (Runtime* after = s.runtime()) after->input.axes[axis] = 0.0f;
    };
}

ScenarioAction HoldKey(const ScenarioArgs& a) {
    a.Require(2);
    const KeyCode key = KeyArg(a, 0);
    std::string name = a.Text(0);
    const double seconds = a.Number(1, 0.0, 1e6, true, "a number of game seconds above 0");
    return [key, name = std::move(name), seconds](ScenarioSession& s) {
        const std::string command = fmt::format("hold {} {:g}", name, seconds);
        Runtime& rt = s.game(command);
        KeyGoesDown(key);
        // The key stays in the set for the whole wait, while KeyGoesDown ran just once: holding is
        // a single press.
        rt.input.keysHeld.insert(key);
        s.WaitGameSeconds(command, seconds);
        if (Runtime* after = s.runtime()) after->input.keysHeld.erase(key);
        // A frame with the key up, so the game notices the release before the next command.
        s.RunFrames(command, 1);
    };
}

ScenarioAction PressKey(const ScenarioArgs& a) {
    a.Require(1);
    const KeyCode key = KeyArg(a, 0);
    std::string name = a.Text(0);
    return [key, name = std::move(name)](ScenarioSession& s) {
        const std::string command = "press " + name;
        Runtime& rt = s.game(command);
        KeyGoesDown(key);
        // Nothing is released afterwards, unlike in HoldKey, where the key sits in `keysHeld`
        // until it is erased.
        rt.input.Tap(key);
        s.RunFrames(command, 1);
    };
}

// Opens LookPoint to other source files. No frame is run, so the caller must run one for the game
// to respond to the turn.
void LookAtPoint(ScenarioSession& s, const std::string& command, const glm::vec3& point) {
    LookPoint(s, command, point);
}

// The same steps as "press E", but the caller supplies the command text used in messages.
void PressUseKey(ScenarioSession& s, const std::string& command) {
    Runtime& rt = s.game(command);
    KeyGoesDown(KeyCode::E);
    rt.input.Tap(KeyCode::E);
    s.RunFrames(command, 1);
}

ScenarioAction ExpectPrompt(const ScenarioArgs& a) {
    a.Require(1);
    std::optional<std::string> want;
    if (!a.IsKeyword(0, "none")) want = a.Text(0);
    return [want](ScenarioSession& s) {
        const std::string expected = "prompt " + (want ? QuoteScenarioText(*want) : std::string("none"));
        // No frame is run here, so the caption is judged as the previous command left it.
        Interactor* probe = Probe(s, "expect " + expected);
        const std::optional<std::string> seen = Prompt(*probe);
        // Two optionals are equal when both are empty or both hold the same text, so this one test
        // covers "none" as well as an exact caption.
        if (seen != want) FailExpectation(expected, seen ? QuoteScenarioText(*seen) : "none");
        // Reached only when the expectation held, so the count covers the ones that were met.
        ++s.expectations;
    };
}
