/*
 * Both calls throw MissingReference at once, so neither returns to its caller.
 */
#include "ads/AddsCalling.h"

#include "platform/Object.h"

void AddsCalling::showAds() {
    throw MissingReference("no advert manager is loaded");
}

void AddsCalling::ShowReward() {
    throw MissingReference("no advert manager is loaded");
}
