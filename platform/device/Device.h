#pragma once
// The device services the game flow needs: whether the network is reachable, opening a web address in
// the system's browser, and the consent setters of the advertising networks the advert SDK mediates.
// All three are runtime services (Runtime.h lists their place) with a headless default; the program
// chooses the real back ends. Main thread only, like every service.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Runtime.h"
#include "platform/device/NetworkMode.h"

struct sockaddr;

// One entry of the kernel's interface list (getifaddrs gives one per address of an interface).
struct NetworkInterface {
    std::string name;
    unsigned flags = 0;       // IFF_UP, IFF_RUNNING, IFF_LOOPBACK ... of <net/if.h>
    bool hasAddress = false;  // an IPv4 or IPv6 address, not a self-assigned one (CountsAsAddress)
};

// Whether the network can be reached. Auto mode reads the kernel's interface list (an interface other
// than loopback that is up, its link running, with an address counts, cellular or local network
// alike) without sending anything, and keeps the answer for a second of real time (Runtime::realtime;
// headless the simulated clock), since the watchdog asks every frame. A mode set with SetMode takes effect on
// the next question, bypassing the kept answer; going back to Auto reads the kernel afresh.
class NetworkReachability : public RuntimeService {
public:
    // The interface list, or none when it cannot be read (which counts as unreachable).
    using InterfaceReader = std::function<std::optional<std::vector<NetworkInterface>>()>;

    static constexpr double kKeepSeconds = 1.0;

    bool Reachable();
    void SetMode(NetworkMode mode);
    NetworkMode mode() const { return mode_; }

    // Tests read a list of their own; an empty reader puts the kernel's back.
    void SetInterfaceReader(InterfaceReader reader);

    // The kernel's list through getifaddrs.
    static std::optional<std::vector<NetworkInterface>> ReadKernelInterfaces();
    // True when an entry is not loopback, is up and running (switched on with its link up) and has an
    // address.
    static bool AnyReachable(std::span<const NetworkInterface> interfaces);
    // An IPv4 or IPv6 address other than a link-local one: a machine gives itself 169.254.x.x and
    // fe80:: on any live link whether or not a network answers there, so those say nothing. Link layer
    // entries (AF_PACKET) are no address.
    static bool CountsAsAddress(const sockaddr* address);

private:
    bool ReadNow();

    NetworkMode mode_ = NetworkMode::Auto;
    InterfaceReader reader_;
    std::optional<bool> kept_;
    double keptAt_ = 0.0;
    bool readFailureLogged_ = false;
};

// Opens web addresses. Every address is logged ("Opening " + url); only http:// and https:// ones are
// opened, anything else is refused with an error line. Headless (the default) nothing else happens;
// the windowed program installs the real back end (UseSystemBrowser), which runs `xdg-open URL`
// through posix_spawnp, the address its one argument and no shell in between.
class WebOpener : public RuntimeService {
public:
    // Starts argv[0] (looked up on PATH) with `argv`; returns 0, or the errno of a failed start.
    using Spawner = std::function<int(const std::vector<std::string>& argv)>;

    // Opens `url` in the system's browser (or only logs it, headless). Never waits for the browser.
    void Open(const std::string& url);

    // The real back end: SpawnAndReap.
    void UseSystemBrowser();
    // Any spawner (tests record the calls); an empty one goes back to logging only.
    void InstallSpawner(Spawner spawner);
    bool spawns() const { return static_cast<bool>(spawner_); }

    // True for an address with the scheme http:// or https:// (in any case) and something after it,
    // and no control characters.
    static bool IsWebAddress(std::string_view url);

    // posix_spawnp of argv with the game's environment, then a detached thread of its own that waits
    // for the child, so it never lingers as a zombie and no frame ever waits on it. `pid`, when given,
    // receives the child's id.
    static int SpawnAndReap(const std::vector<std::string>& argv, int* pid = nullptr);

private:
    Spawner spawner_;
};

class AdService;

// The three mediated advertising networks' consent setters, as the consent scene calls them: each call
// is recorded and logged, then handed to the advert SDK (AdService), which takes them before it is
// initialised too.
class AdNetworkConsent : public RuntimeService {
public:
    explicit AdNetworkConsent(AdService* ads = nullptr) : ads_(ads) {}
    struct Call {
        std::string setter;
        bool value;
        bool operator==(const Call&) const = default;
    };
    // The first network's has-user-consent flag.
    void SetHasUserConsent(bool consent);
    // The second network's consent flag.
    void SetConsent(bool consent);
    // The third network's consent metadata under the GDPR.
    void SetGdprConsentMetaData(bool consent);
    const std::vector<Call>& calls() const { return calls_; }

private:
    // Kept and logged ("Advert consent: SetConsent true"), so a bug report shows what was handed on.
    void Record(const char* setter, bool consent);
    std::vector<Call> calls_;
    AdService* ads_;
};

// Facades, as behaviours call them.
namespace Device {
bool NetworkReachable();
void OpenURL(const std::string& url);
}  // namespace Device
