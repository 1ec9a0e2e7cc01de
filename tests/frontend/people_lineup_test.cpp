// Every outfit of the wardrobe drawn in a real (offscreen) window, as the customers are seen from across
// the shop: each person is drawn head to foot, and the face, the top, the bottom and the shoes are each
// there to see. Set ROADSTOP_LINEUP_SHOT to a folder to keep the pictures (lineup-far.png, -near.png).
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "frontend/GameWindow.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/render/Camera.h"
#include "scenes/people/Lineup.h"
#include "scenes/people/Wardrobe.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

// The parameter is the distance handed to BuildPeopleLineup. Draw fills w, h and rgb from the
// picture it has just written, and At reads only those, so Draw has to run first and each further
// Draw replaces the pixels At sees.
class PeopleLineupTest : public ::testing::TestWithParam<float> {
public:
    void SetUp() override {
        const float distance = GetParam();
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        // The distance is captured by value in both lambdas, because the inner one is kept by the
        // runtime and called later, when the scene is loaded.
        ASSERT_TRUE(game.Open("lineup", settings, [distance](Runtime& r) {
            r.RegisterScene("PeopleLineup", [distance](Scene& scene) { BuildPeopleLineup(scene, distance); });
        }));
        runtime->LoadSceneNow("PeopleLineup");
        const char* keep = std::getenv("ROADSTOP_LINEUP_SHOT");
        // Ten times the distance, cut to a whole number, keeps the two runs' pictures apart and
        // the name free of a decimal point: 4.5 gives lineup-45.png and 10 gives lineup-100.png.
        shot = (keep ? fs::path(keep) : folder) /
               ("lineup-" + std::to_string(static_cast<int>(distance * 10)) + ".png");
    }
    void TearDown() override { game.Close(); }

    void Draw(const fs::path& picture) {
        std::string error;
        // Three frames are run, but only the last is written to the picture.
        for (int i = 0; i < 3; ++i) {
            window.PumpEvents();
            ASSERT_TRUE(window.Frame(1.0f / 60.0f, i == 2 ? &picture : nullptr, error)) << error;
        }
        int channels = 0;
        // The final 3 asks for RGB whatever the file holds, so the size of the copy below rests on
        // three bytes a pixel and not on channels.
        unsigned char* data = stbi_load(picture.string().c_str(), &w, &h, &channels, 3);
        ASSERT_NE(data, nullptr);
        rgb.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
        stbi_image_free(data);
    }
    // Screen points count y upward while picture rows count down, hence the flip: in a 1280x720
    // picture the point (640, 180) is read at column 640, row 539. A point off the picture is
    // clamped and reads the nearest edge pixel.
    glm::ivec3 At(const glm::vec3& world) const {
        const glm::vec3 p = Camera::main()->WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(p.x * static_cast<float>(w) / kWidth), 0, w - 1);
        const int y = std::clamp(h - 1 - static_cast<int>(p.y * static_cast<float>(h) / kHeight), 0, h - 1);
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Tries the joint directly under the person's first child, then searches the whole tree, so a
    // joint may sit at any depth. The person needs at least one child for the path to be built.
    Transform& Joint(GameObject& person, const char* name) {
        Transform* t = person.transform().Find(
            std::string(person.transform().GetChild(0)->gameObject().name) + "/" + name);
        if (!t) t = FindDeep(person.transform(), name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    // Depth first, each child before its own children; the starting transform itself is not
    // tested, and null means no match.
    static Transform* FindDeep(Transform& t, const std::string& name) {
        for (Transform* c : t.children()) {
            if (c->gameObject().name == name) return c;
            if (Transform* found = FindDeep(*c, name)) return found;
        }
        return nullptr;
    }
    // The largest difference in a single channel, not a sum: (200, 150, 100) against (190, 120,
    // 100) gives 30.
    static int Distance(glm::ivec3 a, glm::ivec3 b) {
        const glm::ivec3 d = glm::abs(a - b);
        return std::max(d.x, std::max(d.y, d.z));
    }

    TestGameWindow game;
    // These are references into game, so runtime shows whatever Open puts in the pointer after the
    // fixture is constructed.
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
    fs::path shot;
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
};

TEST_P(PeopleLineupTest, EveryOutfitIsDrawnHeadToFoot) {
    const Wardrobe wardrobe = Wardrobe::Load(Wardrobe::DefaultFile());
    struct Spot {
        std::string what;
        // A world position copied while the person is shown, so the same point can be sampled
        // again once they are hidden.
        glm::vec3 where;
    };
    std::vector<Spot> spots;
    std::vector<GameObject*> people;
    const glm::vec3 front{0.0f, 0.0f, -0.1f};  // toward the camera
    for (int gender : {0, 1})
        for (const Outfit& outfit : wardrobe.For(gender)) {
            GameObject* person = runtime->activeScene().FindAny("Person" + outfit.name);
            ASSERT_NE(person, nullptr) << outfit.name;
            people.push_back(person);
            const std::string& n = outfit.name;
            // Each person adds five spots in a fixed order, face first and top second. The last
            // loop steps by five and compares neighbours, so a spot added or reordered here must
            // be matched there.
            spots.push_back(
                {n + "'s face", Joint(*person, "Head").position() + glm::vec3(0, 0.08f, 0) + front});
            spots.push_back(
                {n + "'s top", Joint(*person, "Chest").position() + glm::vec3(0, 0.08f, 0) + front});
            spots.push_back(
                {n + "'s bottom", Joint(*person, "Hips").position() + glm::vec3(0, -0.06f, 0) + front});
            spots.push_back(
                {n + "'s left hand", Joint(*person, "LeftHand").position() + glm::vec3(0, -0.06f, 0)});
            spots.push_back(
                {n + "'s right shoe", Joint(*person, "RightFoot").position() + glm::vec3(0, -0.03f, -0.1f)});
        }
    Draw(shot);
    // The colours are taken before the second Draw, which overwrites rgb.
    std::vector<glm::ivec3> dressed;
    for (const Spot& s : spots)
        dressed.push_back(At(s.where));
    // The same view with nobody there: every spot must have shown a part of someone.
    for (GameObject* person : people)
        person->SetActive(false);
    // Written under another name in the test's folder, so the picture of the dressed people in
    // shot is left as it was.
    Draw(folder / "empty.png");
    for (std::size_t i = 0; i < spots.size(); ++i)
        EXPECT_GT(Distance(dressed[i], At(spots[i].where)), 10) << spots[i].what << " is not drawn";
    // The face stands out from the clothes below it.
    for (std::size_t i = 0; i < spots.size(); i += 5)
        EXPECT_GT(Distance(dressed[i], dressed[i + 1]), 16)
            << spots[i].what << " looks like the top below it";
}

INSTANTIATE_TEST_SUITE_P(FromAcrossTheShop, PeopleLineupTest, ::testing::Values(10.0f, 4.5f));

}  // namespace
