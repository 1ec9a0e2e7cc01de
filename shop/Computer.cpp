/*
 * Turns a permitted interaction into onActivated and silently drops others.
 */
#include "shop/Computer.h"

#include "flow/TutorialManager.h"

bool Computer::TutorialFinished() {
    return TutorialManager::TutorialState() == TutorialManager::kFinished;
}

void Computer::Interact() {
    // TutorialFinished is consulted only while canIntrect is false.
    if (canIntrect || TutorialFinished()) onActivated.Invoke();
}
