#pragma once
// The main menu: menu music, the buttons that open the maker's web pages, and Play, which shows the
// loading screen, asks for an interstitial advert and loads "Gameplay" behind the loading bar (the
// slider on the loading screen's second child). A second tap on Play while its load runs does nothing.
#include <memory>
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"

class MainMenu : public Behaviour {
public:
    Ref<GameObject> LoadingScreen;
    std::string privacyPolicy;
    std::string MoreGames;
    std::string RateUs;

    static constexpr float kAdvertWait = 0.3f;
    // The load's progress stops at 0.9 until the new scene takes over: the bar is full there.
    static constexpr float kFullAt = 0.9f;

    // Bound to the Play button.
    void playLevel();
    void Loading();
    // Asks for an interstitial advert; a failure is only logged ("Ads Error").
    void showAds();
    void Privacy_Policy();
    void More_Games();
    void Rate_Us();

    void Start() override;

private:
    Routine LoadAsync();
    void SetBar(float value);
    bool loading_ = false;
};
