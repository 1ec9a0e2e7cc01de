// The driver of tools/crashtest: plays scenarios, and the autoplay player (`roadstop --headless
// --autoplay --network on --seed K --seconds S --data-dir D`, adverts simulated), in child processes on
// one data folder, kills each with SIGKILL at a random moment (a random time into the run, or just
// before a random step on the disk), restarts on the same folder, and after every kill checks what the
// next start finds:
//   - both files read back (parse as the game reads them), or a damaged one's backup does,
//   - cash and stock agree: cash plus the stock's worth at catalogue prices is what the last completed
//     change left (or what the change under way at the kill leaves), and
//   - no value is older than the last completed change: the saved values are exactly the game's after
//     its last completed change, or after the one under way (or what a save part of the way through
//     that frame wrote, cash and stock agreeing);
//   - a consent or tutorial answer once on the disk ("UserConsent", "TutorialFinish" 1) stays, in
//     every later save, and its question or the tutorial is not put again;
//   - an autoplay restart carries on from the saved state: its first values in the game are the
//     ones the kill left on the disk;
// then it starts the game cleanly on the folder and checks that no temporary file or journal is left
// and that the start kept the values.
// A change is whatever a scenario command or a frame did to the wallet, experience, fuel and stock: a
// probe in the gameplay scene writes the game's values to a record file at the start of every frame
// in which they differ from the last ones written. Each round first plays the scenario unkilled on a
// copy of the folder (a headless run is deterministic, the autoplay's too), so the change under way at
// the kill, which the killed run never got to write down, is known too. An autoplay round draws its
// own K and S; each of its folders starts fresh (the consent question, the tutorial) and lives through
// more kills than a scenario's, so the player gets further into the game.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "app/Scenario.h"
#include "app/Startup.h"
#include "core/GameManager.h"
#include "core/GameTables.h"
#include "core/PrefKeys.h"
#include "platform/Behaviour.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/SaveTransaction.h"
#include "platform/Storage.h"
#include "scenes/ConsentScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "stock/Catalogue.h"
#include "stock/InventorySystem.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefsName = "preferences.json";
constexpr const char* kStockName = "save2.JSON";
constexpr int kKillsPerFolder = 5;       // then a fresh folder, so the money never runs out
constexpr int kAutoplayMinSeconds = 20;  // game seconds of one autoplay run, drawn up to --autoplay-seconds
constexpr int kAutoplayMaxSeconds = 120;
// Kills on one autoplay folder: 8, more for longer runs, so a folder plays on to the top shop level.
int AutoplayKillsPerFolder(int maxSeconds) {
    return std::max(8, maxSeconds / 30);
}
constexpr const char* kAutoplayName = "autoplay";  // the command line's name for the autoplay rounds
// Answers that, once on the disk as 1, stay 1 (a key never written reads as 0).
constexpr const char* kAnswers[] = {"UserConsent", "TutorialFinish"};
// What a paid or earned change moves. "C_TARGET" is left out: the game stores it without a flush, for
// the next save to take along.
constexpr const char* kKeys[] = {"C_CASH",  "C_GOLD", "C_LEVEL",    "currentxp", "reservedxp",
                                 "levelxp", "normal", "highoctane", "diesel"};

using Files = std::map<std::string, std::string>;  // file name -> text; a missing file is absent

struct Scenario {
    std::string file;  // kAutoplayName: the autoplay player
    std::string text;  // without its prefs lines: those set up a fresh folder only
    std::vector<std::pair<std::string, int>> prefs;
    int steps = 1;         // disk steps of a whole run
    double seconds = 0.1;  // real time of a whole run
    bool autoplay = false;
};

// One autoplay run's command-line values.
struct AutoplayRun {
    std::uint64_t seed = 0;
    int seconds = 0;
};

std::vector<std::string> AutoplayArgs(const AutoplayRun& run, const fs::path& folder) {
    return {"--headless", "--autoplay",
            "--network",  "on",
            "--seed",     std::to_string(run.seed),
            "--seconds",  std::to_string(run.seconds),
            "--data-dir", folder.string(),
            "--quiet"};
}

struct Values {
    std::map<std::string, int> prefs;
    std::vector<ProductData> stock;
    bool operator==(const Values&) const = default;
};

std::map<std::pair<int, int>, int> gPrices;  // (type, id) -> catalogue price
std::vector<ProductData> gStartingStock;     // what the game stocks while it has no inventory file

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Files ReadDisk(const fs::path& folder) {
    Files files;
    for (const std::string name : {kPrefsName, kStockName}) {
        for (const std::string& file : {name, name + ".bak"}) {
            std::string why;
            if (auto text = Storage::ReadFile(folder / file, &why)) files[file] = *text;
        }
    }
    return files;
}

std::optional<nlohmann::json> ParsePrefs(const std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

// The text a start reads under `name`: the file when it reads back (`reads`), else its backup when that
// does, as the game moves a damaged file aside and takes its backup. Null when there is neither file
// (the game starts from its defaults); `why` says so when a file is there and neither reads back.
const std::string* TextOf(const Files& files, const std::string& name,
                          const std::function<bool(const std::string&)>& reads, std::string& why) {
    const auto file = files.find(name);
    if (file == files.end()) return nullptr;
    if (reads(file->second)) return &file->second;
    const auto backup = files.find(name + ".bak");
    if (backup != files.end() && reads(backup->second)) return &backup->second;
    why = name + " does not read back, nor does its backup";
    return nullptr;
}

// The preferences a start reads (an empty object for none), or null with `why` when it could not.
std::optional<nlohmann::json> PrefsOf(const Files& files, std::string& why) {
    const std::string* text = TextOf(
        files, kPrefsName, [](const std::string& t) { return ParsePrefs(t).has_value(); }, why);
    if (!why.empty()) return std::nullopt;
    return text ? *ParsePrefs(*text) : nlohmann::json::object();
}

// A key never written reads as 0, as the game reads it.
int IntOf(const nlohmann::json& prefs, const std::string& key) {
    return prefs.contains(key) && prefs[key].is_number_integer() ? prefs[key].get<int>() : 0;
}

// The values a start reads from `files`, or the reason it could not.
std::optional<Values> ValuesOf(const Files& files, std::string& why) {
    Values v;
    const std::optional<nlohmann::json> prefs = PrefsOf(files, why);
    if (!prefs) return std::nullopt;
    for (const char* key : kKeys)
        v.prefs[key] = IntOf(*prefs, key);
    if (IntOf(*prefs, std::string(PrefKey::kFirstTime)) != 1) {
        // No game stored yet: the gameplay scene starts one with the first-run values.
        v.prefs[std::string(PrefKey::kLevel)] = 1;
        v.prefs[std::string(PrefKey::kCash)] = kStartingValues.cash;
        v.prefs[std::string(PrefKey::kGold)] = kStartingValues.gold;
        for (const std::string_view key :
             {PrefKey::kNormalFuel, PrefKey::kHighOctaneFuel, PrefKey::kDieselFuel})
            v.prefs[std::string(key)] = FuelKindOfKey(key).startingLitres;
    }
    const auto reads = [](const std::string& t) {
        std::vector<ProductData> records;
        return InventorySystem::Parse(t, records);
    };
    const std::string* stock = TextOf(files, kStockName, reads, why);
    if (!why.empty()) return std::nullopt;
    v.stock = gStartingStock;
    if (stock) {
        v.stock.clear();
        InventorySystem::Parse(*stock, v.stock);
    }
    return v;
}

long long Worth(const Values& v) {
    long long worth = v.prefs.count("C_CASH") ? v.prefs.at("C_CASH") : 0;
    for (const ProductData& r : v.stock) {
        const auto price = gPrices.find({r.productType, r.productID});
        if (price != gPrices.end()) worth += static_cast<long long>(r.amount) * price->second;
    }
    return worth;
}

std::string Describe(const Values& v) {
    std::string out;
    for (const auto& [k, value] : v.prefs)
        out += k + "=" + std::to_string(value) + " ";
    out += "stock:";
    for (const ProductData& r : v.stock)
        out += " " + std::to_string(r.productType) + "/" + std::to_string(r.productID) + "x" +
               std::to_string(r.amount);
    return out;
}

// ---- the record a child keeps of its commits
void Append(int fd, const std::string& message) {
    const char* data = message.data();
    std::size_t left = message.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void RecordCommits(int fd) {
    SaveTransaction::SetCommitHook([fd](bool finished, const std::vector<SaveTransaction::File>& files) {
        if (finished) return Append(fd, "E\n");
        std::string message = "B " + std::to_string(files.size()) + "\n";
        for (const auto& [path, text] : files)
            message += path.filename().string() + " " + std::to_string(text.size()) + "\n" + text + "\n";
        Append(fd, message);
    });
}

std::string LineOf(const Values& v) {
    std::string out;
    for (const auto& [k, value] : v.prefs)
        out += k + "=" + std::to_string(value) + " ";
    out += "|";
    for (const ProductData& r : v.stock)
        out += " " + std::to_string(r.productType) + ":" + std::to_string(r.productID) + ":" +
               std::to_string(r.amount);
    return out;
}

Values ParseLine(const std::string& line) {
    Values v;
    const std::size_t bar = line.find('|');
    std::istringstream prefs(line.substr(0, bar));
    for (std::string pair; prefs >> pair;) {
        const std::size_t eq = pair.find('=');
        v.prefs[pair.substr(0, eq)] = std::stoi(pair.substr(eq + 1));
    }
    std::istringstream stock(line.substr(bar + 1));
    for (std::string rec; stock >> rec;) {
        ProductData r;
        std::sscanf(rec.c_str(), "%d:%d:%d", &r.productType, &r.productID, &r.amount);
        v.stock.push_back(r);
    }
    return v;
}

int gRecordFd = -1;

// Writes the game's values down at the start of each frame in which they changed.
class Probe : public Behaviour {
public:
    void Update() override {
        GameManager* hub = GameManager::instance.get();
        if (!hub || !hub->inventorySystem) return;
        Values now;
        for (const char* key : kKeys)
            now.prefs[key] = Prefs::GetInt(key);
        now.stock = hub->inventorySystem->inventory;
        if (written_ && now == last_) return;
        written_ = true;
        last_ = now;
        Append(gRecordFd, "A " + LineOf(now) + "\n");
    }

private:
    bool written_ = false;
    Values last_;
};

// Writes "Q <what>" down the first time the question `what` is put to the player: `shown` on screen.
class QuestionProbe : public Behaviour {
public:
    Ref<GameObject> shown;
    std::string what;

    void Update() override {
        if (asked_ || !shown || !shown->activeInHierarchy()) return;
        asked_ = true;
        Append(gRecordFd, "Q " + what + "\n");
    }

private:
    bool asked_ = false;
};

void AddQuestionProbe(Scene& scene, const char* object, const char* key) {
    QuestionProbe& probe = scene.CreateObject("CrashtestQuestionProbe").AddComponent<QuestionProbe>();
    probe.shown = scene.FindAny(object);
    probe.what = key;
}

void RegisterWithProbe(Runtime& rt) {
    RegisterGameScenes(rt);
    rt.RegisterScene("Consent", [](Scene& scene) {
        BuildConsentScene(scene);
        AddQuestionProbe(scene, "ConsentPanel", "UserConsent");
    });
    rt.RegisterScene("Gameplay", [](Scene& scene) {
        BuildGameplayScene(scene);
        scene.CreateObject("CrashtestProbe").AddComponent<Probe>();
        AddQuestionProbe(scene, "TutorialBanner", "TutorialFinish");
    });
}

struct Replayed {
    std::vector<Values> states;  // the game's values after each change, in order
    bool midSave = false;        // a commit had begun and not ended
    int steps = -1;
    // The answers (kAnswers) in each preferences text a commit wrote, in order.
    std::vector<std::map<std::string, int>> answers;
    std::string failed;              // the run's own failure (an autoplay check), or empty
    std::vector<std::string> asked;  // the answers (kAnswers) whose question was put to the player
    // What the disk holds after each commit (read as a start reads it), with the number of changes
    // written down before it: a commit made after change k and before change k + 1 was written down
    // happened within the frame that goes from change k to k + 1 (a frame can save more than once,
    // an experience gain and the level-up it triggers), so a kill can leave it on the disk.
    std::vector<std::pair<std::size_t, Values>> saves;
};

// Reads a record; an incomplete last line (cut by the kill) is dropped. `disk`: the files as the run
// began, for the values of its commits.
Replayed Replay(const std::string& record, Files disk = {}) {
    Replayed known;
    std::size_t at = 0;
    const auto line = [&](std::string& out) {
        const std::size_t end = record.find('\n', at);
        if (end == std::string::npos) return false;
        out = record.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string head;
    while (line(head)) {
        if (head == "E") {
            known.midSave = false;
        } else if (head.rfind("S ", 0) == 0) {
            known.steps = std::stoi(head.substr(2));
        } else if (head.rfind("Q ", 0) == 0) {
            known.asked.push_back(head.substr(2));
        } else if (head.rfind("X ", 0) == 0) {
            known.failed = head.substr(2);
        } else if (head.rfind("A ", 0) == 0) {
            known.states.push_back(ParseLine(head.substr(2)));
        } else if (head.rfind("B ", 0) == 0) {
            known.midSave = true;
            const int count = std::stoi(head.substr(2));
            for (int k = 0; k < count; ++k) {
                std::string entry;
                if (!line(entry)) return known;
                const std::size_t space = entry.rfind(' ');
                const std::size_t size = std::stoul(entry.substr(space + 1));
                if (at + size + 1 > record.size()) return known;
                disk[entry.substr(0, space)] = record.substr(at, size);
                if (entry.substr(0, space) == kPrefsName) {
                    if (const auto prefs = ParsePrefs(record.substr(at, size))) {
                        std::map<std::string, int> answers;
                        for (const char* key : kAnswers)
                            answers[key] = IntOf(*prefs, key);
                        known.answers.push_back(std::move(answers));
                    }
                }
                at += size + 1;
            }
            std::string why;
            if (const std::optional<Values> saved = ValuesOf(disk, why))
                known.saves.emplace_back(known.states.size(), *saved);
        }
    }
    return known;
}

// ---- child processes
struct RunOutcome {
    bool killed = false;
    std::string record;
};

// One run of `scenario` (an autoplay one with `run`'s values) on `folder`, killed before disk step
// `killStep` (0: not by step) or after `killAfter` seconds (0: not by time).
RunOutcome Play(const Scenario& scenario, const fs::path& folder, const fs::path& recordFile, int killStep,
                double killAfter, bool countSteps, const AutoplayRun& run = {}) {
    const int fd = ::open(recordFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t child = ::fork();
    if (child == 0) {
        Debug::SetConsoleEcho(false);
        gRecordFd = fd;
        RecordCommits(fd);
        int steps = 0;
        Storage::SetStepHook([&](std::string_view, const fs::path&) {
            if (++steps == killStep) ::raise(SIGKILL);
        });
        if (scenario.autoplay) {
            // The roadstop command line itself, with the probe in the gameplay scene.
            const std::vector<std::string> words = AutoplayArgs(run, folder);
            const std::vector<std::string_view> args(words.begin(), words.end());
            std::ostringstream out, err;
            const int code =
                RunProgram(args, ProgramContent{RegisterWithProbe, FirstSceneName(), nullptr}, out, err);
            if (code != 0) {
                std::string first = err.str();
                first = first.substr(0, first.find('\n'));
                Append(fd, "X exit " + std::to_string(code) + ": " + first + "\n");
            }
        } else {
            ScenarioOptions options;
            options.fileName = scenario.file;
            options.dataDir = folder;
            RunScenario(scenario.text, options, RegisterWithProbe);
        }
        if (countSteps) Append(fd, "S " + std::to_string(steps) + "\n");
        ::_exit(0);
    }
    ::close(fd);
    int status = 0;
    if (killAfter > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(killAfter);
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    } else {
        ::waitpid(child, &status, 0);
    }
    return RunOutcome{WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, ReadText(recordFile)};
}

// A player's launch on the folder that plays a moment and quits. True when it ended normally.
bool CleanStart(const fs::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        Debug::SetConsoleEcho(false);
        std::string error;
        if (!PrepareDataFolder(folder, error)) ::_exit(3);
        std::unique_ptr<Runtime> runtime = BootGame(BootSettings{}, RegisterGameScenes);
        runtime->LoadSceneNow("Gameplay");
        RunFor(*runtime, 1.0f / 60.0f, RunLimits{30, std::nullopt});
        runtime->Shutdown();
        runtime.reset();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SetUpFolder(const fs::path& folder, const Scenario& scenario) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Through the store itself, as the scenario runner sets up its prefs lines.
    Prefs::Open(folder / kPrefsName);
    for (const auto& [key, value] : scenario.prefs)
        Prefs::SetInt(key, value);
    Prefs::Save();
    Prefs::Reset();
}

Scenario Load(const std::string& file) {
    Scenario s;
    s.file = file;
    std::istringstream in(ReadText(file));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command, key;
        int value = 0;
        if (words >> command && command == "prefs" && words >> key >> value) {
            s.prefs.emplace_back(key, value);
            s.text += "\n";  // keeps the line numbers of messages
        } else {
            s.text += line + "\n";
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int kills = 0;
    std::uint64_t seed = std::random_device{}();
    std::vector<std::string> files;
    int autoplaySeconds = kAutoplayMaxSeconds;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--seed" && k + 1 < argc) {
            seed = std::stoull(argv[++k]);
        } else if (arg == "--autoplay-seconds" && k + 1 < argc) {
            autoplaySeconds = std::max(kAutoplayMinSeconds, std::atoi(argv[++k]));
        } else if (kills == 0 && arg.find_first_not_of("0123456789") == std::string::npos) {
            kills = std::stoi(arg);
        } else {
            files.push_back(arg);
        }
    }
    if (kills <= 0 || files.empty()) {
        std::fprintf(
            stderr,
            "usage: roadstop_crashtest N [--seed S] [--autoplay-seconds MAX] SCENARIO... [autoplay]\n");
        return 2;
    }
    Debug::SetConsoleEcho(false);
    const Catalogue catalogue = Catalogue::Load(Catalogue::DefaultFile());
    for (const auto& p : catalogue.products)
        gPrices[{p->data.productType, p->data.productID}] = p->price;
    gStartingStock = catalogue.startingStock;

    char pattern[] = "/tmp/roadstop-crashtest-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 2;
    const fs::path root = pattern;
    const fs::path folder = root / "data";
    const fs::path recordFile = root / "record";

    std::string command = "tools/crashtest " + std::to_string(kills) + " --seed " + std::to_string(seed);
    if (autoplaySeconds != kAutoplayMaxSeconds)
        command += " --autoplay-seconds " + std::to_string(autoplaySeconds);
    for (const std::string& f : files)
        command += " " + f;

    // How long a whole run takes (an autoplay run's is measured in each round).
    std::vector<Scenario> scenarios;
    for (const std::string& f : files) {
        Scenario sc;
        if (f == kAutoplayName) {
            sc.file = f;
            sc.autoplay = true;
            scenarios.push_back(std::move(sc));
            continue;
        }
        sc = Load(f);
        SetUpFolder(folder, sc);
        const auto begin = std::chrono::steady_clock::now();
        Play(sc, folder, recordFile, 0, 0, true);
        sc.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        scenarios.push_back(std::move(sc));
    }

    std::mt19937_64 rng(seed);
    int done = 0, runs = 0, midSave = 0, autoplayKills = 0;
    AutoplayRun run;
    const fs::path before = root / "before";  // an autoplay run's folder as it began
    const auto fail = [&](const Scenario& sc, const std::string& how, const std::string& why) {
        std::printf(
            "crashtest: FAILED at kill %d of %d (%s, %s): %s\n  data folder kept: %s\n  reproduce: %s\n",
            done + 1, kills, sc.file.c_str(), how.c_str(), why.c_str(), folder.c_str(), command.c_str());
        if (sc.autoplay) {
            std::string line = "roadstop";
            for (const std::string& word : AutoplayArgs(run, before))
                if (word != "--quiet") line += " " + word;
            std::printf("  the killed run: %s (the folder as the run began)\n", line.c_str());
        }
        return 1;
    };
    std::size_t current = 0;
    int folders = 0;
    int killsHere = kKillsPerFolder;
    int killsPerFolder = kKillsPerFolder;
    std::map<std::string, bool> answered;  // per answer: 1 was on the disk of this folder
    const fs::path reference = root / "reference";
    // An answer once 1 on the disk stays 1.
    const auto answersKept = [&](const std::map<std::string, int>& now, std::string& why) {
        for (const char* key : kAnswers) {
            if (answered[key] && now.at(key) != 1) {
                why = std::string("\"") + key + "\" went back to " + std::to_string(now.at(key)) +
                      " (or missing) after it was 1 on the disk";
                return false;
            }
            if (now.at(key) == 1) answered[key] = true;
        }
        return true;
    };
    const auto answersOnDisk = [&](std::string& why) {
        std::map<std::string, int> now;
        const std::optional<nlohmann::json> prefs = PrefsOf(ReadDisk(folder), why);
        for (const char* key : kAnswers)
            now[key] = prefs ? IntOf(*prefs, key) : 0;
        return now;
    };
    while (done < kills) {
        if (killsHere >= killsPerFolder) {
            current = static_cast<std::size_t>(folders++) % scenarios.size();
            SetUpFolder(folder, scenarios[current]);
            killsHere = 0;
            killsPerFolder =
                scenarios[current].autoplay ? AutoplayKillsPerFolder(autoplaySeconds) : kKillsPerFolder;
            answered.clear();
        }
        const Scenario& sc = scenarios[current];
        std::string why;
        const std::optional<Values> initial = ValuesOf(ReadDisk(folder), why);
        if (!initial) return fail(sc, "before the run", why);
        if (sc.autoplay) {
            run.seed = rng() % 1000000;
            run.seconds = std::uniform_int_distribution<int>(kAutoplayMinSeconds, autoplaySeconds)(rng);
            fs::remove_all(before);
            fs::copy(folder, before);
        }
        const std::map<std::string, int> answersBefore = answersOnDisk(why);
        if (!answersKept(answersBefore, why)) return fail(sc, "before the run", why);

        // The same run unkilled, on a copy: every change it makes, in order.
        fs::remove_all(reference);
        fs::copy(folder, reference);
        const auto begin = std::chrono::steady_clock::now();
        const Files startFiles = ReadDisk(folder);
        const Replayed whole = Replay(Play(sc, reference, recordFile, 0, 0, true, run).record, startFiles);
        const double wholeSeconds =
            sc.autoplay ? std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count()
                        : sc.seconds;
        if (!whole.failed.empty()) return fail(sc, "not killed", "the run failed: " + whole.failed);
        if (sc.autoplay && (whole.states.empty() || !(whole.states.front() == *initial)))
            return fail(sc, "not killed",
                        "the restart did not carry on from the saved state\n  on disk: " +
                            Describe(*initial) + "\n  in game: " +
                            (whole.states.empty() ? "never reached the gameplay scene"
                                                  : Describe(whole.states.front())));
        // A question answered on the disk is not put again.
        for (const std::string& key : whole.asked)
            if (answersBefore.at(key) == 1)
                return fail(sc, "not killed",
                            (key == "UserConsent" ? std::string("the consent question")
                                                  : std::string("the tutorial")) +
                                " came back although \"" + key + "\" 1 was on the disk");
        // Every preferences text the run saves keeps the answers given before and during it.
        for (const auto& answers : whole.answers)
            if (!answersKept(answers, why)) return fail(sc, "not killed", why + " (in a save of the run)");
        answered.clear();
        answersKept(answersBefore, why);
        std::vector<Values> states{*initial};
        states.insert(states.end(), whole.states.begin(), whole.states.end());

        const bool byStep = rng() % 2 == 0;
        const int killStep =
            byStep ? 1 + static_cast<int>(rng() % static_cast<std::uint64_t>(std::max(1, whole.steps))) : 0;
        const double killAfter =
            byStep ? 0.0 : std::uniform_real_distribution<double>(0.0005, std::max(0.001, wholeSeconds))(rng);
        std::string how = byStep ? "killed before disk step " + std::to_string(killStep)
                                 : "killed " + std::to_string(static_cast<int>(killAfter * 1000)) + " ms in";
        if (sc.autoplay)
            how +=
                ", autoplay seed " + std::to_string(run.seed) + " for " + std::to_string(run.seconds) + " s";
        ++runs;
        if (runs > 4 * kills + 20) return fail(sc, how, "the runs end before they can be killed");
        const RunOutcome outcome = Play(sc, folder, recordFile, killStep, killAfter, false, run);
        const Replayed killed = Replay(outcome.record);
        if (!killed.failed.empty()) return fail(sc, how, "the run failed: " + killed.failed);
        if (outcome.killed) {
            ++killsHere;
            if (killed.midSave) ++midSave;
            if (sc.autoplay) ++autoplayKills;
        }
        // The killed run's changes are the first ones of the whole run (states[0] is the folder before it).
        const std::size_t last = killed.states.size();
        for (std::size_t k = 0; k < last; ++k)
            if (k + 1 >= states.size() || !(killed.states[k] == states[k + 1]))
                return fail(
                    sc, how,
                    "the run did not repeat its unkilled twin (change " + std::to_string(k + 1) + ")");

        // What the next start reads: first it completes a save a kill cut short, then it reads the files.
        SaveTransaction::Reset();
        SaveTransaction::Recover(folder);
        const std::optional<Values> found = ValuesOf(ReadDisk(folder), why);
        if (!found) return fail(sc, how, why);
        // The values after the last completed change, and after the one under way.
        const Values& completed = states[last];
        const Values* next = last + 1 < states.size() ? &states[last + 1] : nullptr;
        // A commit made within the frame from the one to the other: its values (what the game saved,
        // part of the way through the frame) may be on the disk too, as long as cash and stock agree.
        bool withinFrame = false;
        for (const auto& [changes, saved] : whole.saves)
            if (changes == last && saved == *found) withinFrame = true;
        const bool disagree = Worth(*found) != Worth(completed) && !(next && Worth(*found) == Worth(*next));
        if (!(*found == completed) && !(next && *found == *next) && (!withinFrame || disagree)) {
            std::string detail =
                (disagree ? "cash and stock disagree (cash + stock worth " + std::to_string(Worth(*found)) +
                                ", the last completed change left " + std::to_string(Worth(completed)) + ")"
                          : "a value is older than the last completed change") +
                "\n  on disk:   " + Describe(*found) + "\n  completed: " + Describe(completed);
            if (next) detail += "\n  under way: " + Describe(*next);
            return fail(sc, how, detail);
        }
        if (!answersKept(answersOnDisk(why), why)) return fail(sc, how, why);
        if (!CleanStart(folder)) return fail(sc, how, "the next start did not end normally");
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp.") != std::string::npos || name == SaveTransaction::kJournalName)
                return fail(sc, how, "left after a clean start: " + name);
        }
        const std::optional<Values> restarted = ValuesOf(ReadDisk(folder), why);
        if (!restarted || !(*restarted == *found))
            return fail(sc, how,
                        "a clean start changed the saved values\n  before: " + Describe(*found) +
                            "\n  after:  " + (restarted ? Describe(*restarted) : why));
        if (!answersKept(answersOnDisk(why), why)) return fail(sc, how, why + " (after a clean start)");
        if (outcome.killed) ++done;
    }
    fs::remove_all(root);
    const std::size_t plays =
        scenarios.size() -
        std::count_if(scenarios.begin(), scenarios.end(), [](const Scenario& sc) { return sc.autoplay; });
    std::printf(
        "crashtest: %d kills (%d in the middle of a save, %d of autoplay runs) in %zu scenarios%s, %d runs: "
        "every restart read both files, cash and stock agreed, nothing was older than the last completed "
        "change, no answer was lost, no temporary was left (seed %llu)\n",
        kills, midSave, autoplayKills, plays, plays < scenarios.size() ? " and the autoplay player" : "",
        runs, static_cast<unsigned long long>(seed));
    return 0;
}
