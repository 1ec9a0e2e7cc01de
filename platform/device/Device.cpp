#include "platform/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/Log.h"

namespace {
constexpr double kKeepSeconds = 1.0;

bool KernelSaysReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_addr && (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK)) reachable = true;
    freeifaddrs(list);
    return reachable;
}
}  // namespace

bool NetworkReachability::Reachable() {
    switch (mode_) {
        case NetworkMode::On:
            return true;
        case NetworkMode::Off:
            return false;
        case NetworkMode::Auto:
            break;
    }
    const double now = Runtime::Current().realtime;
    if (!kept_ || now - keptAt_ >= kKeepSeconds) {
        kept_ = KernelSaysReachable();
        keptAt_ = now;
    }
    return *kept_;
}

void NetworkReachability::SetMode(NetworkMode mode) {
    mode_ = mode;
    kept_.reset();
}

void WebOpener::Open(const std::string& url) {
    Debug::Log("Opening " + url);
}

bool Device::NetworkReachable() {
    return Runtime::Current().Get<NetworkReachability>().Reachable();
}

void Device::OpenURL(const std::string& url) {
    Runtime::Current().Get<WebOpener>().Open(url);
}
