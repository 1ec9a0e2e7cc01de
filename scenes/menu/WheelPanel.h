#pragma once
// The main menu's reward wheel: a hidden dialog "WheelPanel" (a dimmed backdrop over the screen) with
// the wheel "Wheel" (its WheelOfFortune eases in and out over each spin), its segments as alternating
// coloured pie pieces numbered 1 up clockwise from the top, a fixed pointer over its top, a "Spin"
// button "SpinButton" and a close button "WheelCloseButton" that hides the panel. Number k stands
// where the pointer points when the wheel stops at anglePerItem x (k - 1), so the number shown under
// the pointer is the one the wheel reports. The spin grants nothing.
//
// Built under `canvas`; returns the panel, for the menu's button that shows it.
class GameObject;
class UiBuilder;

GameObject& BuildWheelPanel(UiBuilder& ui, GameObject& canvas);
