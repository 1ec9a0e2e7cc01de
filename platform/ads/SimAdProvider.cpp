/*
 * Turns the game's advert calls into callbacks with a due time, which FrameStart fires once the
 * clock reaches them. Each advert object shares a Slot with the provider: a load takes the slot
 * from Loading to Loaded or Failed, OpenCard takes it to Showing, and closing the card to Shown.
 * Loads asked for before initialisation wait in a list of their own, which the initialisation
 * callback starts. Callbacks that raise events find the advert through weak pointers and do
 * nothing when it is gone. The random draws come from one seeded stream, so the order of calls
 * decides the outcomes.
 */
#include "platform/ads/SimAdProvider.h"

#include <algorithm>
#include <utility>

const char* AdStateName(AdState state) {
    switch (state) {
        case AdState::None:
            return "none";
        case AdState::Loading:
            return "loading";
        case AdState::Loaded:
            return "loaded";
        case AdState::Failed:
            return "failed";
        case AdState::Showing:
            return "showing";
        case AdState::Shown:
            return "shown";
        case AdState::Hidden:
            return "hidden";
    }
    return "none";
}

// Shared by the advert object, which holds it strongly, and the provider, whose slots_ holds it
// weakly while latest_ and card_ may keep it alive after the object has gone. Being weak, owner
// makes no cycle with the object.
struct SimAdProvider::Slot {
    AdKind kind;
    std::string unitId;
    AdState state = AdState::None;
    double loadedAt = 0.0;
    // Survives a reload: a view hidden before its load completes stays off the screen until Show
    // is called.
    bool hidden = false;  // banners: hidden by the game
    bool destroyed = false;
    int hash = 0;
    int load = 0;               // counts loads, so a completion of a load that was replaced does nothing
    // Must be set from a shared_ptr of the concrete class (SimBanner, SimInterstitial and so on),
    // because the event code casts the void pointer straight back to that class as `kind` tells
    // it.
    std::weak_ptr<void> owner;  // the advert object the game holds
};

namespace {

// Each advert object holds its slot; the provider keeps only weak references to the objects, so one
// the game lets go of gets no more events.
class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
public:
    explicit SimBanner(std::shared_ptr<SimAdProvider::Slot> s) : slot(std::move(s)) {}
    void LoadAd(const AdRequest&) override { load(*this); }
    void Show() override { show(*this, true); }
    void Hide() override { show(*this, false); }
    void Destroy() override { destroy(*this); }
    int GetHashCode() const override { return hash; }

    std::shared_ptr<SimAdProvider::Slot> slot;
    int hash = 0;
    std::function<void(SimBanner&)> load;
    std::function<void(SimBanner&, bool)> show;
    std::function<void(SimBanner&)> destroy;
};

}  // namespace

namespace {
// load and show are filled in by CreateInterstitialAd with callbacks that hold this object weakly;
// a strong pointer there would keep the object alive for ever.
class SimInterstitial final : public InterstitialAd {
public:
    explicit SimInterstitial(std::shared_ptr<SimAdProvider::Slot> s) : slot(std::move(s)) {}
    void LoadAd(const AdRequest&) override { load(); }
    bool IsLoaded() const override { return !slot->destroyed && slot->state == AdState::Loaded; }
    void Show() override { show(); }
    void Destroy() override {
        slot->destroyed = true;
        // A card already on the screen keeps its state: destroying the advert does not take the
        // card down, CloseCardNow does.
        if (slot->state != AdState::Showing) slot->state = AdState::None;
    }
    std::shared_ptr<SimAdProvider::Slot> slot;
    std::function<void()> load;
    std::function<void()> show;
};

class SimRewarded final : public RewardedAd {
public:
    explicit SimRewarded(std::shared_ptr<SimAdProvider::Slot> s) : slot(std::move(s)) {}
    void LoadAd(const AdRequest&) override { load(); }
    bool IsLoaded() const override { return slot->state == AdState::Loaded; }
    void Show() override { show(); }
    std::shared_ptr<SimAdProvider::Slot> slot;
    std::function<void()> load;
    std::function<void()> show;
};

class SimAppOpen final : public AppOpenAd {
public:
    explicit SimAppOpen(std::shared_ptr<SimAdProvider::Slot> s) : slot(std::move(s)) {}
    void Show() override { show(); }
    std::shared_ptr<SimAdProvider::Slot> slot;
    std::function<void()> show;
};

constexpr double kInitMin = 0.1;
constexpr double kInitMax = 1.0;
}  // namespace

// config_ is declared before random_ in the class, so its default seed is already there to read.
// Swapping the two members would seed the stream from an unset value.
SimAdProvider::SimAdProvider(Runtime& runtime) : runtime_(runtime), random_(config_.seed) {}

SimAdProvider::~SimAdProvider() = default;

void SimAdProvider::Configure(const SimAdConfig& config) {
    config_ = config;
    random_.seed(config.seed);
}

// Keeps the top 53 bits of the draw and divides by 2^53, so unit is at least 0 and below 1. With
// min 0.3 and max 2.0, a unit of 0.5 gives 1.15.
double SimAdProvider::Uniform(double min, double max) {
    // Drawn by hand from the raw stream, so the sequence is the same with every standard library.
    const double unit = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
    return min + (max - min) * unit;
}

// Due times count from the last frame start, not from the moment of the call. With now_ at 10.0, a
// delay of 0.3 fires at the first frame start at or after 10.3; a delay of 0 asked for by the game
// fires at the next one.
void SimAdProvider::Later(double delay, std::function<void()> fire) {
    pending_.push_back(Pending{now_ + delay, std::move(fire)});
}

// Runs the card's countdown before the queue, so a reward queued here with no delay is delivered
// in this same call.
void SimAdProvider::FrameStart(double realtime) {
    const double step = realtime - now_;
    now_ = realtime;
    if (card_ && step > 0.0 && screen_.secondsLeft > 0.0) {
        // Clamped to exactly 0 so that the equality test below holds: with 2 s left and a step of
        // 3 s the result is 0, not -1. The outer test for time left then keeps this branch from
        // running again, so the reward is queued at most once for a card.
        screen_.secondsLeft = std::max(0.0, screen_.secondsLeft - step);
        if (screen_.secondsLeft == 0.0) {
            if (card_->kind == AdKind::Interstitial) screen_.closable = true;
            if (card_->kind == AdKind::Rewarded) {
                if (auto ad = std::static_pointer_cast<SimRewarded>(card_->owner.lock()))
                    Later(0.0, [weak = std::weak_ptr<SimRewarded>(ad)] {
                        if (auto a = weak.lock())
                            a->OnUserEarnedReward.Invoke(AdReward{kRewardAmount, kRewardType});
                    });
            }
        }
    }
    if (pending_.empty()) return;
    // Handlers may ask for more; what they add waits for a later frame start.
    due_.clear();
    // Due callbacks are moved out and the rest packed to the front in their old order before
    // anything fires, since a handler may call Later and grow pending_ during the loop below.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].due <= now_)
            due_.push_back(std::move(pending_[i]));
        else
            pending_[kept++] = std::move(pending_[i]);
    }
    pending_.resize(kept);
    // By due time, not by order of asking: in a long frame, a load due at 1.2 is reported before
    // one due at 1.5 that was asked for first. Equal times keep the order they were asked in.
    std::stable_sort(due_.begin(), due_.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (Pending& p : due_)
        p.fire();
    due_.clear();
}

void SimAdProvider::Initialize(std::function<void(const AdapterStatusMap&)> completion) {
    // A second call is ignored together with its completion, whether the first is still under way
    // or done.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    Later(Uniform(kInitMin, kInitMax), [this, completion = std::move(completion)] {
        // Set before the waiting loads start: StartLoad would otherwise put each of them back in
        // the list.
        initialized_ = true;
        initializing_ = false;
        std::vector<std::function<void()>> waiting;
        waiting.swap(waitingForInit_);
        for (auto& start : waiting)
            start();
        const AdapterStatusMap status{{"SimAds", AdapterState::Ready},
                                      {"SimNetworkOne", AdapterState::Ready},
                                      {"SimNetworkTwo", AdapterState::Ready},
                                      {"SimNetworkThree", AdapterState::NotReady}};
        if (completion) completion(status);
    });
}

void SimAdProvider::SetRequestConfiguration(const RequestConfiguration& configuration) {
    configuration_ = configuration;
}

// Drops the slots nobody holds before adding, so the list does not grow with every advert ever
// made. latest_ holds the newest slot of each kind strongly, for state(), and is indexed by
// AdKind: a new kind needs a longer array.
void SimAdProvider::Track(const std::shared_ptr<Slot>& slot) {
    std::erase_if(slots_, [](const std::weak_ptr<Slot>& s) { return s.expired(); });
    slots_.push_back(slot);
    latest_[static_cast<int>(slot->kind)] = slot;
}

int SimAdProvider::liveAdverts() const {
    int n = 0;
    for (const auto& s : slots_)
        if (auto slot = s.lock(); slot && !slot->owner.expired()) ++n;
    return n;
}

// Every call takes a new number from slot->load, and a completion whose number is no longer the
// current one is dropped. Two LoadAd calls in a row take 1 and 2; when load 1 comes due it finds 2
// and raises nothing.
void SimAdProvider::StartLoad(const std::shared_ptr<Slot>& slot, std::function<void(const AdError*)> done) {
    slot->state = AdState::Loading;
    if (!initialized_) {
        const int load = ++slot->load;
        waitingForInit_.push_back(
            [this, weak = std::weak_ptr<Slot>(slot), load, done = std::move(done)]() mutable {
                auto s = weak.lock();
                if (s && !s->destroyed && s->load == load && !s->owner.expired())
                    StartLoad(s, std::move(done));
            });
        return;
    }
    ++loadsStarted_;
    const int load = ++slot->load;
    std::optional<AdError> error;
    double latency = config_.latencyMin;
    // An empty id fails without a draw and leaves the scripted outcomes untouched for the next
    // load.
    if (slot->unitId.empty()) {
        error = AdError{"Invalid ad unit id."};
    } else {
        AdOutcome outcome;
        if (!scripted_.empty()) {
            outcome = scripted_.front();
            scripted_.pop_front();
        } else {
            // Outcome first, latency second: swapping the two draws would change the results for a
            // given seed. The draw is below 1, so a fill of 1 always fills and a fill of 0 never
            // does.
            outcome = Uniform(0.0, 1.0) < config_.fill ? AdOutcome::Fill : AdOutcome::NoFill;
            latency = Uniform(config_.latencyMin, config_.latencyMax);
        }
        if (outcome == AdOutcome::NoFill) error = AdError{"No fill."};
        if (outcome == AdOutcome::Fail) error = AdError{"Network error."};
    }
    std::weak_ptr<Slot> weak = slot;
    Later(latency, [this, weak, load, error = std::move(error), done = std::move(done)] {
        auto s = weak.lock();
        if (!s || s->destroyed || s->load != load || s->owner.expired()) return;
        if (error) {
            s->state = AdState::Failed;
            done(&*error);
            return;
        }
        s->state = AdState::Loaded;
        s->loadedAt = now_;
        RefreshBanners();
        done(nullptr);
    });
}

// The random draw comes last, so it is made only for an advert that would otherwise show. Expiry
// is strict: loaded at 100, an advert still shows at 3700 and has expired at 3701.
std::optional<AdError> SimAdProvider::ShowFails(Slot& slot) {
    std::optional<AdError> error;
    if (slot.state != AdState::Loaded)
        error = AdError{"The ad is not ready to be shown."};
    else if (card_)
        error = AdError{"An ad is already showing."};
    else if (now_ - slot.loadedAt > kExpirySeconds)
        error = AdError{"The ad has expired."};
    else if (Uniform(0.0, 1.0) < config_.showFail)
        error = AdError{"Internal error while showing the ad."};
    if (error) slot.state = AdState::Failed;  // used up
    return error;
}

// The caller must have passed ShowFails, which makes sure no other card is up. card_ holds the
// slot strongly, so the countdown and the closing work even when the game lets the advert go.
void SimAdProvider::OpenCard(const std::shared_ptr<Slot>& slot) {
    card_ = slot;
    slot->state = AdState::Showing;
    screen_.card = slot->kind == AdKind::Interstitial ? AdCard::Interstitial
                   : slot->kind == AdKind::Rewarded   ? AdCard::Rewarded
                                                      : AdCard::AppOpen;
    screen_.secondsLeft = slot->kind == AdKind::Interstitial ? kInterstitialSeconds
                          : slot->kind == AdKind::Rewarded   ? kRewardedSeconds
                                                             : 0.0;
    screen_.closable = slot->kind != AdKind::Interstitial;
    RefreshBanners();
}

std::shared_ptr<BannerView> SimAdProvider::CreateBannerView(const std::string& unitId, AdSize size,
                                                            AdPosition) {
    auto slot =
        std::make_shared<Slot>(Slot{size == AdSize::MediumRectangle ? AdKind::Rect : AdKind::Banner, unitId});
    // A hash code as a runtime gives an object: a positive number that tells one view from the next.
    nextHash_ = nextHash_ * 2654435761u + 7919u;
    // The shift clears the top bit, so the value fits a signed int without turning negative.
    slot->hash = static_cast<int>(nextHash_ >> 1);
    auto banner = std::make_shared<SimBanner>(slot);
    banner->hash = slot->hash;
    slot->owner = banner;
    Track(slot);
    banner->load = [this](SimBanner& b) {
        std::weak_ptr<SimBanner> weak = b.shared_from_this();
        StartLoad(b.slot, [weak](const AdError* error) {
            auto v = weak.lock();
            if (!v) return;
            if (error)
                v->OnAdFailedToLoad.Invoke(*error);
            else
                v->OnAdLoaded.Invoke(v->hash);
        });
    };
    banner->show = [this](SimBanner& b, bool shown) {
        b.slot->hidden = !shown;
        RefreshBanners();
    };
    banner->destroy = [this](SimBanner& b) {
        b.slot->destroyed = true;
        b.slot->state = AdState::None;
        RefreshBanners();
    };
    return banner;
}

std::shared_ptr<InterstitialAd> SimAdProvider::CreateInterstitialAd(const std::string& unitId) {
    auto slot = std::make_shared<Slot>(Slot{AdKind::Interstitial, unitId});
    auto ad = std::make_shared<SimInterstitial>(slot);
    slot->owner = ad;
    Track(slot);
    std::weak_ptr<SimInterstitial> weak = ad;
    ad->load = [this, weak] {
        auto a = weak.lock();
        if (!a || a->slot->destroyed) return;
        StartLoad(a->slot, [weak](const AdError* error) {
            auto x = weak.lock();
            if (!x) return;
            if (error)
                x->OnAdFailedToLoad.Invoke(*error);
            else
                x->OnAdLoaded.Invoke();
        });
    };
    ad->show = [this, weak] {
        auto a = weak.lock();
        if (!a || a->slot->destroyed) return;
        // The interstitial has no failed-to-show event: a failed show only uses the advert up.
        if (ShowFails(*a->slot)) return;
        OpenCard(a->slot);
        Later(0.0, [this, weak] {
            auto x = weak.lock();
            if (!x) return;
            x->OnAdOpening.Invoke();
            runtime_.SetApplicationPause(true);
        });
    };
    return ad;
}

std::shared_ptr<RewardedAd> SimAdProvider::CreateRewardedAd(const std::string& unitId) {
    auto slot = std::make_shared<Slot>(Slot{AdKind::Rewarded, unitId});
    auto ad = std::make_shared<SimRewarded>(slot);
    slot->owner = ad;
    Track(slot);
    std::weak_ptr<SimRewarded> weak = ad;
    ad->load = [this, weak] {
        auto a = weak.lock();
        if (!a) return;
        StartLoad(a->slot, [weak](const AdError* error) {
            auto x = weak.lock();
            if (!x) return;
            if (error)
                x->OnAdFailedToLoad.Invoke(*error);
            else
                x->OnAdLoaded.Invoke();
        });
    };
    ad->show = [this, weak] {
        auto a = weak.lock();
        if (!a) return;
        if (auto error = ShowFails(*a->slot)) {
            // The error goes into the callback by value, since the local one is gone when it
            // fires.
            Later(0.0, [weak, error = *error] {
                if (auto x = weak.lock()) x->OnAdFailedToShow.Invoke(error);
            });
            return;
        }
        OpenCard(a->slot);
        Later(0.0, [this, weak] {
            auto x = weak.lock();
            if (!x) return;
            x->OnAdOpening.Invoke();
            runtime_.SetApplicationPause(true);
        });
    };
    return ad;
}

void SimAdProvider::LoadAppOpenAd(const std::string& unitId, ScreenOrientation, const AdRequest&,
                                  AppOpenCompletion completion) {
    auto slot = std::make_shared<Slot>(Slot{AdKind::AppOpen, unitId});
    auto ad = std::make_shared<SimAppOpen>(slot);
    slot->owner = ad;
    Track(slot);
    std::weak_ptr<SimAppOpen> weak = ad;
    ad->show = [this, weak] {
        auto a = weak.lock();
        if (!a) return;
        if (auto error = ShowFails(*a->slot)) {
            Later(0.0, [weak, error = *error] {
                if (auto x = weak.lock()) x->OnAdFailedToPresentFullScreenContent.Invoke(error);
            });
            return;
        }
        OpenCard(a->slot);
        Later(0.0, [this, weak] {
            auto x = weak.lock();
            if (!x) return;
            x->OnAdDidPresentFullScreenContent.Invoke();
            x->OnAdDidRecordImpression.Invoke();
            x->OnPaidEvent.Invoke("USD", 1200);
            runtime_.SetApplicationPause(true);
        });
    };
    // Until the completion the provider itself holds the advert; then it is the caller's.
    StartLoad(slot, [ad, completion = std::move(completion)](const AdError* error) mutable {
        // Moved out of the callback, so that dropping the shared pointer really frees the advert;
        // a copy left in the callback would hold it until the queue is cleared.
        std::shared_ptr<AppOpenAd> handed = std::move(ad);
        if (error) handed.reset();
        if (completion) completion(std::move(handed), error);
    });
}

// Works both flags out afresh from the slots, so it needs no knowledge of what changed. Several
// views of one kind share one flag, and one of them showing is enough to set it.
void SimAdProvider::RefreshBanners() {
    screen_.banner = false;
    screen_.rect = false;
    const bool cardUp = screen_.card != AdCard::None;
    for (const auto& s : slots_) {
        auto slot = s.lock();
        if (!slot || slot->destroyed || slot->owner.expired() || slot->state != AdState::Loaded) continue;
        if (slot->hidden || cardUp) continue;
        if (slot->kind == AdKind::Banner) screen_.banner = true;
        if (slot->kind == AdKind::Rect) screen_.rect = true;
    }
}

void SimAdProvider::TapBanner() {
    if (screen_.banner) TapView(AdKind::Banner);
}

void SimAdProvider::TapRect() {
    if (screen_.rect) TapView(AdKind::Rect);
}

// A tap on a shown banner view of `kind` raises its opening and closed events next frame; it opens
// nothing.
void SimAdProvider::TapView(AdKind kind) {
    // Later only appends to pending_, so slots_ does not change during the loop; every shown view
    // of the kind that is still held gets the events.
    for (const auto& s : slots_)
        if (auto slot = s.lock();
            slot && slot->kind == kind && !slot->destroyed && slot->state == AdState::Loaded && !slot->hidden)
            if (auto b = std::static_pointer_cast<SimBanner>(slot->owner.lock())) {
                Later(0.0, [weak = std::weak_ptr<SimBanner>(b)] {
                    if (auto v = weak.lock()) {
                        v->OnAdOpening.Invoke();
                        v->OnAdClosed.Invoke();
                    }
                });
            }
}

void SimAdProvider::CloseCard() {
    if (card_ && screen_.closable) CloseCardNow();
}

void SimAdProvider::CloseCardNow() {
    if (!card_) return;
    // Kept in a local, as card_ may be the last holder. With card_ empty the countdown stops, so a
    // rewarded advert closed with 8 s left never queues its reward.
    std::shared_ptr<Slot> slot = std::move(card_);
    card_.reset();
    slot->state = AdState::Shown;
    // Reset before RefreshBanners, which reads screen_.card and would otherwise keep the banners
    // off.
    screen_ = AdScreenState{};
    RefreshBanners();
    // Resumes before the owner is looked for, so letting go of the advert does not leave the
    // application paused.
    runtime_.SetApplicationPause(false);
    const std::shared_ptr<void> owner = slot->owner.lock();
    if (!owner) return;
    if (slot->kind == AdKind::Interstitial) {
        Later(0.0, [weak = std::weak_ptr<SimInterstitial>(std::static_pointer_cast<SimInterstitial>(owner))] {
            if (auto x = weak.lock()) x->OnAdClosed.Invoke();
        });
    } else if (slot->kind == AdKind::Rewarded) {
        Later(0.0, [weak = std::weak_ptr<SimRewarded>(std::static_pointer_cast<SimRewarded>(owner))] {
            if (auto x = weak.lock()) x->OnAdClosed.Invoke();
        });
    } else {
        Later(0.0, [weak = std::weak_ptr<SimAppOpen>(std::static_pointer_cast<SimAppOpen>(owner))] {
            if (auto x = weak.lock()) x->OnAdDidDismissFullScreenContent.Invoke();
        });
    }
}

// Speaks only of the newest advert of the kind. For a banner, Loaded is never returned: a loaded
// view is Shown, or Hidden when the game hid it or a card covers it.
AdState SimAdProvider::state(AdKind kind) const {
    const std::shared_ptr<Slot>& slot = latest_[static_cast<int>(kind)];
    if (!slot || slot->destroyed || slot->owner.expired()) {
        // A shown app-open advert is let go of by its manager on dismissal: it still counts as shown.
        if (slot && kind == AdKind::AppOpen &&
            (slot->state == AdState::Shown || slot->state == AdState::Failed))
            return slot->state;
        return AdState::None;
    }
    if ((kind == AdKind::Banner || kind == AdKind::Rect) && slot->state == AdState::Loaded)
        return slot->hidden || screen_.card != AdCard::None ? AdState::Hidden : AdState::Shown;
    return slot->state;
}
