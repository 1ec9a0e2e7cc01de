#pragma once
#include <filesystem>

class Scene;
// Builds "Gameplay": the station, its hub and the head-up display.
void BuildGameplayScene(Scene& scene);
// The same with the goods of another catalogue file (tests try a catalogue of their own).
void BuildGameplayScene(Scene& scene, const std::filesystem::path& catalogue);
