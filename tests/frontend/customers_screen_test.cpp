// Customers drawn in a real (offscreen) window: at shop level 2 they come in, stand at their counters
// and are seen there as people (the view of a waiting customer differs from the same view without
// it). The picture is kept in ROADSTOP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TestGameWindow.h"
#include "core/GameManager.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "scenes/Scenes.h"
#include "shop/Customer.h"
#include "shop/Spawner.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Picture Load(const fs::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (data) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width * p.height * 3));
        stbi_image_free(data);
    }
    return p;
}

class CustomersScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Open("customers", WindowSettings{}, RegisterGameScenes, false));
        for (auto [key, value] : {std::pair{PrefKey::kFirstTime, 1},
                                  {PrefKey::kLevel, 2},
                                  {PrefKey::kCash, 1000},
                                  {PrefKey::kMusic, 1},
                                  {PrefKey::kSfx, 1}})
            Prefs::SetInt(key, value);
        runtime->LoadSceneNow("Gameplay");
    }
    fs::path Shot(const char* name, int frames) {
        window.Attach(*runtime);
        const char* keep = std::getenv("ROADSTOP_SHOT_DIR");
        const fs::path file = (keep && *keep ? fs::path(keep) : folder) / name;
        std::string error;
        for (int i = 0; i < frames; ++i) {
            window.PumpEvents();
            const bool last = i == frames - 1;
            EXPECT_TRUE(window.Frame(1.0f / 60.0f, last ? &file : nullptr, error)) << error;
        }
        window.Detach();
        return file;
    }

    TestGameWindow game;
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
};

TEST_F(CustomersScreenTest, WaitingCustomersAreSeenAtTheirCounters) {
    GameManager* hub = GameManager::instance.get();
    ASSERT_NE(hub, nullptr);
    Spawner* spawner = hub->spawner.get();
    ASSERT_NE(spawner, nullptr);
    // Walk them in without drawing: a minute and a half of game time.
    Customer* waiting = nullptr;
    for (int i = 0; i < 90 * 50 && !waiting; ++i) {
        runtime->Step(0.02f);
        for (auto& o : spawner->spawned)
            if (Customer* c = o ? o->GetComponent<Customer>() : nullptr; c && c->isReady) waiting = c;
    }
    ASSERT_NE(waiting, nullptr) << "a customer reached its counter";

    // Look at it from behind the counter, where the player serves.
    GameObject& eye = runtime->activeScene().CreateObject("TestEye");
    const glm::vec3 at = waiting->transform().position();
    eye.transform().SetPosition(at + glm::vec3(-1.2f, 1.9f, 3.4f));
    VirtualCamera& cam = eye.AddComponent<VirtualCamera>();
    // The player stands there too, so the head-up turns to this view.
    if (GameObject* player = GameObject::FindWithTag("player"))
        player->transform().SetPosition(at + glm::vec3(-1.2f, 0.0f, 3.4f));
    GameObject& target = runtime->activeScene().CreateObject("TestEyeTarget");
    target.transform().SetPosition(at + glm::vec3(0.0f, 1.1f, 0.0f));
    cam.lookAt = target.transform();
    const Picture with = Load(Shot("customer-at-counter-1280x720.png", 150));
    ASSERT_EQ(with.width, 1280);

    waiting->gameObject().SetActive(false);
    const Picture without = Load(Shot("counter-without-customer-1280x720.png", 3));
    ASSERT_EQ(without.width, 1280);
    // The middle of the view, where the customer stands, changes.
    int changed = 0;
    for (int y = 200; y < 620; ++y)
        for (int x = 440; x < 840; ++x) {
            const std::size_t i = static_cast<std::size_t>((y * 1280 + x) * 3);
            int d = 0;
            for (int k = 0; k < 3; ++k)
                d += std::abs(int(with.rgb[i + k]) - int(without.rgb[i + k]));
            changed += d > 30;
        }
    EXPECT_GT(changed, 8000) << "the customer covers a good part of the middle of the view";
}

}  // namespace
