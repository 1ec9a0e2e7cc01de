#pragma once
// Runs the one trade that can be under way: the player has chosen to serve a waiting customer. It
// takes the controls away (the display's UI lock, held as "trade"), blends the view to the trade shot
// aimed at the customer (a virtual camera in front of it over the counter), opens the trade window
// `focusDuration` + 0.15 s later, passes the player's decision to the customer, and afterwards closes
// the window, lingers 2 s on the customer's reaction and gives the view and the controls back.
//
// A trade starts only when the manager is idle and no camera show holds the display; a customer that
// vanishes mid-trade (the shop closed, its removal came due) rolls the trade back at once, so the
// controls never stay hidden. All waits are game time.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/camera/VirtualCamera.h"

class Customer;
class TraderUI;

class TradeManager : public Behaviour {
public:
    Ref<TraderUI> ui;
    Ref<GameObject> focusCamera;
    Ref<VirtualCamera> vCamera;
    float focusDuration = 2.0f;
    Ref<Customer> currentCustomer;

    enum class State { Idle, Focusing, Deciding, RollingBack };

    void Initialize();
    // Starts serving `customer`; false (and nothing changes) when a trade or a show is under way.
    bool Trade(Customer& customer);
    void Accept();
    void Reject();
    void Negotiate();
    void NegotiateCurrentCustomer();
    // Calls the trade off before any outcome (the window's close button, Escape): the view and the
    // controls come back at once and the customer waits at its counter again. Nothing once the player
    // has decided.
    void RollBack();

    State state() const { return state_; }
    bool idle() const { return state_ == State::Idle; }
    // The view is on its way to the customer or the window is open: nothing else may take the screen.
    bool focusingOrOpen() const { return state_ == State::Focusing || state_ == State::Deciding; }

    void Update() override;

private:
    Routine CRTrade(Ref<Customer> customer);
    Routine CRRollback();
    void StartRollback();
    void EndNow();
    void EndShot();
    void Release();

    State state_ = State::Idle;
    RoutineId tradeRoutine_ = 0;
    RoutineId rollbackRoutine_ = 0;
};
