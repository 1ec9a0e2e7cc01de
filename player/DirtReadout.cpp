#include "player/DirtReadout.h"

#include <algorithm>
#include <cmath>

std::string DirtReadout::Caption(float left) {
    if (!(left > 0.0f)) return "Clean!";
    // The small allowance keeps a float a hair over a whole percent (0.5000001) from reading one more;
    // the floor of 1 keeps a last speck from reading as none.
    const int percent = std::max(1, static_cast<int>(std::ceil(left * 100.0f - 1e-4f)));
    return "Dirt " + std::to_string(std::min(percent, 100)) + "%";
}

void DirtReadout::LateUpdate() {
    if (!panel || !text) return;
    const std::string shown = Caption(panel->GetDirtAmount());
    if (text->text != shown) text->text = shown;
}
