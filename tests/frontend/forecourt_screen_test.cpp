// The pump as a newcomer sees it in a real (offscreen) window: a car standing at the bay with its
// wish over the roof, seen from beside its filler, and the pump panel open over it at a landscape and
// a narrow portrait size. The panel keeps on the screen, leaves the filler with the nozzle in view, and
// its buttons do not lie over one another. The pictures are kept in ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "core/GameManager.h"
#include "forecourt/CarCustomer.h"
#include "forecourt/CarSpawningSystem.h"
#include "forecourt/FuelTypes.h"
#include "forecourt/OpenTank.h"
#include "forecourt/ParkSPace.h"
#include "forecourt/PickObjects.h"
#include "forecourt/Tank.h"
#include "frontend/GameWindow.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiLayout.h"
#include "player/FirstPersonController.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

class ForecourtScreenTest : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        size = GetParam();
        WindowSettings settings;
        settings.width = size.x;
        settings.height = size.y;
        ASSERT_TRUE(game.Open("forecourt", settings, RegisterGameScenes, false));
        for (auto [key, value] : {std::pair{"FIRST_TIME", 1}, {"TutorialFinish", 1}, {"diesel", 100}})
            Prefs::SetInt(key, value);
        window.Attach(*runtime);
        runtime->LoadSceneNow("Gameplay");
        Frames(2);
    }
    void TearDown() override { game.Close(); }
    void Frames(int n, const std::string& shot = {}) { ASSERT_TRUE(game.Frames(n, shot)); }
    std::string Shot(const char* what) const { return fmt::format("{}-{}x{}.png", what, size.x, size.y); }
    GameObject& Object(const char* name) {
        GameObject* o = runtime->activeScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    UIRectArea Rect(const char* name) {
        return ui_layout::ElementWindowRect(*Object(name).GetComponent<UIRect>(),
                                            glm::vec2(window.drawableSize()));
    }
    static bool Overlap(const UIRectArea& a, const UIRectArea& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    // Where a world point lies in the window, in pixels from the top-left.
    glm::vec2 OnScreen(const glm::vec3& p) {
        const glm::vec3 v = Camera::WorldToViewport(
            Camera::main()->pose(), static_cast<float>(size.x) / static_cast<float>(size.y), p);
        EXPECT_GT(v.z, 0.0f) << "in front of the camera";
        return {v.x * static_cast<float>(size.x), (1.0f - v.y) * static_cast<float>(size.y)};
    }

    glm::ivec2 size{};
    TestGameWindow game;
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
};

TEST_P(ForecourtScreenTest, ACarAtThePumpAndThePanelOverItCanBeRead) {
    GameManager& hub = *GameManager::instance;
    ParkSPace& bay = *hub.parkSPace;
    // The first car comes 15 s in; the frames up to its parking need no picture.
    for (int i = 0; i < 60 * 60 && !(bay.car && bay.car->parked()); ++i)
        runtime->Step(1.0f / 60.0f);
    ASSERT_TRUE(bay.car && bay.car->parked());
    CarCustomer& car = *bay.car;
    Tank& filler = *car.gameObject().GetComponentInChildren<Tank>();

    // From the pump, where the nozzle is taken: the car and the wish over its roof are in view.
    Transform& body = *hub.player;
    Transform& pivot = body.gameObject().GetComponent<FirstPersonController>()->cameraTarget->transform();
    auto stand = [&](glm::vec3 at, glm::vec3 aim) {
        body.SetPosition({at.x, 0.0f, at.z});
        body.SetRotation(Transform::LookRotation(glm::normalize(glm::vec3(aim.x - at.x, 0, aim.z - at.z))));
        const glm::vec3 d = aim - pivot.position();
        pivot.SetLocalEulerAngles({-glm::degrees(std::atan2(d.y, glm::length(glm::vec2(d.x, d.z)))), 0, 0});
    };
    const glm::vec3 holder = Object("PumpHolder").transform().position();
    stand(holder + glm::vec3(-1.2f, 0, 0.6f), car.transform().position() + glm::vec3(0, 1.0f, 0));
    Frames(3, Shot("car-at-pump"));
    EXPECT_TRUE(car.demandCanvas->activeInHierarchy());
    const glm::vec2 bubble = OnScreen(car.demandCanvas->transform().position());
    EXPECT_TRUE(bubble.x > 0 && bubble.x < size.x && bubble.y > 0 && bubble.y < size.y)
        << "the wish over the roof is in view: " << bubble.x << ", " << bubble.y;

    // Beside the filler, looking at it, as the player puts the nozzle in.
    const glm::vec3 out = -car.transform().right();  // the filler is on the car's left
    stand(filler.transform().position() + out * 1.8f, filler.transform().position());

    // Nozzle, flap, filler: the panel opens.
    hub.pickObjects->Interact();
    car.gameObject().GetComponentInChildren<OpenTank>()->Interact();
    filler.Interact();
    ASSERT_TRUE(Object("MeterPanel").activeInHierarchy());
    ASSERT_TRUE(Object("DieselButton").GetComponent<Button>()->Press());
    Frames(1);
    hub.fuelTypes->SetLitres(12.5f);
    Frames(150, Shot("pump-panel"));  // the nozzle's flight into the filler
    EXPECT_EQ(Object("LitresCounter").GetComponent<Text>()->text, "12");
    EXPECT_LE(Rect("LitresCounter").max.x, Rect("LitresUnit").min.x + 1.0f)
        << "the counter and its unit apart";

    const UIRectArea screen{{0, 0}, glm::vec2(size)};
    const UIRectArea panel = Rect("MeterPanelBody");
    EXPECT_GE(panel.min.x, screen.min.x);
    EXPECT_LE(panel.max.x, screen.max.x);
    EXPECT_GE(panel.min.y, screen.min.y);
    EXPECT_LE(panel.max.y, screen.max.y);
    const char* controls[] = {"NormalButton",  "HighOctaneButton", "DieselButton",     "FillButton",
                              "ResetButton",   "FinishButton",     "MeterCloseButton", "WaveOnButton",
                              "LitresCounter", "PumpDial"};
    const std::size_t n = std::size(controls);
    for (std::size_t i = 0; i < n; ++i) {
        const UIRectArea ra = Rect(controls[i]);
        EXPECT_GE(ra.min.x, panel.min.x) << controls[i];
        EXPECT_LE(ra.max.x, panel.max.x) << controls[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            EXPECT_FALSE(Overlap(ra, Rect(controls[j]))) << controls[i] << " and " << controls[j];
        }
    }
    // On a landscape screen the nozzle in the filler stays in view beside the panel (a narrow portrait
    // one has no room beside it).
    const glm::vec2 nozzle = OnScreen(hub.nozzle->transform().position());
    if (size.x > size.y) {
        EXPECT_TRUE(nozzle.x >= 0 && nozzle.x < panel.min.x && nozzle.y >= 0 && nozzle.y <= size.y)
            << nozzle.x << ", " << nozzle.y << " with the panel from " << panel.min.x;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ForecourtScreenTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(480, 720)),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });

}  // namespace
