#pragma once
// The app-open adverts the advert manager asks for: a plain class with one lazily made instance. The
// manager asks it to load after the SDK is up and to show when the application resumes. A loaded
// advert counts as available for 4 hours after `loadTime` (UTC, read from a settable clock); while
// one is on screen both banners are hidden, and they come back 2 s of real time after it is dismissed.
// A load is asked for even while an advert is available; a failed load keeps the state as it was.
//
// The instance belongs to the run of the advert manager that made it: it is dropped (Forget) when that
// manager goes, so two runtimes one after the other share nothing. Main thread only; the SDK's
// completion and events arrive at the start of a frame.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdService.h"

class AppOpenAdManager {
public:
    using Clock = std::chrono::system_clock;
    static constexpr std::chrono::hours kAvailableFor{4};

    static AppOpenAdManager& Instance();
    // Drops the instance (its advert and handlers with it).
    static void Forget();

    std::string AD_UNIT_ID;
    std::shared_ptr<AppOpenAd> ad;
    bool isShowingAd = false;
    Clock::time_point loadTime{};

    // The UTC clock `loadTime` is read from: the system's, moved by `clockOffset` (tests and the
    // scenario runner move it, as a device's clock moves while the game sits in the background).
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    Clock::duration clockOffset{};
    Clock::time_point UtcNow() const { return clock() + clockOffset; }

    bool IsAdAvailable() const;
    void LoadAd();
    void ShowAdIfAvailable();

private:
    void RegisterHandlers(AppOpenAd& shown);
    // Completions still on their way when the instance is dropped find this expired.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    static std::unique_ptr<AppOpenAdManager> instance;
};
