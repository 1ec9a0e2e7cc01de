#pragma once
class Scene;
// Builds "Gameplay": the station, its hub and the head-up display.
void BuildGameplayScene(Scene& scene);
