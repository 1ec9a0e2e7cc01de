/*
 * Keeps the pump panel's look in step with the pump, reading its chosen key and dispensing state
 * in LateUpdate. OnEnable takes a hold on the display, and OnDisable gives it back and shuts the
 * pump down.
 */
#include "forecourt/PumpPanel.h"

#include "core/GameTables.h"
#include "core/UIBinding.h"
#include "forecourt/FuelTypes.h"

void PumpPanel::OnEnable() {
    if (UIBinding* d = display.get()) d->Hold(UiHold::PumpPanel);
}

void PumpPanel::LateUpdate() {
    const FuelTypes* p = pump.get();
    if (!p) return;
    for (std::size_t i = 0; i < fuelButtons.size(); ++i)
        if (Image* img = fuelButtons[i].get()) {
            // Buttons, colours and kFuelKinds share one index, so their orders must match.
            const bool chosen = p->chosenKey() == kFuelKinds[i].key;
            Color c = fuelColours[i];
            // With a choice made, the others dim to 45%: a channel of 0.8 becomes 0.36.
            if (!p->chosenKey().empty() && !chosen) c = Color{c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a};
            img->color = c;
        }
    if (Text* t = fillCaption.get())
        t->text =
            p->dispensing() ? "Filling..." : (p->chosenKey().empty() ? "Choose a fuel" : "Hold to Fill");
}

void PumpPanel::OnDisable() {
    // Releases only the panel's own hold.
    if (UIBinding* d = display.get(); d && d->heldBy(UiHold::PumpPanel)) d->Release(UiHold::PumpPanel);
    if (FuelTypes* p = pump.get()) {
        p->DisableSpeed();
        p->PanelClosed();
        p->EnableNozzleCollider();
    }
}
