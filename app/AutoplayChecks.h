#pragma once
// The rules the game keeps while the autoplay player plays, checked after every frame it plays. A
// broken rule throws a ScenarioError of one line: what broke, the game time, then `reproduce` (the
// seed and the command that plays the same game again).
//
// - Money and goods add up: the cash, gold and stock changes the wallet and the stock make go into a
//   ChangeRecord (core/ChangeRecord.h) that only these checks read; from the first frame of play on,
//   the wallet's totals and the stock (in memory and in save2.JSON) are their starting values plus
//   the record. A total changed behind the wallet's back, or a record lost from the file, shows.
// - No stock count and no litre figure below 0.
// - No car waits at the bay over 5 game minutes; no customer walks over 60 game seconds.
// - The display's UI lock is free whenever no show, trade or panel is open (after a short grace for
//   the trade's and the show's own endings).
// - Every saved file reads back: preferences.json and save2.JSON parse, and hold what the game has.
#include <map>
#include <string>
#include <utility>

#include "core/ChangeRecord.h"
#include "platform/Ref.h"

class GameManager;
class GameObject;
class Runtime;

class PlayChecks {
public:
    explicit PlayChecks(std::string reproduce);
    ~PlayChecks();
    PlayChecks(const PlayChecks&) = delete;
    PlayChecks& operator=(const PlayChecks&) = delete;

    void AfterFrame(Runtime& runtime);
    // The files read back now (also done every few game seconds by AfterFrame).
    void CheckFiles(Runtime& runtime);

    static constexpr double kBayLimit = 300.0;   // game seconds a car may stand at the bay
    static constexpr double kWalkLimit = 60.0;   // game seconds a customer may walk
    static constexpr double kLockGrace = 5.0;    // game seconds the lock may outlast what held it
    static constexpr double kFilePeriod = 5.0;   // game seconds between reads of the files
    static constexpr double kTimerPeriod = 1.0;  // game seconds between looks at cars and customers

private:
    [[noreturn]] void Fail(const Runtime& runtime, const std::string& what) const;
    bool Started(Runtime& runtime);
    void CheckTotals(Runtime& runtime);
    void CheckStockFile(Runtime& runtime);
    void CheckTimers(Runtime& runtime);
    void CheckLock(Runtime& runtime);

    std::string reproduce_;
    ChangeRecord record_;
    bool based_ = false;
    long long cashBase_ = 0, goldBase_ = 0;
    std::map<std::pair<int, int>, long long> stockBase_;
    std::map<const void*, double> parkedSince_;   // by car object, since it stood at the bay
    std::map<const void*, double> walkingSince_;  // by customer object, since it was seen walking
    double lockedFreeSince_ = -1.0;               // since nothing held the lock, while it is held
    double nextFiles_ = 0.0;
    double nextTimers_ = 0.0;
    // What opens or holds the lock, found again for each load of the gameplay scene.
    Ref<GameManager> lockHub_;
    Ref<GameObject> tradeWindow_, meterPanel_, unlockedScreen_, firstPersonShot_;
};
