/*
 * Counts completed trades against the current shop level's target and turns the level targets file
 * into the records behind those targets. LoadTargets reads the file and hands its text to
 * ParseTargets, which checks the JSON and yields one Client per level. At run time Reload takes
 * the target from those records and the count from the wallet, while TradeHappened advances and
 * stores the count; both end by redrawing the text. Reload has to come before the first trade,
 * because both numbers start at -1.
 */
#include "core/LevelManager.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/AudioController.h"
#include "core/EnegySystem.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "platform/AssetError.h"
#include "platform/JsonText.h"
#include "platform/Storage.h"

namespace {

SaveManager* Wallet() {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->saveManager.get() : nullptr;
}

// Without a hub the level falls back to 1, so the first record still applies.
int ShopLevel() {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->level : 1;
}

// The records of a parsed targets file; `fail` makes the error that names the file.
template <typename Fail>
std::vector<Client> ReadTargets(const nlohmann::json& root, const Fail& fail) {
    if (!root.is_object() || !root.contains("targets"))
        throw fail("\"targets\" is missing; expected {\"targets\": [{\"parkedCustomer\": N}, ...]}");
    const nlohmann::json& list = root["targets"];
    if (!list.is_array() || list.empty())
        throw fail("\"targets\" must be a list with one record per shop level, first level first");
    std::vector<Client> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string field = "targets[" + std::to_string(i) + "].parkedCustomer";
        const nlohmann::json& record = list[i];
        if (!record.is_object() || !record.contains("parkedCustomer")) throw fail(field + " is missing");
        const nlohmann::json& value = record["parkedCustomer"];
        // The type test comes first so that get runs only on integers; 5.0 is refused. An unsigned
        // value too big for long long, such as 18446744073709551615, converts to -1 and fails the
        // lower bound.
        if (!value.is_number_integer() || value.get<long long>() < 1 ||
            value.get<long long>() > std::numeric_limits<int>::max())
            throw fail(field + " must be a whole number of trades from 1 to " +
                       std::to_string(std::numeric_limits<int>::max()) + " (found " + value.dump() + ")");
        out.push_back(Client{static_cast<int>(value.get<long long>())});
    }
    return out;
}
}  // namespace

std::optional<int> LevelManager::RecordOf(int level) const {
    // Widened before subtracting, so the lowest int cannot overflow. With three records, level 3
    // gives index 2, while levels 0 and 4 give no record.
    const long long index = static_cast<long long>(level) - 1;
    if (index < 0 || index >= static_cast<long long>(targets.size())) return std::nullopt;
    return targets[static_cast<size_t>(index)].parkedCustomer;
}

int LevelManager::TargetOf(int level) const {
    return RecordOf(level).value_or(kTargetBeyondRecords);
}

void LevelManager::Reload() {
    currentTarget = TargetOf(ShopLevel());
    SaveManager* wallet = Wallet();
    currentNumber = wallet ? wallet->GetCurrentTarget() : 0;
    WriteText();
}

void LevelManager::Initialize() {
    Reload();
}

void LevelManager::UpdateTasks() {
    Reload();
}

void LevelManager::TradeHappened() {
    if (EnegySystem* energy = EnegySystem::instance.get()) energy->DepleteEnergy();
    // Stops at the top of int instead of overflowing.
    if (currentNumber < std::numeric_limits<int>::max()) currentNumber += 1;
    SaveManager* wallet = Wallet();
    if (wallet) wallet->SetCurrentTarget(currentNumber);
    // Judged against the target held before the next line looks it up again.
    if (currentNumber >= currentTarget) AudioController::PlayEffect(SoundEffect::LevelUp);
    // Beyond the records the target already held stays, rather than being reset to
    // kTargetBeyondRecords.
    if (const auto record = RecordOf(ShopLevel())) currentTarget = *record;
    // Read back so the display shows what the store holds; with no wallet the count lives only in
    // this object.
    if (wallet) currentNumber = wallet->GetCurrentTarget();
    WriteText();
}

void LevelManager::WriteText() {
    GameManager* hub = GameManager::instance.get();
    if (!hub || !hub->uiBinding || !hub->uiBinding->targetText) return;
    hub->uiBinding->targetText->text = std::to_string(currentNumber) + "/" + std::to_string(currentTarget);
}

std::filesystem::path LevelManager::DefaultTargetsFile() {
    return std::filesystem::path(ROADSTOP_ASSETS_DIR) / "level_targets.json";
}

std::vector<Client> LevelManager::LoadTargets(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string why;
    const std::optional<std::string> text = Storage::ReadFile(file, &why);
    if (!text)
        throw AssetError(name + ": cannot be read (" + why +
                         "); the level targets are part of the game's assets");
    return ParseTargets(*text, name);
}

std::vector<Client> LevelManager::ParseTargets(std::string_view text, const std::string& fileName) {
    auto fail = [&fileName](const std::string& what) { return AssetError(fileName + ": " + what); };
    JsonFault fault;
    const std::optional<nlohmann::json> parsed = JsonText::Parse(text, fault);
    if (!parsed) throw fail((fault.field.empty() ? "" : fault.field + ": ") + fault.reason);
    // Errors the JSON library raises while the records are read become AssetError too, so they
    // also name the file.
    try {
        return ReadTargets(*parsed, fail);
    } catch (const nlohmann::json::exception& e) {
        throw fail(e.what());
    }
}
