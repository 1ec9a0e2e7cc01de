/*
 * Each platform callback raises its one event; no state is kept between.
 */
#include "flow/TimeLineEvents.h"

void TimeLineEvents::OnEnable() {
    onShown.Invoke();
}

void TimeLineEvents::OnDisable() {
    onHidden.Invoke();
}
