/*
 * Gates onActivated behind the scene's flag or the saved tutorial flag; otherwise Interact does
 * nothing.
 */
#include "shop/Computer.h"

#include "core/PrefKeys.h"
#include "platform/Prefs.h"

bool Computer::TutorialFinished() {
    return Prefs::GetInt(PrefKey::kTutorialFinish, 0) == 1;
}

void Computer::Interact() {
    if (canIntrect || TutorialFinished()) onActivated.Invoke();
}
