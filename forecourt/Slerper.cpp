#include "forecourt/Slerper.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "forecourt/PickObjects.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"

glm::vec3 Slerper::SlerpPositions(const glm::vec3& a, const glm::vec3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    const glm::vec3 straight = a + (b - a) * t;
    if (la < 1e-6f || lb < 1e-6f) return straight;
    const glm::vec3 ua = a / la, ub = b / lb;
    const float cosAngle = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    // Here sin(angle) is close to 0 and the divisions below would blow up. The limit is about 0.26
    // degrees.
    if (cosAngle > 0.99999f || cosAngle < -0.99999f) return straight;
    const float angle = std::acos(cosAngle);
    const float s = std::sin(angle);
    const glm::vec3 dir = ua * (std::sin((1.0f - t) * angle) / s) + ub * (std::sin(t * angle) / s);
    return dir * (la + (lb - la) * t);
}

void Slerper::Start() {
    if (GameManager* hub = GameManager::instance.get()) pickObjects = hub->pickObjects;
    if (!pickObjects) pickObjects = GetComponent<PickObjects>();
}

void Slerper::setTransform(Transform& pos) {
    endPos = pos;
    enableScript = true;
}

void Slerper::Stop() {
    enableScript = false;
    fracComplete = 0.0f;
}

void Slerper::Update() {
    if (enableScript) Slerping();
}

void Slerper::Slerping() {
    Transform* target = endPos.get();
    if (!target) {
        Stop();
        return;
    }
    const float dt = Time::deltaTime();
    // With speed and dt not negative the sum is at least 3, so the blend is 1.
    const float blend = std::min(1.0f, dt * speed + 3.0f);
    transform().SetRotation(glm::slerp(transform().rotation(), target->rotation(), blend));
    // The fraction is used before it grows: at speed 1.5 and dt 0.125 the shares are 0, 0.25, 0.5
    // and 0.75, which leaves about 9 percent of the way.
    transform().SetPosition(SlerpPositions(transform().position(), target->position(), fracComplete));
    fracComplete += (speed + 0.5f) * dt;
    if (fracComplete >= 1.0f) {
        enableScript = false;
        // A travel to any other target keeps that target's rotation.
        if (target == pump.get())
            if (Transform* r = referenceRot.get()) transform().SetRotation(r->rotation());
        fracComplete = 0.0f;
    }
}

void Slerper::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("range")) return;
    PickObjects* p = pickObjects.get();
    // Only a nozzle carried off in the hand goes home: switching its collider off as it enters a filler
    // also ends its contacts, and must leave it where it is going.
    if (!p || !p->inHand()) return;
    if (auto* c = GetComponent<BoxCollider>(); c && !c->isActiveAndEnabled()) return;
    p->Drop();
    if (Transform* home = pump.get()) setTransform(*home);
    // Home again, as after a put-back: nothing is left to put back, and the holder's collider round
    // the nozzle would take the probe's ray from it.
    if (GameManager* hub = GameManager::instance.get())
        if (BoxCollider* holder = hub->nozzlePlacementCollider.get()) holder->SetEnabled(false);
}
