/*
 * Turns up to four child wheels by an angle scaled to the frame's time: a 0.01 s frame gives 216
 * degrees.
 */
#include "forecourt/CarTyresRotate.h"

#include "platform/Time.h"
#include "platform/Transform.h"

void CarTyresRotate::Start() {
    Ref<GameObject>* tyres[] = {&tyre1, &tyre2, &tyre3, &tyre4};
    // A missing child leaves its reference empty, and Update skips it.
    for (int i = 0; i < 4; ++i)
        if (Transform* child = transform().GetChild(i)) *tyres[i] = child->gameObject();
}

void CarTyresRotate::Update() {
    const float angle = kDegreesPerSecond * Time::deltaTime();
    for (Ref<GameObject>* tyre : {&tyre1, &tyre2, &tyre3, &tyre4})
        if (GameObject* t = tyre->get()) t->transform().Rotate({angle, 0.0f, 0.0f}, Transform::Space::Self);
}
