#pragma once
// The static entry points through which the game asks for adverts. With no advert manager loaded
// they fail with an error, which every caller in the game catches and only logs.
class AddsCalling {
public:
    // An interstitial advert.
    static void showAds();
    // A rewarded advert.
    static void ShowReward();
};
