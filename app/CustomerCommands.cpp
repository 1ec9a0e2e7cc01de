/*
 * Work is split in two: each public function checks its arguments while the action is being built,
 * and the lambda it returns acts when the scenario runs. Lambdas for one customer hold a spawn
 * number, not a pointer, and look the object up by name at that moment, because customers come and
 * go between commands. The listing, the expectations and the failure messages share the same text
 * helpers, so a word the listing prints is the word to expect.
 */
#include "app/CustomerCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/ScenarioSession.h"
#include "core/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "shop/Customer.h"
#include "shop/CustomerAgent.h"
#include "shop/Spawner.h"

namespace {

constexpr long long kMaxCustomer = std::numeric_limits<int>::max();

// What a player would say a customer is doing.
std::string StateOf(const Customer& c) {
    const CustomerAgent* agent = c.ai.get();
    // The first match wins, from the last stage back to the first: a served customer whose agent
    // is leaving reads as leaving, whatever isReady says. Without an agent the other two tests
    // decide.
    if (agent && agent->leaving()) return "leaving";
    if (c.served()) return "trading";
    if (c.isReady) return "waiting";
    return "walking";
}

std::string TypeOf(const Customer& c) {
    // Any value other than 1 reads as buy.
    return c.customerType == 1 ? "sell" : "buy";
}

std::string ProductOf(const Customer& c) {
    const Product* p = c.productToTrade.get();
    return p ? p->productName : "none";
}

std::string AnimationOf(const Customer& c) {
    const CustomerAgent* agent = c.ai.get();
    const Animator* animator = agent ? agent->animator.get() : nullptr;
    return animator ? animator->currentState() : "none";
}

std::string Describe(const Customer& c) {
    // The counter can sink below zero, so it is shown as at least 0: -0.02 prints as 0.0.
    return fmt::format("{}: {}, {} {} for {:g}, patience {:.1f} of {:.1f}, playing {}", c.gameObject().name,
                       StateOf(c), TypeOf(c), QuoteScenarioText(ProductOf(c)), c.offer,
                       std::max(0.0f, c.waitCounter), c.startingPatience(), AnimationOf(c));
}

std::string NameOf(long long n) {
    return fmt::format("Customer {}", n);
}

// The N-th customer of this load while it is there (not yet destroyed), else null.
Customer* Find(ScenarioSession& s, long long n) {
    // An object marked for destruction can still turn up by name, so it is skipped; a customer
    // about to be removed already counts as gone.
    for (GameObject* o : s.FindObjects(NameOf(n)))
        if (!o->destroyRequested())
            if (Customer* c = o->GetComponent<Customer>()) return c;
    return nullptr;
}

long long CustomerNumber(const ScenarioArgs& a, std::size_t i) {
    return a.Whole(i, 1, kMaxCustomer, "a customer's spawn number (1 or more)");
}

}  // namespace

ScenarioAction ListCustomers(const ScenarioArgs& a) {
    a.Require(0);
    return [](ScenarioSession& s) {
        s.game("customers");
        const GameManager* hub = GameManager::instance.get();
        // Without a hub or spawner the list stays empty and the log says 0 customers; nothing
        // fails.
        const Spawner* spawner = hub ? hub->spawner.get() : nullptr;
        std::vector<const Customer*> present;
        if (spawner)
            for (const Ref<GameObject>& o : spawner->spawned)
                if (const GameObject* g = o.get(); g && !g->destroyRequested())
                    if (const Customer* c = g->GetComponent<Customer>()) present.push_back(c);
        Debug::Log(fmt::format("customers: {}", present.size()));
        for (const Customer* c : present)
            Debug::Log(Describe(*c));
    };
}

ScenarioAction SetCustomer(const ScenarioArgs& a) {
    a.Require(3);
    const long long n = CustomerNumber(a, 0);
    if (!a.IsKeyword(1, "patience")) a.Bad(1, "patience");
    const float seconds = static_cast<float>(a.Number(2, 0.0, 1e9, true, "a number of seconds above 0"));
    return [n, seconds](ScenarioSession& s) {
        const std::string command = fmt::format("customer {} patience {:g}", n, seconds);
        s.game(command);
        Customer* c = Find(s, n);
        if (!c) FailExpectation(command + ": the customer there", "no " + NameOf(n));
        // Both checks come before the write, so a missing or angry customer fails the command and
        // no counter is changed.
        if (c->isAngry) FailExpectation(command + ": a customer still waiting", "it has already given up");
        c->waitCounter = seconds;
    };
}

ScenarioAction ExpectCustomer(const ScenarioArgs& a) {
    a.Require(3);
    const long long n = CustomerNumber(a, 0);
    enum class Field { State, Type, Product, Offer, Patience, Animation };
    // State is the default, which is why its branch below only checks the word.
    Field field = Field::State;
    std::string want = a.Text(2);
    double number = 0.0;
    const std::string fieldName = a.Text(1);
    if (a.IsKeyword(1, "state")) {
        // A misspelt state is refused while the action is built, not later as a failed
        // expectation.
        if (want != "walking" && want != "waiting" && want != "trading" && want != "leaving" &&
            want != "gone")
            a.Bad(2, "walking, waiting, trading, leaving or gone");
    } else if (a.IsKeyword(1, "type")) {
        field = Field::Type;
        if (want != "buy" && want != "sell") a.Bad(2, "buy or sell");
    } else if (a.IsKeyword(1, "product")) {
        field = Field::Product;
    } else if (a.IsKeyword(1, "offer")) {
        field = Field::Offer;
        number = a.Number(2, -1e9, 1e9, false, "an offer in cash");
    } else if (a.IsKeyword(1, "patience")) {
        field = Field::Patience;
        number = a.Number(2, 0.0, 1e9, false, "a number of seconds (0 or more)");
    } else if (a.IsKeyword(1, "animation")) {
        field = Field::Animation;
    } else {
        a.Bad(1, "state, type, product, offer, patience or animation");
    }
    return [n, field, fieldName, want, number](ScenarioSession& s) {
        const std::string expected = fmt::format("{} {} {}", NameOf(n), fieldName, QuoteScenarioText(want));
        const Customer* c = Find(s, n);
        if (!c) {
            // A null lookup is the only way to meet gone: StateOf has no such word, so a customer
            // still present fails it. A number that has not spawned yet also meets it.
            if (field == Field::State && want == "gone") {
                ++s.expectations;
                return;
            }
            FailExpectation(expected, "no " + NameOf(n));
        }
        std::string seen;
        bool holds = false;
        switch (field) {
            case Field::State:
                seen = StateOf(*c);
                holds = seen == want;
                break;
            case Field::Type:
                seen = TypeOf(*c);
                holds = seen == want;
                break;
            case Field::Product:
                seen = ProductOf(*c);
                holds = seen == want;
                break;
            case Field::Animation:
                seen = AnimationOf(*c);
                holds = seen == want;
                break;
            case Field::Offer:
                seen = fmt::format("{:g}", c->offer);
                // Offers are compared with a small tolerance: 12.1004 meets a wanted 12.1, while
                // 12.102 does not.
                holds = std::abs(c->offer - number) < 1e-3;
                break;
            case Field::Patience:
                // Patience drains by whole steps: a tenth of a second is as close as a scenario can say.
                seen = fmt::format("{:.2f}", std::max(0.0f, c->waitCounter));
                // With 5 wanted, 4.93 left passes (0.07 off) and 4.85 fails (0.15 off). A counter
                // below zero is taken as 0, so it meets a wanted 0.
                holds = std::abs(std::max(0.0, static_cast<double>(c->waitCounter)) - number) <= 0.1;
                break;
        }
        if (!holds) FailExpectation(expected, Describe(*c));
        ++s.expectations;
    };
}
