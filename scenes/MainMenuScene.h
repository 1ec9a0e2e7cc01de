#pragma once
class Scene;
// Builds "MainMenu".
void BuildMainMenuScene(Scene& scene);
