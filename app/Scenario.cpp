/*
 * Plays a scenario in two passes over its text. The first walks each line's words through the
 * command tables and turns the line into an action stored with its line number, so faults of
 * wording, order and arguments surface before a game exists. The second runs those actions in
 * order against one session, which carries the settings, the game and the count of held
 * expectations from step to step. The first failure ends the steps, but the session is still
 * stopped before the process-wide preferences and data path are put back.
 */
#include "app/Scenario.h"

#include <fmt/format.h>

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/Parsing.h"
#include "app/ScenarioCommands.h"
#include "app/ScenarioSession.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

constexpr std::size_t kMessageLimit = 5 * kEchoLimit;

// Keeps the line a command came from beside its compiled action, because a failure during play
// must still name its place in the text.
struct Step {
    int line;
    ScenarioAction action;
};

// Returns null both for an unknown word and for a ~"..." token, which is a search pattern and so
// never names a command. The first matching row wins, so names within one table must differ.
const ScenarioCommand* FindCommand(std::span<const ScenarioCommand> table, const ScenarioToken& word) {
    if (word.contains) return nullptr;
    for (const ScenarioCommand& command : table)
        if (command.name == word.text) return &command;
    return nullptr;
}

std::string Names(std::span<const ScenarioCommand> table) {
    std::string names;
    for (const ScenarioCommand& command : table)
        names += (names.empty() ? "" : ", ") + std::string(command.name);
    return names;
}

// Checks every line and turns it into its action, so a typo on the last line is reported before a long
// run, and a set-up command after start cannot silently do nothing.
std::vector<Step> Compile(const std::vector<ScenarioLine>& lines) {
    std::vector<Step> steps;
    bool started = false;
    for (const ScenarioLine& line : lines) {
        try {
            std::span<const ScenarioCommand> table = ScenarioCommands();
            const ScenarioCommand* command = nullptr;
            std::string label;
            std::size_t used = 0;
            // Each turn consumes one word and may go one table deeper. For expect no log "Saved"
            // the label grows to expect no log, used ends at 3 and the one token left becomes the
            // argument.
            while (true) {
                if (used == line.tokens.size())
                    throw ScenarioError(fmt::format("{} needs one of: {}", label, Names(table)));
                const ScenarioToken& word = line.tokens[used++];
                command = FindCommand(table, word);
                if (!command) {
                    if (label.empty())
                        throw ScenarioError(fmt::format("unknown command '{}' (commands: {})",
                                                        ClipForMessage(word.text), Names(table)));
                    throw ScenarioError(fmt::format("unknown {} '{}' (one of: {})", label,
                                                    ClipForMessage(word.text), Names(table)));
                }
                label += (label.empty() ? "" : " ") + std::string(command->name);
                if (!command->kinds) break;
                table = command->kinds();
            }
            // Only the phase of the last word counts: expect itself may stand anywhere, yet expect
            // text still needs a start above it. The order in the text is what is judged, since
            // nothing has run yet.
            switch (command->phase) {
                case ScenarioPhase::SetUp:
                    if (started) throw ScenarioError(label + " is a set-up command: put it before start");
                    break;
                case ScenarioPhase::Start:
                    if (started) throw ScenarioError("start comes once: use restart to start again");
                    started = true;
                    break;
                case ScenarioPhase::Game:
                    if (!started)
                        throw ScenarioError(label + " needs a started game: put start SCENE before it");
                    break;
                case ScenarioPhase::Anytime:
                    break;
            }
            // These arguments live only for this line while the action runs later, so a compile
            // function must copy or move into its action whatever it needs.
            ScenarioArgs args(label, command->usage,
                              {line.tokens.begin() + static_cast<std::ptrdiff_t>(used), line.tokens.end()});
            steps.push_back(Step{line.number, command->compile(args)});
        } catch (const ScenarioError& e) {
            throw ScenarioLineError(line.number, e.what());
        } catch (const std::exception& e) {
            // A check a command missed still names its line rather than ending the program.
            throw ScenarioLineError(line.number, fmt::format("cannot read this line: {}", e.what()));
        }
    }
    return steps;
}

// A data folder of the run's own, removed with everything in it when the run ends.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp rewrites the X characters in place, so the pattern has to be a writable string
        // and holds the real folder name after the call. An empty TMPDIR counts as unset.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/roadstop-scenario-XXXXXX";
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
        } else {
            error_ = fmt::format("cannot make a temporary data folder from '{}': {}", ClipForMessage(pattern),
                                 std::strerror(errno));
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // path_ stays empty when mkdtemp failed, so there is nothing to delete. The error_code
        // overload keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace

std::optional<ScenarioFault> CheckScenario(std::string_view text) {
    try {
        Compile(SplitScenario(text));
    } catch (const ScenarioLineError& e) {
        return ScenarioFault{e.line, e.what()};
    }
    return std::nullopt;
}

ScenarioResult RunScenario(std::string_view text, const ScenarioOptions& options,
                           const SceneRegistrar& registerScenes) {
    ScenarioResult result;
    const auto fail = [&](int line, const std::string& fault) {
        result.exitCode = 1;
        // The commands cut the arguments they repeat; this bounds what a message built from several
        // long names could still grow to.
        const std::string what = ClipForMessage(fault, kMessageLimit);
        result.message = line > 0 ? fmt::format("{}:{}: {}", options.fileName, line, what)
                                  : fmt::format("{}: {}", options.fileName, what);
        return result;
    };

    std::vector<Step> steps;
    try {
        steps = Compile(SplitScenario(text));
    } catch (const ScenarioLineError& e) {
        return fail(e.line, e.what());
    }

    // Declared outside the session's block so that the folder outlives the session, whose shutdown
    // still writes preferences.
    std::optional<TemporaryFolder> temporary;
    std::filesystem::path dataDir;
    if (options.dataDir) {
        dataDir = *options.dataDir;
    } else {
        temporary.emplace();
        if (!temporary->error().empty()) return fail(0, temporary->error());
        dataDir = temporary->path();
    }
    const std::filesystem::path previousDataPath = Application::persistentDataPath();
    if (std::string error; !PrepareDataFolder(dataDir, error)) return fail(0, error);

    {
        ScenarioSession session(dataDir, registerScenes);
        // These are only starting values: the scenario's own set-up lines run later as steps and
        // overwrite them.
        session.seed = options.seed;
        session.dt = options.dt;
        session.locale = options.locale;
        session.network = options.network;
        if (options.ads) session.ads = *options.ads;
        session.fileName = options.fileName;
        // Lines logged before this run (another test's, say) must not satisfy its expect log.
        Debug::ClearCaptured();
        // The log expectations look at every line of the run, however long it plays.
        Debug::SetLineCounting(true);
        for (const Step& step : steps) {
            try {
                step.action(session);
            } catch (const ScenarioError& e) {
                fail(step.line, e.what());
            } catch (const std::exception& e) {
                // Button listeners run outside the runtime's hook guard, so a faulty one lands here.
                fail(step.line, fmt::format("the game threw an exception: {}", e.what()));
            }
            // Breaking rather than returning keeps the shutdown and the restoring of shared state
            // below on the path of a failed run.
            if (result.exitCode != 0) break;
        }
        session.Stop();
        Debug::SetLineCounting(false);
        // Copied on failure too, so the result still tells how many expectations held and carries
        // the reports gathered so far.
        result.expectations = session.expectations;
        result.reports = session.reports;
    }
    Prefs::Reset();
    Application::SetPersistentDataPath(previousDataPath);
    if (result.exitCode == 0)
        result.message = fmt::format("scenario passed: {} expectations", result.expectations);
    return result;
}
