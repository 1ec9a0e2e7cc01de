/*
 * Each frame turns the customer's remaining patience into one fraction, which sets the ring's
 * fill, colour and blink and the warning text. Without a customer or ring nothing is updated.
 */
#include "shop/PatienceCue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Color.h"
#include "platform/Time.h"
#include "shop/Customer.h"

float PatienceCue::Fraction(float left, float start) {
    // Written as a negation so that a NaN start gives 0 too, as zero and negative ones do.
    if (!(start > 0.0f)) return 0.0f;
    return std::clamp(left / start, 0.0f, 1.0f);
}

void PatienceCue::Update() {
    const Customer* c = customer.get();
    Image* r = ring.get();
    if (!c || !r) return;
    const float f = Fraction(c->waitCounter, c->startingPatience());
    r->SetFillAmount(f);
    // Green to amber to red as it drains; the shape and the blink carry the same news.
    r->color = f > 0.5f ? Color::Rgb(96, 200, 120)
                        : (f > warnBelow ? Color::Rgb(242, 167, 38) : Color::Rgb(226, 70, 56));
    const bool warn = f <= warnBelow;
    blink_ = warn ? std::fmod(blink_ + Time::deltaTime(), blinkPeriod) : 0.0f;
    // With a period of 0.5 s the ring is lit for 0.25 s, then dimmed for 0.25 s.
    const bool lit = !warn || blink_ < blinkPeriod * 0.5f;
    r->color.a = lit ? 1.0f : 0.35f;
    if (Text* w = warning.get()) {
        if (!warn)
            w->text.clear();
        else if (w->text != "!")
            w->text = std::string(1, '!');
    }
}
