#pragma once
// flow/: the game's flow around play itself: the first play's tutorial (here), and what leads into
// and out of the gameplay scene.
//
// The first play's guide. It shows the instruction banner, switches the objects of the current step
// (arrows, markers, trigger volumes; index = step number) and keeps the nozzle and the shop computer
// out of reach and the view from turning until the steps let them go. The steps themselves are scene
// data: trigger volumes and scene events call the public operations below, and two come from the
// forecourt's code (picking up the nozzle, opening a car's fuel flap). Once `setTutorialState` has
// run, the tutorial stays finished for good ("TutorialFinish" 1 in the preferences).
//
// `TutorialState` is not cached: every read asks the preferences, so the car spawner, the computer and
// the fuel flap (which ask it) agree with the store at all times, with or without a controller.
//
// Start must run after the player's PlayerInputs has started (it switches the look off at start-up):
// the scene builds this controller after the player. `Instance` is the controller of the loaded
// gameplay scene: the first one to come into being takes it, and since it is a weak reference the
// scene reloaded at a level-up takes it over from the destroyed one.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class PlayerInputs;
class BoxCollider;
class MeshCollider;

class TutorialManager : public Behaviour {
public:
    // The instruction banner and its text.
    Ref<GameObject> TutorialTextParent;
    Ref<Text> TutorialText;
    // The player's input switches: the tutorial owns the look switch.
    Ref<::PlayerInputs> PlayerInputs;
    static Ref<TutorialManager> Instance;
    // Part of the scene; nothing raises it.
    Event<> Finish;
    // One object per step, index = step number. Objects 7 and above are left alone by steps below 7.
    std::vector<Ref<GameObject>> TutorialObjects;
    // Part of the scene; nothing here uses it.
    Ref<GameObject> footSteps;
    // The tutorial's trigger volumes, hidden by setInterctableUI.
    std::vector<Ref<GameObject>> Triggers;
    // Screen buttons held back during the tutorial; setInterctableUI makes them usable.
    std::vector<Ref<Button>> AllIntrectable;
    // The pump's nozzle and the shop computer, and the colliders that make them reachable (taken from
    // them at start-up and switched off there).
    Ref<GameObject> FuelNozel;
    Ref<BoxCollider> FuelNozelCollider;
    Ref<GameObject> Computer;
    Ref<MeshCollider> computerCollider;

    static constexpr int kRunning = 0, kFinished = 1;

    // "TutorialFinish" from the preferences (missing: 0, running).
    static int TutorialState();
    // Writes "TutorialFinish" and flushes the preferences at once, so a crash later keeps it.
    static void TutorialState(int value);
    static bool Finished() { return TutorialState() == kFinished; }

    // The banner's text; ignored once the tutorial is finished.
    void SetTutorialText(const std::string& thisText);
    // Step `state` (nothing once finished): shows object `state`, hides objects 0 to 6 that are not it;
    // the walk stops at 7, so a step below 7 leaves objects 7 and above as they are, step 7 hides those
    // above it, and a step above 7 only hides 0 to 6.
    void EnableTutorial(int state);
    // Every button of AllIntrectable usable, every object of Triggers hidden.
    void setInterctableUI();
    void AllowCamRotation(bool state);
    // Finishes the tutorial (the argument is not read): the store says so, the banner goes, and the
    // nozzle, the computer, the look and the cars are let go. The buttons wait for setInterctableUI.
    void setTutorialState(int state);

    void Awake() override;
    void Start() override;

private:
    // Lets go what the tutorial held back: the nozzle's and the computer's colliders, the look, and the
    // car spawner's single car.
    void ExtraIntrectable();
};
