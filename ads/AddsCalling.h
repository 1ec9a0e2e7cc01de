#pragma once
// The static entry points through which the game asks for adverts; all reach the advert manager
// through AdMobManager::Instance. They fail with an error (MissingReference) when there is no manager,
// when the manager has no interstitial or rewarded advert object (it was told not to initialise the
// SDK), or when the in-house fallback has no active "Big" object. The hub and the main menu catch it
// and log; AddsMain's button operations do not, so the press ends there (Button::Press logs it).
//
// An advert that is neither loaded nor loading (its load failed, or a failed show used it up) is
// requested again before the fallback is shown; one that is loading is left to finish.
class AddsCalling {
public:
    // The interstitial if loaded, else the in-house advert: "Big" -> child 1, and that child's
    // child 0 -> child 0.
    static void showAds();
    // The rewarded advert if loaded, else showAds (and no reward follows).
    static void ShowReward();
    static void LoadBanner();
    static void DestroyBanner();
};
