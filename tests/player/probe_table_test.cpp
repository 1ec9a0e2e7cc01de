// Every usable object answers the interaction probe where it is seen: standing 1.5 m in front of it on
// the ground and looking at the middle of what is drawn of it, the player gets its caption on the
// interaction button. The nozzle also answers in its holder after it came home from out of reach,
// when the holder's collider is on round it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "forecourt/OpenTank.h"
#include "forecourt/PickObjects.h"
#include "forecourt/Slerper.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/Interactor.h"
#include "player/PutGarbageinContainer.h"
#include "shop/Customer.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kStand = 1.5f;

// The box round everything drawn of `object` (its shown mesh renderers).
struct Seen {
    glm::vec3 lo{1e9f}, hi{-1e9f};
    glm::vec3 middle() const { return (lo + hi) * 0.5f; }
    // How far from the middle along the flat direction `d` the box ends.
    float Exit(glm::vec3 d) const {
        float t = 1e9f;
        for (int i : {0, 2})
            if (std::abs(d[i]) > 1e-4f) t = std::min(t, ((d[i] > 0 ? hi[i] : lo[i]) - middle()[i]) / d[i]);
        return t;
    }
};
Seen Visible(const GameObject& object) {
    Seen s;
    for (const MeshRenderer* r : object.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        glm::vec3 a, b;
        r->mesh->Bounds(a, b);
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 p((c & 1) ? b.x : a.x, (c & 2) ? b.y : a.y, (c & 4) ? b.z : a.z);
            const glm::vec3 w = r->transform().TransformPoint(p);
            s.lo = glm::min(s.lo, w);
            s.hi = glm::max(s.hi, w);
        }
    }
    return s;
}

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return glm::normalize(v);
}

class ProbeTableTest : public CoreTest {
public:
    Runtime& runtime() { return rt; }
    void SetUp() override {
        CoreTest::SetUp();
        Returning({{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", 2}, {"TutorialFinish", 1}});
    }
    // A new load of the scene, as a returning player finds it.
    void Fresh() {
        Start();
        probe = FindObjectOfType<Interactor>(true);
        ASSERT_NE(probe, nullptr);
        rt.RunGameSeconds(2.5, kStep);  // the nozzle's first flight home
    }
    GameObject* Find(const std::string& name) {
        GameObject* o = rt.activeScene().FindAny(name);
        return o;
    }
    // Runs until `name` is there and `ready` holds, for at most `seconds`.
    GameObject* WaitFor(const std::string& name, double seconds,
                        const std::function<bool(GameObject&)>& ready) {
        for (double t = 0; t < seconds; t += kStep) {
            if (GameObject* o = Find(name); o && ready(*o)) return o;
            rt.Step(kStep);
        }
        return nullptr;
    }

    // Stands the player on the ground `away` from the visible middle of `target` toward `from` (or just
    // clear of what is drawn of it, for something bigger), looks at that middle, lets the probe look,
    // and says what the button offers; `hitName` is what the ray meets.
    std::string PromptFrom(GameObject& target, glm::vec3 from, float away, std::string& hitName) {
        const Seen seen = Visible(target);
        const glm::vec3 middle = seen.middle();
        constexpr float kBodyRadius = 0.35f;
        glm::vec3 stand = middle + Flat(from) * std::max(away, seen.Exit(Flat(from)) + kBodyRadius);
        RaycastHit ground;
        if (Physics::Raycast(glm::vec3(stand.x, middle.y + 0.3f, stand.z), glm::vec3(0, -1, 0), ground,
                             10.0f))
            stand.y = ground.point.y;
        Transform& body = Object("Player").transform();
        body.SetPosition(stand);
        Transform& pivot = Object("PlayerCameraRoot").transform();
        for (int i = 0; i < 6; ++i) {
            body.SetRotation(Transform::LookRotation(Flat(middle - body.position())));
            const glm::vec3 d = middle - pivot.position();
            const float pitch = -glm::degrees(std::atan2(d.y, glm::length(glm::vec2(d.x, d.z))));
            pivot.SetLocalEulerAngles(glm::vec3(pitch, 0.0f, 0.0f));
            rt.Step(kStep);
        }
        const Ray ray = Camera::main()->ViewportPointToRay(glm::vec3(0.5f, 0.5f, 0.0f));
        RaycastHit hit;
        hitName = Physics::Raycast(ray, hit, probe->distance) ? hit.collider->gameObject().name : "nothing";
        hitName += " (standing at " + std::to_string(stand.x) + ", " + std::to_string(stand.z) + " body " +
                   std::to_string(body.position().y) + ", aiming at " + std::to_string(middle.x) + ", " +
                   std::to_string(middle.y) + ", " + std::to_string(middle.z) + ")";
        return probe->interactionButton->activeInHierarchy() ? probe->interactionInfo->text : "(none)";
    }

    Interactor* probe = nullptr;
};

struct Row {
    const char* what;
    const char* caption;
    // Sets the moment up and gives what to look at (the object, or the part of it the player sees as
    // it) and the side the player stands on.
    std::function<GameObject*(ProbeTableTest&, glm::vec3& from)> setUp;
};

TEST_F(ProbeTableTest, EveryUsableObjectAnswersFromItsVisibleMiddle) {
    auto car = [](ProbeTableTest& t) {
        return t.WaitFor("Car 1", 90.0, [](GameObject& c) {
            const GameObject* bubble = c.transform().Find("DemandBubble")
                                           ? &c.transform().Find("DemandBubble")->gameObject()
                                           : nullptr;
            return bubble && bubble->activeInHierarchy();
        });
    };
    // The fuel flap and the filler are on the car's left side.
    auto left = [](GameObject& c) { return -c.transform().right(); };
    const std::vector<Row> rows = {
        {"the crate", "Show Crate inventory",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {-1, 0, -0.5f};
             return t.Find("Crate");
         }},
        {"the door sign", "Close Shop",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {0, 0, -1};
             return t.Find("ShopDoorSign");
         }},
        // A counter is its desk (the shelves stand out of reach behind it) and the goods on it.
        {"a counter", "Show Drinks inventory",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {0, 0, -1};
             return t.Find("Counter0Body");
         }},
        {"the goods on a counter", "Show Drinks inventory",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {0, 0, -1};
             return t.Find("Counter0Goods4");
         }},
        {"a locked counter", "Category Locked",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {0, 0, -1};
             return t.Find("Counter2Lock");
         }},
        {"the computer", "Marketplace",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {-1, 0, 0};
             return t.Find("Computer");
         }},
        {"the nozzle in its holder, from the west", "Pick up the nozzle",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {-1, 0, 0};
             return t.Find("Nozzle");
         }},
        {"the nozzle in its holder, from the bay", "Pick up the nozzle",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {-0.4f, 0, -1};
             return t.Find("Nozzle");
         }},
        {"the holder, the nozzle in hand", "Put the nozzle back",
         [](ProbeTableTest& t, glm::vec3& from) {
             t.Find("Nozzle")->GetComponent<PickObjects>()->Interact();
             from = {-1, 0, 0};
             return t.Find("PumpHolder");
         }},
        {"the nozzle home from out of reach", "Pick up the nozzle",
         [](ProbeTableTest& t, glm::vec3& from) {
             GameObject* nozzle = t.Find("Nozzle");
             nozzle->GetComponent<PickObjects>()->Interact();
             t.runtime().Step(kStep);
             nozzle->GetComponent<Slerper>()->OnTriggerExit(
                 *t.Find("PumpRange")->GetComponent<BoxCollider>());
             t.runtime().RunGameSeconds(3.0, kStep);
             from = {-1, 0, 0};
             return nozzle;
         }},
        {"the piece of litter by the pumps", "Pick the Garbage",
         [](ProbeTableTest& t, glm::vec3& from) {
             from = {0, 0, -1};
             return &t.Find("PlacedLitter")->transform().parent()->gameObject();
         }},
        {"a dropped piece of litter", "Pick the Garbage",
         [](ProbeTableTest& t, glm::vec3& from) {
             GameObject* model = t.WaitFor("Litter 1", 15.0, [](GameObject&) { return true; });
             from = {0, 0, -1};
             return model ? &model->transform().parent()->gameObject() : nullptr;
         }},
        {"the station bin, the carried bin full", "Empty the Dustbin",
         [](ProbeTableTest& t, glm::vec3& from) {
             auto* bin = t.Find("StationBin")->GetComponent<PutGarbageinContainer>();
             bin->garbageBincollider->SetEnabled(true);
             from = {0, 0, -1};
             return t.Find("StationBin");
         }},
        {"a customer waiting at its counter", "Serve Customer",
         [](ProbeTableTest& t, glm::vec3& from) {
             GameObject* c = t.WaitFor("Customer 1", 90.0,
                                       [](GameObject& o) { return o.GetComponent<Customer>()->isReady; });
             if (c) from = -c->transform().forward() + c->transform().right();
             return c;
         }},
        {"a car at the bay", "Show Car inventory",
         [car, left](ProbeTableTest& t, glm::vec3& from) {
             GameObject* c = car(t);
             if (c) from = left(*c);
             return c;
         }},
        {"a car's fuel flap", "Open the fuel flap",
         [car, left](ProbeTableTest& t, glm::vec3& from) {
             GameObject* c = car(t);
             if (!c) return c;
             from = left(*c);
             return &c->transform().Find("FuelFlapHinge")->Find("FuelFlap")->gameObject();
         }},
        {"a car's filler, the flap open and the nozzle in hand", "Put the nozzle in the tank",
         [car, left](ProbeTableTest& t, glm::vec3& from) {
             GameObject* c = car(t);
             if (!c) return c;
             t.Find("Nozzle")->GetComponent<PickObjects>()->Interact();
             c->GetComponentInChildren<OpenTank>()->Interact();
             t.runtime().RunGameSeconds(1.0, kStep);
             from = left(*c);
             return &c->transform().Find("FuelFiller")->gameObject();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fresh();
        glm::vec3 from(0, 0, -1);
        GameObject* target = r.setUp(*this, from);
        ASSERT_NE(target, nullptr);
        for (float away : {1.0f, 1.5f, 2.0f}) {
            std::string hit;
            EXPECT_EQ(PromptFrom(*target, from, away, hit), std::string(r.caption))
                << "looking at " << target->name << " from " << away << " m, the ray meets " << hit;
        }
    }
}

}  // namespace
