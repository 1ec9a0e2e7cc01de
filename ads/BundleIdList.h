#pragma once
// The two lists of the in-house more-apps feature (which fills and reads them; it is not part of the
// game yet). Lives on the surviving advert object; the last one made is `instance`.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"

class BundleIdList : public Behaviour {
public:
    static Ref<BundleIdList> instance;

    std::shared_ptr<std::mutex> locker = std::make_shared<std::mutex>();
    std::shared_ptr<std::mutex> moreAppLocker = std::make_shared<std::mutex>();
    std::vector<std::string> urls;
    std::vector<std::string> onlyOnDisplay;

    void Awake() override { instance = this; }
};
