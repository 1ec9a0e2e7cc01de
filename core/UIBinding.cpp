/*
 * Carries wallet changes to the display's labels, shows device notices and decides when the
 * display may come back. Initialize takes the hub from GameManager::instance and subscribes the
 * three setters, and OnDisable removes the same three. Hiding goes through one set of holder bits
 * that Hold, Release and HideUI share.
 */
#include "core/UIBinding.h"

#include <string>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "platform/Format.h"
#include "platform/Notice.h"
#include "platform/Runtime.h"
#include "platform/Time.h"

void UIBinding::Initialize() {
    manager = GameManager::instance;
    SaveManager& wallet = *manager->saveManager;
    wallet.cashUpdater.Add(this, &UIBinding::SetCash);
    wallet.levelUpdater.Add(this, &UIBinding::SetLevel);
    wallet.goldUpdater.Add(this, &UIBinding::SetGold);
    subscribed_ = true;
    // A label already assigned is kept. With neither a label nor a gameplay group nothing is made,
    // and Update then returns at once.
    if (!noticeText && gameplay) {
        GameObject& o = CreateGameObject("DeviceNotice", &gameplay->transform());
        UIRect& r = o.AddComponent<UIRect>();
        r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.0f};
        r.anchoredPosition = {0.0f, 150.0f};
        r.sizeDelta = {900.0f, 56.0f};
        Text& t = o.AddComponent<Text>();
        t.fontSize = 30.0f;
        t.color = Color::Rgb(255, 214, 90);
        noticeText = t;
        o.SetActive(false);
    }
}

void UIBinding::Update() {
    Text* label = noticeText.get();
    if (!label) return;
    if (noticeLeft_ > 0.0f) {
        // Unscaled time, so a notice still runs out while game time is slowed or stopped. On the
        // frame it expires, control falls through and can show the next line immediately.
        noticeLeft_ -= Time::unscaledDeltaTime();
        if (noticeLeft_ > 0.0f) return;
        label->gameObject().SetActive(false);
    }
    if (std::optional<std::string> line = Notice::Take()) {
        label->text = std::move(*line);
        label->gameObject().SetActive(true);
        noticeLeft_ = kNoticeSeconds;
    }
}

void UIBinding::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    // The hub or its wallet may already be gone, and then there is nothing left to unsubscribe
    // from.
    if (!manager || !manager->saveManager) return;
    SaveManager& wallet = *manager->saveManager;
    wallet.cashUpdater.Remove(this, &UIBinding::SetCash);
    wallet.levelUpdater.Remove(this, &UIBinding::SetLevel);
    wallet.goldUpdater.Remove(this, &UIBinding::SetGold);
}

void UIBinding::SetCash(int cash) {
    Text& label = *cashText;
    // The label's own colour must be read before the first write below. With a first total of -5,
    // reading it later would keep the red for positive totals too.
    if (!cashColourKept_) {
        cashColour_ = label.color;
        cashColourKept_ = true;
    }
    label.text = Format::Currency0(cash);
    label.color = cash < 0 ? kOwingColour : cashColour_;
}

void UIBinding::SetGold(int gold) {
    goldText->text = std::to_string(gold);
}

void UIBinding::SetLevel(int level) {
    levelText->text = std::to_string(level);
}

void UIBinding::HideUI(bool state) {
    // While a trade, a camera show or the pump panel holds the display, nothing else brings it back.
    if (state && held()) return;
    controls->SetActive(state);
    gameplay->SetActive(state);
}

void UIBinding::Hold(UiHold who) {
    holders_ |= static_cast<unsigned>(who);
    HideUI(false);
}

void UIBinding::Release(UiHold who) {
    // With Trade (1) and UnlockShow (2) both holding, the bits are 3; releasing Trade leaves 2 and
    // the display stays hidden. Holds are not counted: one Release undoes any number of Holds by
    // the same holder.
    holders_ &= ~static_cast<unsigned>(who);
    if (!held()) HideUI(true);
}

void UIBinding::OtherButtons(bool state) {
    for (auto& b : otherButtons)
        if (b) b->SetActive(state);
}

void UIBinding::ScreenButtons(bool state) {
    if (controlButtons) controlButtons->SetActive(state);
    OtherButtons(state);
}
