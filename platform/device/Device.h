#pragma once
// The device services the game flow needs: whether the network is reachable, opening a web address in
// the system's browser, and the consent setters of the advertising networks the advert SDK mediates.
// All three are runtime services (Runtime.h lists their place) with a headless default; the program
// chooses the real back ends.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Runtime.h"

// --network auto|on|off: auto asks the kernel, on and off force the answer.
enum class NetworkMode { Auto, On, Off };

// Whether the network can be reached. Auto mode reads the kernel's interface list (an interface other
// than loopback that is up with an address counts, cellular or local network alike) without sending
// anything, and keeps the answer for a second of real time, since the watchdog asks every frame. A
// mode set with SetMode takes effect on the next question, bypassing the kept answer.
class NetworkReachability : public RuntimeService {
public:
    bool Reachable();
    void SetMode(NetworkMode mode);
    NetworkMode mode() const { return mode_; }

private:
    NetworkMode mode_ = NetworkMode::Auto;
    std::optional<bool> kept_;
    double keptAt_ = 0.0;
};

// Opens web addresses. Headless (the default) it only logs the address; the windowed program installs
// the real opener.
class WebOpener : public RuntimeService {
public:
    // Opens `url` in the system's browser (or logs it, headless).
    void Open(const std::string& url);
};

// The three mediated advertising networks' consent setters. Until the advert SDK arrives they are a
// stand-in that records each call in order.
class AdNetworkConsent : public RuntimeService {
public:
    struct Call {
        std::string setter;
        bool value;
        bool operator==(const Call&) const = default;
    };
    // The first network's has-user-consent flag.
    void SetHasUserConsent(bool consent) { calls_.push_back({"SetHasUserConsent", consent}); }
    // The second network's consent flag.
    void SetConsent(bool consent) { calls_.push_back({"SetConsent", consent}); }
    // The third network's consent metadata under the GDPR.
    void SetGdprConsentMetaData(bool consent) { calls_.push_back({"SetGdprConsentMetaData", consent}); }
    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

// Facades, as behaviours call them.
namespace Device {
bool NetworkReachable();
void OpenURL(const std::string& url);
}  // namespace Device
