// The main menu: for now the title and the play button that starts the gameplay scene.
#include "scenes/MainMenuScene.h"

#include "platform/SceneManager.h"
#include "scenes/UiBuilder.h"

void BuildMainMenuScene(Scene& scene) {
    UiBuilder ui(scene);
    GameObject& canvas = ui.Canvas("MenuCanvas");
    canvas.AddComponent<Image>().color = Color::Rgb(34, 52, 76);
    ui.Label("TitleText", canvas, Place{{0.5f, 0.7f}, {0, 0}, {1200, 200}}, "Roadstop", 140.0f,
             palette::kGold);
    Button& play = ui.MakeButton("PlayButton", canvas, Place{{0.5f, 0.4f}, {0, 0}, {480, 130}}, "Play", {});
    play.onClick.AddListener([] { SceneManager::LoadScene("Gameplay"); });
}
