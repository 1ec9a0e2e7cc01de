#pragma once
// The production advert unit identifiers: the ids the simulated provider serves, fixed at program
// start. The rectangle banner's entry is never used for a request (the rectangle is requested on the
// banner's id), and the app-open entry is empty as shipped, so outside testing mode the app-open load
// fails and no app-open advert is shown.
#include <string>

#include "platform/ads/SimAdProvider.h"

class AddIds {
public:
    static inline const std::string adMobBanner_Android_Id = SimAdProvider::kBannerId;
    static inline const std::string adMobRectBanner_Android_Id = "";
    static inline const std::string adMobInterstitial_Android_Id = SimAdProvider::kInterstitialId;
    static inline const std::string adMobRewardVideo_Android_Id = SimAdProvider::kRewardedId;
    static inline const std::string adMob_AppOpenAd_Android_Id = "";
};
