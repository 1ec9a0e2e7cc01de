#pragma once
// Level targets: each shop level asks for a number of completed trades with walk-in customers. The
// manager counts them (stored under "C_TARGET" through the wallet), shows the count "/" the target in
// the display's targetText, and plays effect 8 on every counted trade once the target is met. The
// target unlocks nothing: levels come from experience alone, and a level-up resets the count.
//
// Called by the hub (Initialize at start-up, after the shop level is read; UpdateTasks from Reload
// after a level-up) and by a customer two seconds after an accepted trade (TradeHappened). Every
// counted trade also uses energy (EnegySystem).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Client.h"
#include "platform/AssetError.h"
#include "platform/Behaviour.h"

class LevelManager : public Behaviour {
public:
    std::vector<Client> targets;  // index = shop level - 1 (designer data)
    int currentTarget = -1;
    int currentNumber = -1;  // mirrors "C_TARGET"

    void Initialize();
    void TradeHappened();
    void UpdateTasks();

    // The trades shop level `level` asks for: its record, or 1000 beyond the records.
    int TargetOf(int level) const;

    // Reads the level targets file ({"targets": [{"parkedCustomer": N}, ...]}, one record per shop
    // level, first level first). Throws AssetError naming the file and the faulty field.
    static std::vector<Client> LoadTargets(const std::filesystem::path& file);
    // The same for text already read; `fileName` names it in errors.
    static std::vector<Client> ParseTargets(std::string_view text, const std::string& fileName);
    // The targets file shipped in the game's assets.
    static std::filesystem::path DefaultTargetsFile();

    static constexpr int kTargetBeyondRecords = 1000;

private:
    std::optional<int> RecordOf(int level) const;
    void Reload();
    void WriteText();
};
