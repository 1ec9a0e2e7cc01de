/*
 * Holds the view size in pixels, kept at 1 or more so aspect() never divides by zero.
 */
#include "platform/render/Screen.h"

#include <algorithm>

namespace {
int w = 1920;
int h = 1080;
}  // namespace

int Screen::width() {
    return w;
}
int Screen::height() {
    return h;
}
void Screen::SetSize(int width, int height) {
    w = std::max(1, width);
    h = std::max(1, height);
}
