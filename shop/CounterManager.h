#pragma once
// The short show that presents a newly unlocked counter after a level-up, then reloads the gameplay
// scene at the new level. The hub's Reload starts it on the newest counter. Its timetable, in game
// time from the start of the show:
//
//   0     controls and display hidden, the first-person shot hidden, the far shot shown
//   0.1   sound 15, the counter's effect shown, the near shot
//   2.1   the far shot;  4.1 the near shot;  6.1 the far shot
//   8.1   both shots hidden, controls and the first-person shot back, the effect hidden, and the
//         active scene loaded again (synchronously, at the end of that frame)
//
// Each step comes on the first frame at or after its time, counted from the start, so the frames'
// rounding never piles up: the reload falls within one frame of 8.1 s. Among live shots the one shown
// last wins, so the show's shots take over from a trade shot that is still lingering on a customer.
//
// The display's lock is held as UnlockShow from the call on, so no trade starts and no trade's end
// brings the controls back mid-show. A level-up that comes while the view is on its way to a customer
// or the trade window is open waits for the player's decision before the show begins.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/camera/VirtualCamera.h"

class CounterManager : public Behaviour {
public:
    Ref<VirtualCamera> vCameraNear;
    Ref<VirtualCamera> vCameraFar;
    Ref<Transform> target;
    Ref<Transform> poppingTarget;
    Ref<GameObject> particle;

    void AnimateOnCounter(int index);

    // From the call until the reload.
    bool showing() const { return show_ != 0; }

    static constexpr double kSteps[] = {0.0, 0.1, 2.1, 4.1, 6.1, 8.1};

private:
    Routine CRUnlockShow();

    RoutineId show_ = 0;
};
