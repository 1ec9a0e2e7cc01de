#pragma once
// The advert object: one canvas that survives scene loads, carrying the advert manager (AdMobManager),
// the reward dispatcher (AddsMain) and the more-apps lists, with the status label and "Big", the
// in-house advert, under it. Made by "Splash" (never by the consent scene: nothing is requested before
// the answer) and by "MainMenu" and "Gameplay", so a --scene run past "Splash" has it too; a later copy
// destroys itself before it starts. The manager's settings are the shipped ones, overridden by the
// --ads setting of the advert provider (SimAdConfig) before the manager is made.
//
// "Big": child 0 the more-apps strip (hidden; its feature is not in the game), child 1 the in-house
// panel (hidden), whose child 0 is the frame and that frame's child 0 the content with its close
// button: the entry points show child 1 and the content, and the close button hides both.
class GameObject;
class UiBuilder;

GameObject& BuildAdvertObject(UiBuilder& ui);

// Binds `button` to a "Watch again" press (AddsMain::AnyAdReward) and shows it only once a reward was
// chosen ("RewardState" 1 or 2).
void BindWatchAgain(GameObject& button);
