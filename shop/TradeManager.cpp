/*
 * Runs one trade at a time as a state machine: Idle, Focusing while the camera moves in, Deciding
 * while the window takes the player's choice, RollingBack, then Idle again. Trade takes the
 * display hold and starts the first wait; Accept and Reject end in a timed rollback, while
 * RollBack and a vanished customer end the trade at once. Both endings pass through EndShot and
 * Release, which give back the camera, the customer and the hold.
 */
#include "shop/TradeManager.h"

#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "core/SaveManager.h"
#include "core/UIBinding.h"
#include "platform/Prefs.h"
#include "shop/Customer.h"
#include "shop/TraderUI.h"

namespace {
UIBinding* Display() {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->uiBinding.get() : nullptr;
}
}  // namespace

void TradeManager::Initialize() {
    if (TraderUI* window = ui.get()) window->Hide();
    if (GameObject* cam = focusCamera.get()) {
        if (!vCamera) vCamera = cam->GetComponent<VirtualCamera>();
        cam->SetActive(false);
    }
}

bool TradeManager::Trade(Customer& customer) {
    if (state_ != State::Idle) return false;
    UIBinding* display = Display();
    // Refused while the unlock show holds the display; nothing has been changed yet, so the caller
    // can simply try again.
    if (display && display->heldBy(UiHold::UnlockShow)) return false;
    currentCustomer = customer;
    if (display) display->Hold(UiHold::Trade);
    if (VirtualCamera* cam = vCamera.get()) {
        // A customer without its own look-at point is filmed at its transform.
        cam->lookAt = customer.lookAt ? customer.lookAt : Ref<Transform>(&customer.transform());
        cam->follow = customer.transform();
    }
    if (GameObject* cam = focusCamera.get()) cam->SetActive(true);
    state_ = State::Focusing;
    tradeRoutine_ = StartCoroutine(CRTrade(Ref<Customer>(&customer)));
    return true;
}

Routine TradeManager::CRTrade(Ref<Customer> customer) {
    co_await WaitSeconds{focusDuration + 0.15f};
    // Cleared before anything else, so that StartRollback below does not try to stop the very
    // routine it is called from.
    tradeRoutine_ = 0;
    Customer* c = customer.get();
    Product* product = c ? c->productToTrade.get() : nullptr;
    // The customer or its product may have gone during the wait; the shot is then rolled back
    // without opening the window.
    if (!c || !product) {
        StartRollback();
        co_return;
    }
    state_ = State::Deciding;
    if (TraderUI* window = ui.get()) window->Setup(*c, *product);
}

void TradeManager::Accept() {
    if (state_ != State::Deciding) return;
    if (Customer* c = currentCustomer.get()) c->Accept();
    StartRollback();
}

void TradeManager::Reject() {
    if (state_ != State::Deciding) return;
    if (Customer* c = currentCustomer.get()) c->Reject();
    StartRollback();
}

void TradeManager::Negotiate() {
    // The state stays Deciding afterwards, so the player can still accept or reject the new offer.
    if (state_ != State::Deciding) return;
    // Not enough gold is silent: the window keeps its figures and buttons.
    if (Prefs::GetInt(PrefKey::kGold, 0) < 2) return;
    GameManager* hub = GameManager::instance.get();
    if (SaveManager* wallet = hub ? hub->saveManager.get() : nullptr) wallet->AddGold(-2);
    if (Customer* c = currentCustomer.get()) c->Negotiate();
    // After the refill, which would show them again: one negotiation per trade.
    if (TraderUI* window = ui.get()) {
        if (GameObject* b = window->negoSellingButton.get()) b->SetActive(false);
        if (GameObject* b = window->negotiateButton.get()) b->SetActive(false);
    }
}

void TradeManager::NegotiateCurrentCustomer() {
    Customer* c = currentCustomer.get();
    Product* product = c ? c->productToTrade.get() : nullptr;
    if (TraderUI* window = ui.get(); window && c && product) window->Setup(*c, *product);
}

void TradeManager::RollBack() {
    if (!focusingOrOpen()) return;
    // Copied first, because EndNow clears currentCustomer and the customer must still be told to
    // resume waiting.
    Ref<Customer> customer = currentCustomer;
    // A window still due to open never does.
    EndNow();
    if (Customer* c = customer.get()) c->ResumeWaiting();
}

void TradeManager::StartRollback() {
    if (tradeRoutine_) StopCoroutine(tradeRoutine_);
    tradeRoutine_ = 0;
    // Leaving Deciding here makes further Accept, Reject and Negotiate calls return early during
    // the rollback.
    state_ = State::RollingBack;
    rollbackRoutine_ = StartCoroutine(CRRollback());
}

Routine TradeManager::CRRollback() {
    if (TraderUI* window = ui.get()) window->CloseTradingWindow();
    // The window closes first; the camera shot and the display hold last two more seconds of game
    // time.
    co_await WaitSeconds{2.0f};
    rollbackRoutine_ = 0;
    EndShot();
    Release();
}

void TradeManager::Update() {
    // The customer went away mid-trade: close everything now rather than film an empty counter.
    if (state_ == State::Idle || currentCustomer) return;
    EndNow();
}

void TradeManager::EndNow() {
    // Both waits are stopped before the release, since a leftover rollback would otherwise end a
    // later trade's shot and hold.
    if (tradeRoutine_) StopCoroutine(tradeRoutine_);
    if (rollbackRoutine_) StopCoroutine(rollbackRoutine_);
    tradeRoutine_ = rollbackRoutine_ = 0;
    if (TraderUI* window = ui.get()) window->CloseTradingWindow();
    EndShot();
    Release();
}

void TradeManager::EndShot() {
    if (VirtualCamera* cam = vCamera.get()) {
        cam->lookAt.reset();
        cam->follow.reset();
    }
    if (GameObject* cam = focusCamera.get()) cam->SetActive(false);
}

void TradeManager::Release() {
    state_ = State::Idle;
    currentCustomer.reset();
    if (UIBinding* display = Display()) display->Release(UiHold::Trade);
}
