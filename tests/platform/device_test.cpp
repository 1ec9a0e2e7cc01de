// The device services: which interface lists count as a reachable network and how long an answer is
// kept, the forced modes; which addresses the web opener hands to xdg-open, exactly as one argument,
// and what it logs when it cannot; the real spawn and its reaping; the consent stand-in's record.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/device/Device.h"
#include "tests/TestFolder.h"

namespace {

// Both flags are needed: IFF_UP says the interface is switched on, IFF_RUNNING that its link
// works. Two of the cases below each leave one of them out.
constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
// It is live and has an address, so nothing but the IFF_LOOPBACK flag can rule it out.
const NetworkInterface kLoopback{"lo", kLive | IFF_LOOPBACK, true};
const NetworkInterface kWired{"eth0", kLive, true};

TEST(NetworkReachability, AnInterfaceOtherThanLoopbackThatIsUpWithAnAddressCounts) {
    struct Case {
        const char* what;
        std::vector<NetworkInterface> interfaces;
        bool reachable;
    };
    const std::vector<Case> cases = {
        {"no interfaces", {}, false},
        {"loopback only", {kLoopback}, false},
        {"wired, up with an address", {kLoopback, kWired}, true},
        {"cellular", {kLoopback, {"rmnet0", kLive, true}}, true},
        {"up without an address", {kLoopback, {"eth0", kLive, false}}, false},
        {"an address but switched off", {{"eth0", IFF_RUNNING, true}}, false},
        {"switched on, link down (no carrier)", {{"docker0", IFF_UP, true}}, false},
        // getifaddrs lists an interface once per address: the link-layer entry has none.
        {"one entry of several has the address", {{"wlan0", kLive, false}, {"wlan0", kLive, true}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkReachability::AnyReachable(c.interfaces), c.reachable) << c.what;
}

// The storage is large enough for an address of either family and starts zeroed. A text that does
// not parse is reported with EXPECT, since gtest's ASSERT macros cannot be used in a function that
// returns a value.
sockaddr_storage V4(const char* text) {
    sockaddr_storage s{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&s);
    v4->sin_family = AF_INET;
    EXPECT_EQ(inet_pton(AF_INET, text, &v4->sin_addr), 1) << text;
    return s;
}

sockaddr_storage V6(const char* text) {
    sockaddr_storage s{};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&s);
    v6->sin6_family = AF_INET6;
    EXPECT_EQ(inet_pton(AF_INET6, text, &v6->sin6_addr), 1) << text;
    return s;
}

TEST(NetworkReachability, SelfAssignedLinkLocalAddressesDoNotCount) {
    struct Case {
        sockaddr_storage address;
        bool counts;
        const char* what;
    };
    // Only the family is set, so the entry must be turned down for being neither IPv4 nor IPv6.
    sockaddr_storage link{};
    reinterpret_cast<sockaddr_ll*>(&link)->sll_family = AF_PACKET;
    const std::vector<Case> cases = {
        {V4("192.0.2.2"), true, "IPv4"},
        {V6("2001:db8::7"), true, "global IPv6"},
        {V6("fd00::2"), true, "unique local IPv6"},
        {V4("169.254.10.1"), false, "IPv4 link-local, self-assigned"},
        {V6("fe80::fc:ff:fe00:1"), false, "IPv6 link-local, self-assigned"},
        {V4("0.0.0.0"), false, "no IPv4 address"},
        {link, false, "link layer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkReachability::CountsAsAddress(reinterpret_cast<const sockaddr*>(&c.address)),
                  c.counts)
            << c.what;
    // getifaddrs gives a null address for an interface that has none.
    EXPECT_FALSE(NetworkReachability::CountsAsAddress(nullptr));
}

// This reads the machine's real list, so it asserts only loopback; the other interfaces differ
// from one machine to the next.
TEST(NetworkReachability, TheKernelsListIsReadAndHoldsLoopback) {
    const auto interfaces = NetworkReachability::ReadKernelInterfaces();
    // The list is optional and is dereferenced below, so the test has to stop here if the read
    // failed.
    ASSERT_TRUE(interfaces);
    bool loopback = false;
    for (const NetworkInterface& i : *interfaces)
        loopback = loopback || (i.flags & IFF_LOOPBACK);
    EXPECT_TRUE(loopback);
}

// A runtime whose reachability reads a list the test sets, counting the reads.
class Reachability : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader looks at the fixture's list at each call, so a test changes the network by
        // assigning to list. An empty optional stands for a list that could not be read.
        net().SetInterfaceReader([this]() -> std::optional<std::vector<NetworkInterface>> {
            ++reads;
            return list;
        });
    }
    NetworkReachability& net() { return rt.Get<NetworkReachability>(); }

    Runtime rt;
    std::optional<std::vector<NetworkInterface>> list = std::vector{kLoopback, kWired};
    int reads = 0;
};

// The steps add up to 0.5, 0.99 and then 1.0 seconds after the first read, so only the last one
// makes the kept answer too old.
TEST_F(Reachability, TheAnswerIsKeptForOneSecondOfRealTime) {
    EXPECT_TRUE(Device::NetworkReachable());
    // From here a fresh read would say unreachable, so a true answer can only be the kept one.
    list = {kLoopback};
    rt.Step(0.5f);
    EXPECT_TRUE(Device::NetworkReachable()) << "kept";
    // Were the age counted in scaled time, the next two steps would add almost nothing and the
    // last check would still get the old answer.
    rt.timeScale = 0.0001f;  // game time almost stops; real time does not
    rt.Step(0.49f);
    EXPECT_TRUE(Device::NetworkReachable()) << "still kept";
    EXPECT_EQ(reads, 1);
    rt.Step(0.01f);
    EXPECT_FALSE(Device::NetworkReachable()) << "read again after a second";
    EXPECT_EQ(reads, 2);
}

// The runtime is never stepped here, so the second read comes from the return to Auto and not from
// the answer's age.
TEST_F(Reachability, AForcedModeAnswersAtOnceAndAutoReadsAfresh) {
    EXPECT_TRUE(net().Reachable());
    net().SetMode(NetworkMode::Off);
    EXPECT_FALSE(net().Reachable()) << "the kept answer is bypassed";
    net().SetMode(NetworkMode::On);
    // With only loopback listed, a read would say unreachable; true must come from the forced
    // mode.
    list = {kLoopback};
    EXPECT_TRUE(net().Reachable());
    EXPECT_EQ(reads, 1) << "a forced mode reads nothing";
    net().SetMode(NetworkMode::Auto);
    EXPECT_FALSE(net().Reachable()) << "back to auto within the second: read again";
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(net().mode(), NetworkMode::Auto);
}

TEST_F(Reachability, AListThatCannotBeReadIsUnreachableAndSaidOnce) {
    Debug::ClearCaptured();
    list.reset();
    // Each pass steps a full second, so each one reads again and fails again, yet the log holds a
    // single line for all three.
    for (int second = 0; second < 3; ++second) {
        EXPECT_FALSE(net().Reachable());
        rt.Step(1.0f);
    }
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(
        Debug::Captured(),
        std::vector<std::string>{"Cannot read the network interfaces; the network counts as unreachable"});
}

TEST(NetworkMode, ParsesTheThreeWords) {
    EXPECT_EQ(ParseNetworkMode("auto"), NetworkMode::Auto);
    EXPECT_EQ(ParseNetworkMode("on"), NetworkMode::On);
    EXPECT_EQ(ParseNetworkMode("off"), NetworkMode::Off);
    // The match is exact: case counts, and a shortened word such as "of" is refused.
    for (const char* bad : {"", "On", "yes", "1", "of"})
        EXPECT_FALSE(ParseNetworkMode(bad)) << bad;
}

// ---------------------------------------------------------------- the web opener

class Opener : public ::testing::Test {
protected:
    // The tests compare the whole captured log, so lines left by an earlier test would break them.
    void SetUp() override { Debug::ClearCaptured(); }
    WebOpener& opener() { return rt.Get<WebOpener>(); }
    // Records each spawn and answers with `answer`.
    void Record(int answer = 0) {
        // The spawner stands in for the real one, so no browser starts. Its answer is 0 for
        // success or an errno value, and a second call to Record replaces the first spawner.
        opener().InstallSpawner([this, answer](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return answer;
        });
    }

    Runtime rt;
    std::vector<std::vector<std::string>> spawned;
};

TEST_F(Opener, AnHttpsAddressReachesTheSpawnVerbatimAsOneArgument) {
    Record();
    // A shell would treat & as the end of the command; here it has to arrive as part of the one
    // argument.
    const std::string url = "https://example.com/rate?id=com.roadstop&ref=menu&x=a=b#reviews";
    Device::OpenURL(url);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));
    EXPECT_EQ(Debug::Captured(), std::vector<std::string>{"Opening " + url});

    opener().Open("HTTP://EXAMPLE.COM/");
    EXPECT_EQ(spawned.size(), 2u) << "a scheme is the same in any case";
}

TEST_F(Opener, AnythingButAWebAddressIsRefusedWithOneLine) {
    Record();
    // Besides other schemes, the list has near misses: no host, a single slash, a leading space, a
    // line break inside, and "--help", which xdg-open would take as an option.
    for (const std::string url :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "ftp://x.org", "", "https://",
          "http:/x", " https://x.org", "--help", "https://x.org/\n--new-window"}) {
        Debug::ClearCaptured();
        opener().Open(url);
        EXPECT_EQ(
            Debug::Captured(),
            (std::vector<std::string>{
                "Opening " + url, "Not opening " + url + ": only http:// and https:// addresses are opened"}))
            << url;
    }
    EXPECT_TRUE(spawned.empty());
}

TEST_F(Opener, AFailedSpawnIsOneErrorLineNamingTheAddressAndTheReason) {
    const std::string url = "https://example.com/privacy";
    // ENOENT gets a text of its own that says what to install; the other error shows the system's
    // description.
    const std::vector<std::pair<int, std::string>> cases = {
        {ENOENT, "xdg-open was not found (install xdg-utils)"},
        {EACCES, "xdg-open could not be started: Permission denied"},
    };
    for (const auto& [error, reason] : cases) {
        Record(error);
        Debug::ClearCaptured();
        opener().Open(url);
        EXPECT_EQ(Debug::Captured(),
                  (std::vector<std::string>{"Opening " + url, "Cannot open " + url + ": " + reason}));
    }
}

TEST_F(Opener, HeadlessItOnlyLogs) {
    // Without a spawner, Open still logs the address but starts nothing and reports no error.
    EXPECT_FALSE(opener().spawns());
    Device::OpenURL("https://example.com/");
    EXPECT_EQ(Debug::Captured(), std::vector<std::string>{"Opening https://example.com/"});
    // No address is opened after this call, so the test never starts a browser.
    opener().UseSystemBrowser();
    EXPECT_TRUE(opener().spawns());
    opener().InstallSpawner(nullptr);
    EXPECT_FALSE(opener().spawns());
}

bool Gone(int pid) {
    // A zombie keeps its /proc entry until it is reaped.
    return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

// The condition is tested before the clock, so one that already holds succeeds without sleeping.
// The steady clock keeps the limit right if the system time is changed.
template <class F>
bool Within(std::chrono::seconds limit, F done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(WebOpenerSpawn, TheRealSpawnPassesTheArgumentThroughNoShellAndReapsTheChild) {
    TestFolder folder;
    const std::filesystem::path seen = folder.path() / "seen";
    // The child writes back its one argument: quotes, spaces and shell characters arrive untouched.
    const std::string url = "https://example.com/a b?x='1'&y=$(echo no)#\"z\";`true`";
    int pid = -1;
    // After sh -c and its script, the next word becomes $0, so url is $1 and the file $2. printf
    // %s adds no newline, which lets the file be compared with url exactly.
    ASSERT_EQ(
        WebOpener::SpawnAndReap({"sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", url, seen.string()}, &pid),
        0);
    ASSERT_GT(pid, 0);
    // Waiting until the child is gone also ensures that it has finished writing before the file is
    // read.
    EXPECT_TRUE(Within(std::chrono::seconds(10), [&] { return Gone(pid); })) << "never reaped: a zombie";
    std::ifstream in(seen);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), url);

    // pid still holds the first child's number, so the -1 below shows that a failed start
    // overwrites it.
    EXPECT_EQ(WebOpener::SpawnAndReap({"roadstop-no-such-opener"}, &pid), ENOENT);
    EXPECT_EQ(pid, -1);
}

// ---------------------------------------------------------------- consent

TEST(AdNetworkConsent, RecordsTheThreeSettersInOrder) {
    Runtime rt;
    AdNetworkConsent& consent = rt.Get<AdNetworkConsent>();
    consent.SetHasUserConsent(false);
    consent.SetConsent(false);
    consent.SetGdprConsentMetaData(true);
    EXPECT_EQ(consent.calls(),
              (std::vector<AdNetworkConsent::Call>{
                  {"SetHasUserConsent", false}, {"SetConsent", false}, {"SetGdprConsentMetaData", true}}));
}

}  // namespace
