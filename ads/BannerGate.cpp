/*
 * Changes the banners as a screen or scene comes and goes, according to `mode`. Each action runs
 * inside Guarded, so a missing manager ends in a log line.
 */
#include "ads/BannerGate.h"

#include "ads/AdMobManager.h"
#include "ads/AddsCalling.h"
#include "platform/Log.h"

namespace {
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
        Debug::Log("Ads not Availabe");
    }
}

AdMobManager& Manager() {
    AdMobManager* m = AdMobManager::Instance.get();
    if (!m) throw MissingReference("no advert manager is loaded");
    return *m;
}
}  // namespace

void BannerGate::Start() {
    // Only this mode acts at start; the other two work through OnEnable and OnDisable.
    if (mode == Mode::LoadAtStart) Guarded([] { AddsCalling::LoadBanner(); });
}

void BannerGate::OnEnable() {
    // Keeps switching the object off and on from touching the banner.
    if (mode == Mode::LoadAtStart) return;
    Guarded([this] {
        if (mode == Mode::TakeBannerDown)
            AddsCalling::DestroyBanner();
        else
            Manager().RequestRectBanner();
    });
}

void BannerGate::OnDisable() {
    if (mode == Mode::LoadAtStart) return;
    Guarded([this] {
        if (mode == Mode::TakeBannerDown)
            AddsCalling::LoadBanner();
        else
            Manager().DestroyRectBanner();
    });
}
