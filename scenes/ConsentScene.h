#pragma once
class Scene;

// The first scene: the consent question of a first launch (straight on to "Splash" afterwards).
void BuildConsentScene(Scene& scene);
