/*
 * Answers whether a network is reachable, hands web addresses to the system's browser and passes
 * advert consent on. Reachability flows from a forced mode, or else from an interface list that is
 * filtered entry by entry and reduced to one kept answer. An address is logged, checked and then
 * given to the installed spawner, whose real form starts a child process and leaves the waiting to
 * a detached thread. Consent calls are recorded before they are forwarded, so the record exists
 * even with no advert service attached.
 */
#include "platform/device/Device.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <new>
#include <system_error>
#include <thread>

#include "platform/Log.h"
#include "platform/ads/AdService.h"

extern char** environ;

// ---------------------------------------------------------------- reachability

bool NetworkReachability::CountsAsAddress(const sockaddr* address) {
    // getifaddrs may list an interface with no address at all, which arrives here as null.
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        in_addr v4;
        std::memcpy(&v4, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, sizeof v4);
        const std::uint32_t host = ntohl(v4.s_addr);
        return host != 0 && (host >> 16) != 0xA9FE;  // 169.254.0.0/16 is link-local
    }
    if (address->sa_family == AF_INET6) {
        in6_addr v6;
        std::memcpy(&v6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, sizeof v6);
        return !IN6_IS_ADDR_UNSPECIFIED(&v6) && !IN6_IS_ADDR_LOOPBACK(&v6) && !IN6_IS_ADDR_LINKLOCAL(&v6);
    }
    return false;
}

std::optional<std::vector<NetworkInterface>> NetworkReachability::ReadKernelInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<NetworkInterface> interfaces;
    for (const ifaddrs* i = list; i; i = i->ifa_next)
        interfaces.push_back({i->ifa_name ? i->ifa_name : "", i->ifa_flags, CountsAsAddress(i->ifa_addr)});
    // The names and addresses belong to the list, so they must be copied or judged before this
    // call.
    freeifaddrs(list);
    return interfaces;
}

bool NetworkReachability::AnyReachable(std::span<const NetworkInterface> interfaces) {
    // IFF_RUNNING as well as IFF_UP: an interface switched on with its cable out or its radio
    // unassociated (a container bridge with nothing on it, say) keeps its address but reaches nothing.
    constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
    for (const NetworkInterface& i : interfaces)
        if (i.hasAddress && (i.flags & kLive) == kLive && !(i.flags & IFF_LOOPBACK)) return true;
    return false;
}

bool NetworkReachability::ReadNow() {
    const std::optional<std::vector<NetworkInterface>> interfaces =
        reader_ ? reader_() : ReadKernelInterfaces();
    if (!interfaces) {
        // Said once, not every second the watchdog asks again.
        if (!readFailureLogged_)
            Debug::LogError("Cannot read the network interfaces; the network counts as unreachable");
        // Cleared by the next successful read, so a later failure is logged again.
        readFailureLogged_ = true;
        return false;
    }
    readFailureLogged_ = false;
    return AnyReachable(*interfaces);
}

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
    // An answer kept at 10.0 still serves at 10.9 and is read anew at 11.0. A clock that has gone
    // back, as with a fresh runtime, also forces a read; otherwise the old answer could last far
    // longer than a second. A failed read is kept as false for the same time.
    if (!kept_ || now - keptAt_ >= kKeepSeconds || now < keptAt_) {
        kept_ = ReadNow();
        keptAt_ = now;
    }
    return *kept_;
}

void NetworkReachability::SetMode(NetworkMode mode) {
    mode_ = mode;
    kept_.reset();
}

void NetworkReachability::SetInterfaceReader(InterfaceReader reader) {
    reader_ = std::move(reader);
    kept_.reset();
}

// ---------------------------------------------------------------- the web opener

bool WebOpener::IsWebAddress(std::string_view url) {
    const auto startsWith = [url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            const char c = url[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

int WebOpener::SpawnAndReap(const std::vector<std::string>& argv, int* pidOut) {
    if (pidOut) *pidOut = -1;
    if (argv.empty()) return EINVAL;
    // posix_spawnp takes pointers to mutable characters, so it gets a copy. The words must not be
    // changed once their pointers are in args, and the closing null marks the end of the list.
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);

    // The browser starts with no signal of ours blocked or ignored.
    posix_spawnattr_t attributes;
    if (const int error = posix_spawnattr_init(&attributes)) return error;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default
    // explicitly.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The thread that will wait for the child comes before the child: when no thread can be had,
    // nothing is started, so no child is ever left without someone to reap it. From here to the
    // promise being kept nothing throws.
    std::promise<pid_t> started;
    std::thread reaper;
    try {
        reaper = std::thread([child = started.get_future()]() mutable {
            const pid_t pid = child.get();
            if (pid <= 0) return;
            int status = 0;
            // A signal can interrupt the wait before the child has ended; only then is it
            // repeated.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        });
    } catch (const std::system_error& e) {
        posix_spawnattr_destroy(&attributes);
        // Zero means success to the caller, so an error without a code is reported as EAGAIN.
        return e.code().value() ? e.code().value() : EAGAIN;
    } catch (const std::bad_alloc&) {
        posix_spawnattr_destroy(&attributes);
        return ENOMEM;
    }
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // This must happen on failure as well: the reaper is blocked on the value, and -1 lets it
    // return without waiting for a child. Destroying the promise unset would make get() throw
    // inside that thread and end the program.
    started.set_value(error == 0 ? pid : -1);
    // Destroying a thread object that is still joinable calls std::terminate, so it is detached
    // before the function returns.
    reaper.detach();
    if (pidOut && error == 0) *pidOut = pid;
    return error;
}

void WebOpener::UseSystemBrowser() {
    spawner_ = [](const std::vector<std::string>& argv) { return SpawnAndReap(argv); };
}

void WebOpener::InstallSpawner(Spawner spawner) {
    spawner_ = std::move(spawner);
}

void WebOpener::Open(const std::string& url) {
    Debug::Log("Opening " + url);
    if (!IsWebAddress(url)) {
        Debug::LogError("Not opening " + url + ": only http:// and https:// addresses are opened");
        return;
    }
    // With no spawner installed, the log line above is the whole effect.
    if (!spawner_) return;
    const int error = spawner_({"xdg-open", url});
    if (error == 0) return;
    // ENOENT gets its own text because installing a package cures it; other codes are spelled out
    // by strerror.
    const std::string reason = error == ENOENT
                                   ? std::string("xdg-open was not found (install xdg-utils)")
                                   : "xdg-open could not be started: " + std::string(std::strerror(error));
    Debug::LogError("Cannot open " + url + ": " + reason);
}

// ---------------------------------------------------------------- facades

bool Device::NetworkReachable() {
    return Runtime::Current().Get<NetworkReachability>().Reachable();
}

void Device::OpenURL(const std::string& url) {
    Runtime::Current().Get<WebOpener>().Open(url);
}

void AdNetworkConsent::Record(const char* setter, bool consent) {
    calls_.push_back({setter, consent});
    Debug::Log(fmt::format("Advert consent: {} {}", setter, consent ? "true" : "false"));
}

void AdNetworkConsent::SetHasUserConsent(bool consent) {
    Record("SetHasUserConsent", consent);
    if (ads_) ads_->SetHasUserConsent(consent);
}

void AdNetworkConsent::SetConsent(bool consent) {
    Record("SetConsent", consent);
    if (ads_) ads_->SetConsent(consent);
}

void AdNetworkConsent::SetGdprConsentMetaData(bool consent) {
    Record("SetGdprConsentMetaData", consent);
    if (ads_) ads_->SetGdprConsentMetaData(consent);
}
