#pragma once
// The consent question of the first scene. A player who has answered before ("UserConsent" 1) goes on
// to "Splash" at once; otherwise the panel shows, and its buttons appear when the panel has faded in
// (InitConsent, bound to the panel's shown event). The answer goes to the three mediated advert
// networks, in order, and only the fact that it was given is stored (flushed at once, so a crash does
// not bring the question back). The answer is final: a second tap before the splash loads is ignored.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class UserConsent : public Behaviour {
public:
    std::vector<Ref<GameObject>> ButtonToShow;
    Ref<GameObject> consent;

    // Bound to the consent panel's shown event.
    void InitConsent();
    // Bound to the privacy-policy button, which passes the address.
    void PrivacyPolicy(const std::string& policy);
    // Bound to the answer buttons: true for consent, false for refusal.
    void ContinueGame(bool state);

    void Start() override;

private:
    bool answered_ = false;
};
