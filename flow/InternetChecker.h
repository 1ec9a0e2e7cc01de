#pragma once
// The network watchdog. Made in the "Splash" scene and kept alive across every later load: each frame,
// in whichever scene is active, it shows its no-network panel (its first child) while the network
// cannot be reached, and in "Splash" it loads "MainMenu" two seconds of game time after it first sees
// the network (once per run: `load` is never cleared). A second watchdog (the splash loaded again)
// destroys its own object at start-up and loads nothing. `Quit` is bound to the panel's button.
#include <memory>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"

class InternetChecker : public Behaviour {
public:
    static Ref<InternetChecker> instance;

    bool load = false;
    std::shared_ptr<AsyncOperation> operation;

    static constexpr float kMenuDelay = 2.0f;

    // Bound to the no-network panel's button.
    void Quit();

    void Start() override;
    void Update() override;

private:
    Routine LoadScene(std::string sceneName);
};
