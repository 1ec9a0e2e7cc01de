#pragma once
// The size of the game's view in pixels, as behaviours and cameras read it. The front end sets it
// whenever the window's drawable size changes; headless runs see a 1920 × 1080 screen.
class Screen {
public:
    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    // Non-positive sizes are taken as 1.
    static void SetSize(int width, int height);
};
