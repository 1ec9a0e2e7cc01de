/*
 * Holds one running game for a scenario: it boots the runtime, plays frames, waits for game time
 * and finds objects by path or tag. Start remembers the scene and Boot does the work, which lets
 * Restart repeat it after Stop. Two members tell the state: runtime_ is null while no game exists,
 * and quit_ is set when the game has ended itself but its runtime is still held. Commands that
 * play frames get the runtime through game(), which refuses both cases, and hand the outcome to
 * AfterFrames.
 */
#include "app/ScenarioSession.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/Parsing.h"
#include "platform/Application.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"

namespace {

// The names are views into `path`, so its text must outlive them. "A/B" gives A and B, a path
// without a slash gives one name, and an empty path gives one empty name.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return names;
        start = slash + 1;
    }
}

// Compares from the last name upwards, so a path may leave out the top parents but skip none
// between: for an object at A/B/C, "C" and "B/C" match while "A/C" does not. Running out of
// parents before names is no match.
bool Matches(const GameObject& object, const std::vector<std::string_view>& names) {
    const Transform* t = &object.transform();
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!t || t->gameObject().name != *name) return false;
        t = t->parent();
    }
    return true;
}

}  // namespace

ScenarioSession::ScenarioSession(std::filesystem::path dataDir, SceneRegistrar registerScenes)
    : dataDir_(std::move(dataDir)), registerScenes_(std::move(registerScenes)) {}

ScenarioSession::~ScenarioSession() {
    Stop();
}

void ScenarioSession::Start(const std::string& scene) {
    // Done here and not in Boot, so Restart does not put the set-up values back over what the game
    // has saved since.
    if (!setUpPrefs.empty()) {
        // Through the store itself, so the file is exactly what the game would have written.
        const std::filesystem::path file = dataDir_ / "preferences.json";
        Prefs::Open(file);
        for (const auto& [key, value] : setUpPrefs)
            Prefs::SetInt(key, value);
        Prefs::Save();
        if (!Storage::Exists(file))
            throw ScenarioError("could not write the set-up preferences to " + file.string());
    }
    scene_ = scene;
    Boot();
}

void ScenarioSession::Boot() {
    // The settings are read afresh at each boot, so a network mode changed during play still holds
    // after a restart.
    runtime_ = BootGame(BootSettings{locale, seed, network, ads}, registerScenes_);
    // A scenario plays headless: no figure is drawn, so none is posed.
    runtime_->Get<AnimatorSystem>().sight = AnimatorSystem::Sight::None;
    quit_ = false;
    pointer = ScenarioPointer();
    // Can only be asked once the runtime is booted, because the runtime holds the list of scenes.
    // When this throws, runtime_ stays set and a later Stop cleans it up.
    if (!runtime_->HasScene(scene_))
        throw ScenarioError(
            fmt::format("unknown scene '{}' (scenes: {})", ClipForMessage(scene_), KnownScenes(*runtime_)));
    if (beforeLoad) beforeLoad(*runtime_);
    runtime_->LoadSceneNow(scene_);
}

void ScenarioSession::Restart() {
    // The old runtime must be gone before the new one exists: the newest runtime is the current one.
    Stop();
    Boot();
}

// Does nothing when no game exists, so Restart and the destructor can both call it freely. The
// afterShutdown hook runs while the runtime object still exists. After a quit, AfterFrames has
// already called Shutdown, so the runtime gets that call a second time here.
void ScenarioSession::Stop() {
    if (!runtime_) return;
    runtime_->Shutdown();
    if (afterShutdown) afterShutdown();
    runtime_.reset();
}

Runtime& ScenarioSession::game(std::string_view command) {
    if (!runtime_) throw ScenarioError(fmt::format("{}: the game has not started", command));
    if (quit_)
        throw ScenarioError(fmt::format("{}: the game has quit; use restart to start it again", command));
    return *runtime_;
}

void ScenarioSession::RunFrames(std::string_view command, long long count) {
    if (!afterFrame) {
        AfterFrames(RunFor(game(command), dt, RunLimits{count, std::nullopt}));
        return;
    }
    // Frames go one at a time here so that afterFrame runs between them. A quit returns before the
    // hook, since AfterFrames has by then shut the game down.
    for (long long i = 0; i < count; ++i) {
        AfterFrames(OneFrame(game(command)));
        if (quit_) return;
        afterFrame();
    }
}

void ScenarioSession::WaitGameSeconds(std::string_view command, double seconds) {
    Runtime& rt = game(command);
    const double before = rt.time;
    // RunFor's rule for when a wait stalls: it has then run exactly this many frames.
    const long long stallAfter =
        kStallFactor * std::max(1LL, static_cast<long long>(std::ceil(seconds / dt))) + 1;
    RunEnd end = RunEnd::Reached;
    if (!afterFrame) {
        end = RunFor(rt, dt, RunLimits{std::nullopt, seconds});
    } else {
        // Frame by frame, with RunFor's own rule for when the time has passed and when it stalls.
        const double slack = 1e-3 * dt + 1e-6 * seconds;
        // Frames counted here: under a full-screen advert the game's own frame count stands.
        long long ran = 0;
        // The slack keeps a sum of steps that rounding left just short from costing an extra
        // frame. For 2 seconds at dt 0.25 it is 0.000252, so 1.999748 seconds are enough.
        while (rt.time - before < seconds - slack) {
            // Tested before the next frame is played, so exactly stallAfter frames have run, which
            // is the number the failure message gives.
            if (ran >= stallAfter) {
                end = RunEnd::Stalled;
                break;
            }
            end = OneFrame(rt);
            ++ran;
            if (end == RunEnd::Quit) break;
            afterFrame();
        }
    }
    // FailExpectation throws, so a stalled wait never reaches AfterFrames.
    if (end == RunEnd::Stalled)
        FailExpectation(fmt::format("{}: {:g} s of game time to pass", command, seconds),
                        fmt::format("{:.6g} s in {} frames at time scale {:.7g} (while paused, use frames N)",
                                    rt.time - before, stallAfter, rt.timeScale));
    AfterFrames(end);
}

// Used only when afterFrame is set. With a stepFrame hook the quit request is checked on both
// sides: before, so that no frame is played after a quit, and after, to catch one made during the
// frame.
RunEnd ScenarioSession::OneFrame(Runtime& rt) {
    if (!stepFrame) return RunFor(rt, dt, RunLimits{1, std::nullopt});
    if (rt.quitRequested()) return RunEnd::Quit;
    stepFrame();
    return rt.quitRequested() ? RunEnd::Quit : RunEnd::Reached;
}

// May be called before the game starts: the mode is then just stored for Boot.
void ScenarioSession::SetNetwork(NetworkMode mode) {
    network = mode;
    if (runtime_) runtime_->Get<NetworkReachability>().SetMode(mode);
}

// The runtime is shut down but not released, which lets game() tell a game that has quit from one
// that has not started.
void ScenarioSession::AfterFrames(RunEnd end) {
    if (end != RunEnd::Quit) return;
    // As the program's loop does on a quit: shut down (which flushes the preferences) and play no more.
    runtime_->Shutdown();
    quit_ = true;
}

// Objects already marked for destruction count as gone. The pointers belong to the scenes, so look
// them up again after playing frames instead of keeping them. Before the start the result is
// empty, not an error.
std::vector<GameObject*> ScenarioSession::FindObjects(std::string_view path) {
    std::vector<GameObject*> found;
    if (!runtime_) return found;
    const std::vector<std::string_view> names = SplitPath(path);
    for (Scene* scene : runtime_->loadedScenes())
        for (const auto& object : scene->objects())
            if (!object->destroyRequested() && Matches(*object, names)) found.push_back(object.get());
    return found;
}

// No match gives null and leaves the decision to the caller; only several matches throw.
GameObject* ScenarioSession::FindUnique(std::string_view path) {
    std::vector<GameObject*> found = FindObjects(path);
    if (found.empty()) return nullptr;
    if (found.size() == 1) return found.front();
    std::string paths;
    // Names at most four of the matches: with six, four paths are followed by ", ...".
    for (std::size_t i = 0; i < found.size() && i < 4; ++i)
        paths += (i ? ", " : "") + ObjectPath(*found[i]);
    if (found.size() > 4) paths += ", ...";
    throw ScenarioError(fmt::format("'{}' names {} objects ({}): add a parent's name, as Parent/Child",
                                    ClipForMessage(path), found.size(), paths));
}

std::vector<GameObject*> ScenarioSession::FindTagged(std::string_view tag) {
    std::vector<GameObject*> found;
    if (!runtime_) return found;
    for (Scene* scene : runtime_->loadedScenes())
        for (const auto& object : scene->objects())
            if (!object->destroyRequested() && object->CompareTag(tag)) found.push_back(object.get());
    return found;
}

// A collider on the object or its children takes precedence, as the object's own position may lie
// away from its shape.
glm::vec3 AimPoint(const GameObject& object) {
    if (auto* collider = object.GetComponentInChildren<Collider>()) return collider->WorldCenter();
    return object.transform().position();
}

std::string ObjectPath(const GameObject& object) {
    std::string path = object.name;
    // Parents are put in front while walking up, so the result reads from the top down and can be
    // given to FindObjects as a path.
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Never returns, and callers such as WaitGameSeconds rely on that.
void FailExpectation(const std::string& expected, const std::string& seen) {
    throw ScenarioError(expected + ", saw " + seen);
}
