#pragma once
// Connects the head-up display to the wallet (cash, gold, shop level) and is the one place the rest of
// the game finds the display's groups and panels. Subscribed by the hub's start-up; unsubscribes when
// hidden. Main thread only.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"

class GameManager;

// Who holds the display hidden: the controls and the gameplay display come back only when no holder
// remains, so a level-up's camera show that starts mid-trade is not cut short by the trade's end.
enum class UiHold : unsigned { Trade = 1u << 0, UnlockShow = 1u << 1, PumpPanel = 1u << 2 };

class UIBinding : public Behaviour {
public:
    Ref<Text> cashText;
    Ref<Text> goldText;
    Ref<Text> levelText;  // the shop level, not the experience level
    Ref<Text> targetText;
    Ref<GameManager> manager;
    Ref<GameObject> controls;
    Ref<GameObject> gameplay;
    Ref<GameObject> levelUnlockedScreen;
    Ref<GameObject> pausedScreen;
    Ref<GameObject> controlButtons;
    std::vector<Ref<GameObject>> otherButtons;
    Ref<GameObject> storeUI;
    Ref<GameObject> settings;
    Ref<GameObject> hungerPanel;
    // One short line about the device ("Could not save: the disk is full"), shown for
    // kNoticeSeconds at the bottom of the gameplay display; made by Initialize when the scene has none.
    Ref<Text> noticeText;
    static constexpr float kNoticeSeconds = 5.0f;

    void Initialize();
    // The cash total in the "C0" format; below zero (fuel bought on credit) it turns red, the text
    // itself unchanged.
    void SetCash(int cash);
    void SetGold(int gold);
    void SetLevel(int level);
    // Shows (true) or hides (false) the on-screen controls and the gameplay display together.
    void HideUI(bool state);
    // The UI lock: Hold hides the controls and the display for `who`; Release shows them again once
    // nobody holds them.
    void Hold(UiHold who);
    void Release(UiHold who);
    bool held() const { return holders_ != 0; }
    bool heldBy(UiHold who) const { return (holders_ & static_cast<unsigned>(who)) != 0; }
    void OtherButtons(bool state);
    // The control buttons and the other buttons together, as full-screen screens (market, inventory)
    // hide them while open and show them again when closed.
    void ScreenButtons(bool state);

    void OnDisable() override;
    // Shows the next line the storage layer posted (Notice), one at a time.
    void Update() override;

    static constexpr Color kOwingColour = Color::Rgb(232, 72, 60);

private:
    bool subscribed_ = false;
    bool cashColourKept_ = false;
    Color cashColour_;  // the label's own colour, for a total that is not below zero
    unsigned holders_ = 0;
    float noticeLeft_ = 0.0f;
};
