#include "shop/Computer.h"

#include "platform/Prefs.h"

bool Computer::TutorialFinished() {
    return Prefs::GetInt("TutorialFinish", 0) == 1;
}

void Computer::Interact() {
    if (canIntrect || TutorialFinished()) onActivated.Invoke();
}
