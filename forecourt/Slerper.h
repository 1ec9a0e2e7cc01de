#pragma once
// The nozzle's travel: each frame it takes the target's rotation and moves a growing share of the
// remaining way along a spherical blend of the two positions (as seen from the world origin), so a
// travel lasts 1 / (speed + 0.5) seconds of game time and ends just short of the target. Carried out
// of the pump's "range" volume, the nozzle drops and flies home to `pump`, taking `referenceRot`'s
// rotation on arrival; the holder's collider goes off as it does after a put-back.
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class PickObjects;

class Slerper : public Behaviour {
public:
    float speed = 0.0f;
    Ref<Transform> pump;
    Ref<Transform> referenceRot;

    void setTransform(Transform& pos);
    void Slerping();
    // Ends a travel in progress where the nozzle is.
    void Stop();
    bool travelling() const { return enableScript; }
    Transform* target() const { return endPos.get(); }

    // The spherical blend of two position vectors: the direction turns along the great arc, the
    // length is blended linearly. Falls back to a straight blend where the arc is undefined (a zero
    // vector, or two opposite directions), so it never yields NaN.
    static glm::vec3 SlerpPositions(const glm::vec3& a, const glm::vec3& b, float t);

    void Start() override;
    void Update() override;
    void OnTriggerExit(Collider& other) override;

private:
    Ref<Transform> endPos;
    float fracComplete = 0.0f;
    bool enableScript = false;
    Ref<PickObjects> pickObjects;
};
