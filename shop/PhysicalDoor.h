#pragma once
// The shop's two door leaves. Open swings both to their open poses over `speed` seconds of game time
// (with the door sound) and shows `open` once the swing has had time to finish; Close swings them shut
// and hides `open` at once. A swing started while another runs takes the leaves over from where they
// are. The shop door (ShopDoor) calls both.
//
// The leaves must not wall off the doorway for the customers: the scene hangs each leaf on a kinematic
// body, which the navigation bake leaves out, whichever way the door stands.
#include <glm/glm.hpp>

#include "platform/GameObject.h"
#include "platform/Ref.h"

class PhysicalDoor : public Behaviour {
public:
    Ref<Transform> leftDoor;
    Ref<Transform> rightDoor;
    Ref<GameObject> open;   // shown only while the doors stand fully open
    Ref<GameObject> close;  // part of the scene; no operation uses it
    float speed = 2.0f;     // seconds of a swing, and of the wait after it

    // Leaf poses, local Euler angles in degrees.
    static constexpr glm::vec3 kLeftOpen{-90.0f, 0.0f, 40.0f};
    static constexpr glm::vec3 kLeftClosed{-90.0f, 0.0f, -90.0f};
    static constexpr glm::vec3 kRightOpen{90.0f, 0.0f, 45.0f};
    static constexpr glm::vec3 kRightClosed{90.0f, 0.0f, -90.0f};

    void Open();
    void Close();

private:
    Routine Swing(glm::vec3 left, glm::vec3 right);
    Routine ShowOpenAfterSwing(bool shown);
    void StartSwing(glm::vec3 left, glm::vec3 right, bool openAfter);

    RoutineId swing_ = 0;
    RoutineId settle_ = 0;
};
