#pragma once
// The state a scenario plays on: its settings, the running game, and the look-up of objects by name.
// Commands (ScenarioCommands.cpp) act on it; failures are thrown as ScenarioError.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/ScenarioScript.h"
#include "app/Startup.h"
#include "platform/Ref.h"
#include "platform/ads/SimAdProvider.h"
#include "platform/device/NetworkMode.h"
#include "platform/ui/UI.h"

class GameObject;
class Runtime;

// The scenario's one pointer (mouse and finger alike), between its press and its release.
struct ScenarioPointer {
    // What the press began on, which decides what moving and letting go do.
    enum class Role { World, Button, Slider, Blocked };
    bool held = false;
    glm::vec2 at{0.0f};  // screen pixels, origin top-left, y down
    Role role = Role::World;
    Ref<Button> button;
    Ref<Slider> slider;
    UIRectArea sliderRect;  // screen pixels, y down
};

class ScenarioSession {
public:
    ScenarioSession(std::filesystem::path dataDir, SceneRegistrar registerScenes);
    ~ScenarioSession();
    ScenarioSession(const ScenarioSession&) = delete;
    ScenarioSession& operator=(const ScenarioSession&) = delete;

    // Set-up, read at start (and again at restart).
    std::uint64_t seed = 0;
    float dt = 1.0f / 60.0f;
    std::string locale;
    // The device's network as the game sees it; `network on|off` changes it, also while playing, and
    // it stays across a restart (it is the device's, not the game's).
    NetworkMode network = NetworkMode::On;
    // The adverts, set up with `ads off|sim ARGS` (off unless set).
    SimAdConfig ads;
    std::map<std::string, int> setUpPrefs;  // written into preferences.json by start
    // The scenario's file, for the command that plays a failed autoplay again.
    std::string fileName = "scenario";

    const std::filesystem::path& dataDir() const { return dataDir_; }

    // The program's start-up, then the scene loaded (no frame run yet).
    void Start(const std::string& scene);
    // A clean quit (Shutdown flushes the preferences), then a new start of the same scene on the same
    // data folder.
    void Restart();
    // Shuts the game down if it runs; safe to call twice.
    void Stop();

    // The game, for commands that play frames or press buttons; fails once the game has quit.
    Runtime& game(std::string_view command);
    // The game as expectations read it: also after a quit (its scenes are then empty). Null before start.
    Runtime* runtime() { return runtime_.get(); }

    void RunFrames(std::string_view command, long long count);
    void WaitGameSeconds(std::string_view command, double seconds);
    // Sets `network` and, once the game runs, the mode its reachability answers with from the next
    // question (the watchdog asks in its next frame).
    void SetNetwork(NetworkMode mode);

    // Objects of the loaded scenes, hidden ones included, that `path` names: its last name is the
    // object's, the names before it its nearest ancestors ("Panel/Close"). Creation order.
    std::vector<GameObject*> FindObjects(std::string_view path);
    // The single object `path` names, or null when none does; more than one is a ScenarioError, since
    // a scenario that could mean either object would test whichever the scene happened to build first.
    GameObject* FindUnique(std::string_view path);
    // Objects of the loaded scenes with this tag, hidden ones included, in creation order.
    std::vector<GameObject*> FindTagged(std::string_view tag);

    int expectations = 0;
    // What `remember KEY...` noted (none: the key was missing), for `expect remembered`; kept across
    // a restart, so a second launch can be held to the first one's values.
    std::map<std::string, std::optional<int>> remembered;
    // Lines a command hands the person running the scenario (an autoplay's summary), in order.
    std::vector<std::string> reports;
    ScenarioPointer pointer;  // released at every start
    // Set: called after every frame a command plays, which then plays its frames one at a time (the
    // autoplay's checks and its stop condition; what it throws ends the command).
    std::function<void()> afterFrame;
    // Set: plays one frame in place of the fixed-step run (a window's frame, which also draws it); only
    // with afterFrame set.
    std::function<bool()> stepFrame;
    // Set: called with each new runtime before its scene loads (a window attaches to it).
    std::function<void(Runtime&)> beforeLoad;
    // Set: called after each runtime's Shutdown, before it is destroyed (a window lets go of it).
    std::function<void()> afterShutdown;
    bool quitRequested() const { return quit_; }

private:
    void Boot();
    void AfterFrames(RunEnd end);
    RunEnd OneFrame(Runtime& rt);

    std::filesystem::path dataDir_;
    SceneRegistrar registerScenes_;
    std::unique_ptr<Runtime> runtime_;
    std::string scene_;
    bool quit_ = false;
};

// Where a player aims at an object: the middle of its first collider, else its position.
glm::vec3 AimPoint(const GameObject& object);

// "Canvas/StorePanel/CloseButton": the names from the root down.
std::string ObjectPath(const GameObject& object);

// "<expected>, saw <seen>": the one shape of every failed expectation.
[[noreturn]] void FailExpectation(const std::string& expected, const std::string& seen);
