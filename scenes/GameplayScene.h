#pragma once
#include <filesystem>

class Scene;
// Builds "Gameplay": the station, its hub and the head-up display.
void BuildGameplayScene(Scene& scene);
// The opening fly-over's cut-scene shipped with the game.
std::filesystem::path DefaultFlyOverFile();
// The same with the goods of another catalogue file and another fly-over (tests try files of their own).
void BuildGameplayScene(Scene& scene, const std::filesystem::path& catalogue,
                        const std::filesystem::path& flyOver = DefaultFlyOverFile());
