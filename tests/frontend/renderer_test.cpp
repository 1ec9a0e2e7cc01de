// The world renderer keeps surfaces that stand still in a batch of their own that it only rebuilds when
// one of them changes. These tests draw a small scene in a real (offscreen) window and read the pixels
// back, so a batch that kept a moved, hidden, recoloured or destroyed box would show.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "TestGameWindow.h"
#include "app/Startup.h"
#include "frontend/GameWindow.h"
#include "frontend/Gl.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RigidSkin.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 180;
const Color kRed = Color::Rgb(220, 30, 30);
const Color kBlue = Color::Rgb(30, 40, 220);

class RendererTest : public ::testing::Test {
public:
    void SetUp() override {
        WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        ASSERT_TRUE(game.Open("renderer", settings, [this](Runtime& r) {
            r.RegisterScene("Boxes", [this](Scene& scene) { Build(scene); });
        }));
        runtime->LoadSceneNow("Boxes");
    }
    void TearDown() override {
        RenderSettings::fog = true;
        std::error_code ec;
        fs::remove(shot, ec);
        game.Close();
    }

    // A camera at the origin looking along +Z at two unlit boxes, one left and one right of centre,
    // over a sky with no fog.
    void Build(Scene& scene) {
        RenderSettings::fog = false;
        GameObject& eye = scene.CreateObject("Eye");
        Camera& camera = eye.AddComponent<Camera>();
        camera.isMain = true;
        for (float x : {-2.0f, 2.0f}) {
            GameObject& box = scene.CreateObject(x < 0 ? "Left" : "Right");
            box.transform().SetPosition({x, 0.0f, 10.0f});
            auto material = Material::Create(kRed);
            material->unlit = true;
            box.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(1.5f)), material);
            (x < 0 ? left : right) = &box;
        }
    }

    void Frames(int n) {
        std::string error;
        for (int i = 0; i < n; ++i) {
            window.PumpEvents();
            // Only the last frame is written out; it is the one the checks read.
            ASSERT_TRUE(window.Frame(1.0f / 60.0f, i + 1 == n ? &shot : nullptr, error)) << error;
        }
    }
    // A figure of one joint at `at`, the joint returned in `joint`, drawn in full at any distance.
    RigidSkin& AddFigure(const glm::vec3& at, GameObject*& joint) {
        Scene& scene = runtime->activeScene();
        GameObject& figure = scene.CreateObject("Figure");
        figure.transform().SetPosition(at);
        RigidSkin& skin = figure.AddComponent<RigidSkin>();
        skin.coarseDistance = 100.0f;
        joint = &scene.CreateObject("Joint", &figure.transform());
        skin.joints = {Ref<Transform>(joint->transform())};
        return skin;
    }
    // A lit box standing at `at`.
    GameObject& AddBox(const char* name, const glm::vec3& at, const glm::vec3& size, const Color& colour) {
        GameObject& o = runtime->activeScene().CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<MeshRenderer>(Mesh::Box(size), Material::Create(colour));
        return o;
    }
    // The sun, shining along `euler`.
    void AddSun(const glm::vec3& euler) {
        GameObject& sun = runtime->activeScene().CreateObject("Sun");
        sun.transform().SetEulerAngles(euler);
        sun.AddComponent<Light>().intensity = 1.0f;
    }

    // The colour drawn where a world point lands, read from the last frame's picture.
    glm::ivec3 ColourAt(const glm::vec3& world) {
        const glm::vec3 p = Camera::main()->WorldToScreenPoint(world);
        int w = 0, h = 0;
        const std::vector<unsigned char> rgb = Read(w, h);
        const int x = static_cast<int>(p.x * static_cast<float>(w) / static_cast<float>(kWidth));
        const int y = h - 1 - static_cast<int>(p.y * static_cast<float>(h) / static_cast<float>(kHeight));
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    std::vector<unsigned char> Read(int& w, int& h);
    static bool Is(glm::ivec3 c, const Color& want) {
        const glm::ivec3 d = glm::abs(c - glm::ivec3(static_cast<int>(want.r * 255.0f + 0.5f),
                                                     static_cast<int>(want.g * 255.0f + 0.5f),
                                                     static_cast<int>(want.b * 255.0f + 0.5f)));
        return d.x <= 3 && d.y <= 3 && d.z <= 3;
    }

    TestGameWindow game;
    fs::path& folder = game.folder;
    GameWindow& window = game.window;
    std::unique_ptr<Runtime>& runtime = game.runtime;
    fs::path shot = fs::temp_directory_path() / ("roadstop-renderer-" + std::to_string(::getpid()) + ".png");
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

}  // namespace

#include <stb_image.h>

std::vector<unsigned char> RendererTest::Read(int& w, int& h) {
    int channels = 0;
    unsigned char* data = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
    EXPECT_NE(data, nullptr);
    if (!data) return std::vector<unsigned char>(static_cast<std::size_t>(kWidth * kHeight * 3), 0);
    std::vector<unsigned char> out(data,
                                   data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(data);
    return out;
}

TEST_F(RendererTest, StillSurfacesThatChangeAreDrawnAsTheyAreNow) {
    const glm::vec3 leftSpot{-2.0f, 0.0f, 9.25f}, rightSpot{2.0f, 0.0f, 9.25f};
    const glm::vec3 lowSpot{-2.0f, -2.0f, 9.25f};
    struct Case {
        const char* what;
        std::function<void(RendererTest&)> change;
        bool leftShown;    // is the left box still drawn where it stood?
        Color leftColour;  // ... and in what colour
        bool lowShown;     // is a box drawn below where the left one stood?
    };
    const std::vector<Case> cases = {
        {"left alone", [](RendererTest&) {}, true, kRed, false},
        {"moved down",
         [](RendererTest& t) {
             t.left->transform().SetPosition({-2.0f, -2.0f, 10.0f});
         },
         false, kRed, true},
        {"hidden", [](RendererTest& t) { t.left->SetActive(false); }, false, kRed, false},
        {"recoloured", [](RendererTest& t) { t.left->GetComponent<MeshRenderer>()->material->color = kBlue; },
         true, kBlue, false},
        {"renderer disabled",
         [](RendererTest& t) { t.left->GetComponent<MeshRenderer>()->SetEnabled(false); }, false, kRed,
         false},
        {"destroyed", [](RendererTest& t) { t.runtime->DestroyImmediate(*t.left); }, false, kRed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime->LoadSceneNow("Boxes");
        Frames(40);  // long enough for both boxes to join the still batch
        ASSERT_TRUE(Is(ColourAt(leftSpot), kRed)) << "the left box is drawn before the change";
        c.change(*this);
        Frames(2);  // the change shows at once, before the box could settle again
        for (int settled = 0; settled < 2; ++settled) {
            SCOPED_TRACE(settled ? "after settling again" : "right after the change");
            EXPECT_EQ(Is(ColourAt(leftSpot), c.leftColour), c.leftShown);
            EXPECT_EQ(Is(ColourAt(lowSpot), kRed), c.lowShown);
            EXPECT_TRUE(Is(ColourAt(rightSpot), kRed)) << "the box nobody touched is still drawn";
            Frames(40);
        }
    }
}

TEST_F(RendererTest, AMovingBoxIsDrawnWhereItIsEveryFrame) {
    Frames(40);
    for (int step = 0; step < 6; ++step) {
        const float y = -1.5f + 0.6f * static_cast<float>(step);
        left->transform().SetPosition({-2.0f, y, 10.0f});
        Frames(1);
        EXPECT_TRUE(Is(ColourAt({-2.0f, y, 9.25f}), kRed)) << "step " << step;
        EXPECT_FALSE(Is(ColourAt({-2.0f, y + 1.6f, 9.25f}), kRed)) << "step " << step;
    }
}

// A texture changed after its first upload is drawn as it is now: only the rectangle written since is
// sent again, into the copy on the GPU.
TEST_F(RendererTest, ATextureChangedAfterItsFirstUploadIsDrawnAsItIsNow) {
    auto texture = Texture2D::Create(4, 4);
    texture->filterMode = Texture2D::FilterMode::Point;
    texture->wrapMode = Texture2D::WrapMode::Clamp;
    auto material = Material::Create(Color::White());
    material->unlit = true;
    material->SetTexture(Material::kMainTex, texture);
    GameObject& board = runtime->activeScene().CreateObject("Board");
    board.transform().SetPosition({0.0f, 0.0f, 10.0f});
    board.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(3.0f)), material);
    auto bluePixels = [this] {
        int w = 0, h = 0;
        const std::vector<unsigned char> rgb = Read(w, h);
        int n = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += Is({rgb[i], rgb[i + 1], rgb[i + 2]}, kBlue);
        return n;
    };
    Frames(2);
    EXPECT_EQ(bluePixels(), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            texture->SetPixel(x, y, kBlue);
    texture->Apply();
    Frames(2);
    EXPECT_GT(bluePixels(), 100) << "the changed half is drawn in its new colour";
    // Written again, but nothing marked for upload: the GPU's copy is left alone until Apply.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, Color::White());
    Frames(2);
    EXPECT_GT(bluePixels(), 100);
    texture->Apply();
    Frames(2);
    EXPECT_EQ(bluePixels(), 0);
}

// A jointed figure is drawn as one mesh placed by its joints: a piece follows its joint as it turns,
// leaves the picture when hidden and comes back when shown (the skin builds its mesh again), and the
// piece is not drawn a second time on its own.
TEST_F(RendererTest, AFiguresPiecesFollowTheirJointAndShowAndHideWithIt) {
    left->SetActive(false);
    right->SetActive(false);
    GameObject* joint = nullptr;
    RigidSkin& skin = AddFigure({0.0f, 0.0f, 10.0f}, joint);
    GameObject& shoulder = *joint;
    GameObject& arm = runtime->activeScene().CreateObject("Arm", &shoulder.transform());
    arm.transform().localPosition = {0.0f, -1.0f, 0.0f};
    auto& piece = arm.AddComponent<MeshRenderer>(Mesh::Box({0.6f, 1.6f, 0.6f}), Material::Create(kRed));
    ASSERT_TRUE(skin.Adopt(piece, 0));
    auto reddish = [](glm::ivec3 c) { return c.x > c.y + 60 && c.x > c.z + 60; };
    Frames(2);
    EXPECT_TRUE(reddish(ColourAt({0.0f, -1.0f, 9.7f}))) << "hanging down";
    EXPECT_FALSE(reddish(ColourAt({1.0f, 0.0f, 9.7f})));
    shoulder.transform().localRotation = Transform::Euler({0.0f, 0.0f, 90.0f});
    Frames(1);
    const glm::vec3 hand = arm.transform().position();
    EXPECT_TRUE(reddish(ColourAt({hand.x, hand.y, 9.7f}))) << "turned with its joint";
    EXPECT_FALSE(reddish(ColourAt({0.0f, -1.0f, 9.7f})));
    arm.SetActive(false);
    Frames(1);
    EXPECT_FALSE(reddish(ColourAt({hand.x, hand.y, 9.7f}))) << "hidden";
    arm.SetActive(true);
    Frames(1);
    EXPECT_TRUE(reddish(ColourAt({hand.x, hand.y, 9.7f}))) << "shown again";
    skin.SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(reddish(ColourAt({hand.x, hand.y, 9.7f}))) << "a disabled skin draws none of its pieces";
}

// Something moving under a roof casts nothing new: the roof's shadow already covers all its shadow could,
// so it is left out of the sun's map. Out in the sun it casts, and back under the roof its old shadow is
// gone again. A box that moves and a jointed figure (drawn from a stream of its own) alike.
TEST_F(RendererTest, AMovingBoxOrFigureCastsIntoTheSunsMapOnlyOutsideTheStillShadow) {
    left->SetActive(false);
    right->SetActive(false);
    AddSun({90.0f, 0.0f, 0.0f});  // straight down
    const Color grey = Color::Rgb(200, 200, 200);
    AddBox("Ground", {0.0f, -2.0f, 10.0f}, {20.0f, 1.0f, 12.0f}, grey);
    AddBox("Roof", {-4.0f, 3.0f, 10.0f}, {6.0f, 0.2f, 12.0f}, grey);  // over x from -7 to -1
    GameObject& box = AddBox("Box", {-3.0f, -0.5f, 10.0f}, glm::vec3(0.6f), grey);
    GameObject* joint = nullptr;
    RigidSkin& skin = AddFigure({-3.0f, -0.5f, 12.0f}, joint);
    GameObject& body = runtime->activeScene().CreateObject("Body", &joint->transform());
    ASSERT_TRUE(
        skin.Adopt(body.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.6f)), Material::Create(grey)), 0));
    auto brightness = [&](const glm::vec3& p) {
        const glm::ivec3 c = ColourAt(p);
        return c.x + c.y + c.z;
    };
    const glm::vec3 farOpenGround{4.5f, -1.5f, 11.0f};
    struct Mover {
        const char* what;
        Transform& transform;
        float z;
    };
    for (const Mover& m :
         {Mover{"a box", box.transform(), 10.0f}, Mover{"a figure", skin.transform(), 12.0f}}) {
        SCOPED_TRACE(m.what);
        auto frames = [&](int n, float x) {
            for (int i = 0; i < n; ++i) {
                m.transform.SetPosition({x, -0.5f + 0.001f * static_cast<float>(i % 2), m.z});
                Frames(1);
            }
        };
        const glm::vec3 openGround{3.0f, -1.5f, m.z};
        frames(40, -3.0f);  // the ground and roof settle into the still batch
        EXPECT_EQ(window.stats().movingCasters, 0) << "under the roof";
        frames(3, 3.0f);
        EXPECT_EQ(window.stats().movingCasters, 1) << "out in the sun";
        EXPECT_LT(brightness(openGround + glm::vec3(0.0f, 0.0f, -0.2f)), brightness(farOpenGround) - 60)
            << "its shadow falls on the ground below it";
        frames(3, -3.0f);
        EXPECT_EQ(window.stats().movingCasters, 0) << "back under the roof";
        EXPECT_NEAR(brightness(openGround), brightness(farOpenGround), 12) << "the shadow left with it";
    }
}

// A figure wholly under a roof is drawn without the sun: it looks just as a box standing still beside it
// under the same roof does (the sun's shadow looked up), and out in the sun it is lit.
TEST_F(RendererTest, AFigureUnderARoofLooksAsTheShadowMakesItAndIsLitOutside) {
    left->SetActive(false);
    right->SetActive(false);
    AddSun({60.0f, 20.0f, 0.0f});
    const Color grey = Color::Rgb(200, 200, 200), tan = Color::Rgb(190, 150, 110);
    AddBox("Ground", {0.0f, -2.0f, 10.0f}, {30.0f, 1.0f, 20.0f}, grey);
    AddBox("Roof", {-3.5f, 3.0f, 10.0f}, {9.0f, 0.2f, 16.0f}, grey);  // over x from -8 to 1
    AddBox("Still", {-3.0f, -0.5f, 10.0f}, glm::vec3(0.8f), tan);
    GameObject* joint = nullptr;
    RigidSkin& skin = AddFigure({-1.5f, -0.5f, 10.0f}, joint);
    GameObject& body = runtime->activeScene().CreateObject("Body", &joint->transform());
    ASSERT_TRUE(
        skin.Adopt(body.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.8f)), Material::Create(tan)), 0));
    auto place = [&](float x) {
        skin.transform().SetPosition({x, -0.5f, 10.0f});
        Frames(30);  // the still boxes settle into the batch and its shadow map
    };
    auto front = [&](float x) { return ColourAt({x, -0.5f, 9.58f}); };
    place(-1.5f);
    const glm::ivec3 still = front(-3.0f), underRoof = front(-1.5f);
    const glm::ivec3 d = glm::abs(still - underRoof);
    EXPECT_LE(std::max({d.x, d.y, d.z}), 2) << "drawn as the shadow makes a still box";
    place(4.0f);
    const glm::ivec3 inSun = front(4.0f);
    EXPECT_GT(inSun.x + inSun.y + inSun.z, underRoof.x + underRoof.y + underRoof.z + 60) << "lit in the sun";
}

// A lit floor beside a shadow is evenly lit, with no dark stripes where the sun reaches it (shadow acne),
// under a high and a low sun alike, and a thin board's shadow starts at its foot, not a third of a metre
// away (where a large fixed bias put it). PCF (two filtered look-ups of the sun's map) with a bias
// scaled by each face's slope to the sun.
TEST_F(RendererTest, ALitFloorBesideAShadowHasNoStripesAndTheShadowMeetsItsCaster) {
    left->SetActive(false);
    right->SetActive(false);
    // Looking down at the floor from above, so that a texel of the sun's map spans a few pixels.
    Transform& eye = runtime->activeScene().FindAny("Eye")->transform();
    eye.SetPosition({0.0f, 1.0f, 1.5f});
    eye.SetEulerAngles({40.0f, 0.0f, 0.0f});
    const Color grey = Color::Rgb(120, 120, 120);
    AddBox("Ground", {0.0f, -2.0f, 6.0f}, {30.0f, 1.0f, 20.0f}, grey);  // its top at y = -1.5
    AddBox("Board", {0.0f, -0.5f, 5.0f}, {0.06f, 2.0f, 1.2f}, grey);    // a thin board on edge, x = ±0.03
    GameObject& sun = runtime->activeScene().CreateObject("Sun");
    sun.AddComponent<Light>().intensity = 1.0f;
    auto brightness = [&](const glm::vec3& p) {
        const glm::ivec3 c = ColourAt(p);
        return c.x + c.y + c.z;
    };
    for (float elevation : {50.0f, 25.0f}) {
        SCOPED_TRACE(elevation);
        sun.transform().SetEulerAngles({elevation, 90.0f, 0.0f});  // the shadow falls along +x
        Frames(30);
        const float length = 2.0f / std::tan(glm::radians(elevation));
        // The lit floor in front of and behind the shadow, every few centimetres.
        std::vector<int> lit;
        for (float x = -1.5f; x <= 2.5f; x += 0.05f)
            for (float z : {3.7f, 3.95f, 6.3f, 6.6f})
                if (z < 5.0f || x > 0.5f) lit.push_back(brightness({x, -1.5f, z}));  // not behind the board
        const auto [darkest, brightest] = std::minmax_element(lit.begin(), lit.end());
        EXPECT_LE(*brightest - *darkest, 9) << "stripes on the lit floor";
        const int inShadow = brightness({length * 0.5f, -1.5f, 5.0f});
        EXPECT_LT(inShadow, *darkest - 60) << "the shadow itself";
        // Twenty centimetres from the board's foot the floor is in its shadow.
        EXPECT_LT(brightness({0.2f, -1.5f, 5.0f}), inShadow + 25) << "the shadow starts at the foot";
    }
}

// The shadow stage run on its own, with both of the sun's maps drawn afresh, gives the map the whole
// frame gave for the same scene: the still station's shadow and a figure out in the sun, which casts
// into the map of what moves.
TEST_F(RendererTest, TheShadowStageOnItsOwnDrawsTheSameSunMapForTheSameScene) {
    left->SetActive(false);
    right->SetActive(false);
    AddSun({60.0f, 20.0f, 0.0f});
    const Color grey = Color::Rgb(200, 200, 200);
    AddBox("Ground", {0.0f, -2.0f, 10.0f}, {30.0f, 1.0f, 20.0f}, grey);
    AddBox("Roof", {-3.5f, 3.0f, 10.0f}, {9.0f, 0.2f, 16.0f}, grey);
    GameObject* joint = nullptr;
    RigidSkin& skin = AddFigure({4.0f, -0.5f, 10.0f}, joint);
    GameObject& body = runtime->activeScene().CreateObject("Body", &joint->transform());
    ASSERT_TRUE(
        skin.Adopt(body.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.8f)), Material::Create(grey)), 0));
    Frames(30);  // the ground and roof settle into the still batch and its map
    ASSERT_EQ(window.stats().movingCasters, 1) << "the figure casts";
    Renderer& renderer = window.renderer();
    const std::vector<float> whole = renderer.ReadSunMap();
    const auto drawn = std::count_if(whole.begin(), whole.end(), [](float d) { return d < 1.0f; });
    EXPECT_GT(drawn, 1000) << "something stands in the sun's map";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        renderer.DrawShadowOnly(Camera::main()->pose(), window.drawableSize().x, window.drawableSize().y);
        EXPECT_EQ(window.stats().movingCasters, 1);
        EXPECT_TRUE(renderer.ReadSunMap() == whole) << "the same map";
    }
    // Without the figure the map is another: the stage draws what stands there now.
    skin.SetEnabled(false);
    renderer.DrawShadowOnly(Camera::main()->pose(), window.drawableSize().x, window.drawableSize().y);
    EXPECT_FALSE(renderer.ReadSunMap() == whole);
}

// What moves and casts is drawn into the sun's map once in each frame it moves and not again while it
// stands still; out where the map does not reach (still in view, far down the road) it is not drawn
// into it at all. A box and a jointed figure alike.
TEST_F(RendererTest, AMovingCasterIsDrawnIntoTheSunsMapOnceAFrameAndOnlyWhereTheMapReaches) {
    left->SetActive(false);
    right->SetActive(false);
    AddSun({90.0f, 0.0f, 0.0f});  // straight down: the map reaches some 50 m ahead of the eye
    const Color grey = Color::Rgb(200, 200, 200);
    GameObject& box = AddBox("Box", {0.0f, -0.5f, 10.0f}, glm::vec3(0.6f), grey);
    GameObject* joint = nullptr;
    RigidSkin& skin = AddFigure({0.0f, -0.5f, 10.0f}, joint);
    GameObject& body = runtime->activeScene().CreateObject("Body", &joint->transform());
    ASSERT_TRUE(
        skin.Adopt(body.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.6f)), Material::Create(grey)), 0));
    Renderer& renderer = window.renderer();
    auto texelsDrawn = [&] {
        const std::vector<float> map = renderer.ReadSunMap();
        return std::count_if(map.begin(), map.end(), [](float d) { return d < 1.0f; });
    };
    struct Mover {
        const char* what;
        Transform& transform;
        std::function<void(bool)> show;
    };
    for (const Mover& m : {Mover{"a box", box.transform(), [&](bool on) { box.SetActive(on); }},
                           Mover{"a figure", skin.transform(), [&](bool on) { skin.SetEnabled(on); }}}) {
        SCOPED_TRACE(m.what);
        box.SetActive(false);
        skin.SetEnabled(false);
        m.show(true);
        for (int i = 0; i < 3; ++i) {
            m.transform.SetPosition({0.01f * static_cast<float>(i), -0.5f, 10.0f});
            Frames(1);
            EXPECT_EQ(window.stats().movingCasters, 1) << "near";
            EXPECT_EQ(window.stats().castersDrawn, 1) << "drawn once in a frame it moved";
        }
        EXPECT_GT(texelsDrawn(), 50) << "its shadow is in the map";
        Frames(1);
        EXPECT_EQ(window.stats().castersDrawn, 0) << "standing still: last frame's map is kept";
        for (int i = 0; i < 3; ++i) {
            m.transform.SetPosition({0.01f * static_cast<float>(i), -0.5f, 80.0f});
            Frames(1);
            EXPECT_EQ(window.stats().renderers, 1) << "still in view";
            EXPECT_EQ(window.stats().movingCasters, 0) << "beyond the map";
            EXPECT_EQ(window.stats().castersDrawn, 0);
        }
        EXPECT_EQ(texelsDrawn(), 0) << "nothing in the map";
        m.show(false);
    }
}

// What comes after its scene (a spawned car, litter) settles into a small still batch of its own: the
// station's batch, tens of thousands of corners, is not built again when such a thing settles, moves off
// or goes. A surface that came with its scene and moves after it settled leaves the station's batch
// once; from then on it settles into the small one. Each is drawn where it is throughout.
TEST_F(RendererTest, WhatComesAfterItsSceneOrMovesSettlesWithoutTheStationsBatchBuiltAgain) {
    const glm::vec3 litterSpot{0.0f, -1.5f, 9.7f};
    int station = 0, settled = 0;
    auto frames = [&](int n) {
        station = settled = 0;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            station += window.stats().stationRebuilds;
            settled += window.stats().settledRebuilds;
        }
    };
    frames(40);  // the boxes settle into the station's batch together
    GameObject* litter = nullptr;
    auto addLitter = [&] {
        litter = &runtime->activeScene().CreateObject("Litter");
        litter->transform().SetPosition({0.0f, -1.5f, 10.0f});
        auto material = Material::Create(kBlue);
        material->unlit = true;
        litter->AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.6f)), material);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        int stationRebuilds, settledRebuilds;
        bool litterShown, leftShown;
    };
    const std::vector<Step> steps = {
        {"nothing changes", [] {}, 0, 0, false, true},
        {"litter arrives and settles", addLitter, 0, 1, true, true},
        {"the litter moves off and settles again",
         [&] {
             litter->transform().SetPosition({0.0f, -1.5f, 10.5f});
         },
         0, 2, true, true},
        {"the litter goes", [&] { runtime->DestroyImmediate(*litter); }, 0, 1, false, true},
        {"a station box moves and settles again",
         [&] {
             left->transform().SetPosition({-2.0f, 0.5f, 10.0f});
         },
         1, 1, false, true},
        {"... and again",
         [&] {
             left->transform().SetPosition({-2.0f, 0.0f, 10.0f});
         },
         0, 2, false, true},
        {"... and goes", [&] { left->SetActive(false); }, 0, 1, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        frames(40);
        EXPECT_EQ(station, s.stationRebuilds);
        EXPECT_EQ(settled, s.settledRebuilds);
        EXPECT_EQ(Is(ColourAt(litterSpot), kBlue), s.litterShown);
        EXPECT_EQ(Is(ColourAt({-2.0f, 0.0f, 9.25f}), kRed), s.leftShown);
        EXPECT_TRUE(Is(ColourAt({2.0f, 0.0f, 9.25f}), kRed)) << "the box nobody touched";
    }
}

// A caster that stands still is kept in a sun's map of its own, drawn again only when one of those in it
// changes: while another caster moves, only the moving one is drawn into the sun's map each frame, and
// the map looked up is the one the shadow stage draws afresh for the same scene. A plain box, a textured
// one (drawn on its own) and a jointed figure alike, each standing beside a moving box.
TEST_F(RendererTest, ACasterStandingStillIsNotDrawnAgainWhileAnotherMoves) {
    left->SetActive(false);
    right->SetActive(false);
    AddSun({90.0f, 0.0f, 0.0f});  // straight down
    const Color grey = Color::Rgb(200, 200, 200);
    GameObject& mover = AddBox("Mover", {1.5f, -0.5f, 10.0f}, glm::vec3(0.6f), grey);
    GameObject& box = AddBox("Box", {-1.5f, -0.5f, 10.0f}, glm::vec3(0.6f), grey);
    GameObject& board = AddBox("Board", {-1.5f, -0.5f, 10.0f}, glm::vec3(0.6f), grey);
    board.GetComponent<MeshRenderer>()->material->SetTexture(Material::kMainTex, Texture2D::Create(4, 4));
    GameObject* joint = nullptr;
    RigidSkin& skin = AddFigure({-1.5f, -0.5f, 10.0f}, joint);
    GameObject& body = runtime->activeScene().CreateObject("Body", &joint->transform());
    ASSERT_TRUE(
        skin.Adopt(body.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(0.6f)), Material::Create(grey)), 0));
    Renderer& renderer = window.renderer();
    struct Stander {
        const char* what;
        Transform& transform;
        std::function<void(bool)> show;
    };
    for (const Stander& s :
         {Stander{"a box", box.transform(), [&](bool on) { box.SetActive(on); }},
          Stander{"a textured box", board.transform(), [&](bool on) { board.SetActive(on); }},
          Stander{"a figure", skin.transform(), [&](bool on) { skin.SetEnabled(on); }}}) {
        SCOPED_TRACE(s.what);
        box.SetActive(false);
        board.SetActive(false);
        skin.SetEnabled(false);
        s.show(true);
        int frame = 0;
        auto frames = [&](int n, bool standerMoves) {
            int drawn = 0;
            for (int i = 0; i < n; ++i, ++frame) {
                const float sway = 0.01f * static_cast<float>(frame % 7);
                mover.transform().SetPosition({1.5f + sway, -0.5f, 10.0f});
                if (standerMoves) s.transform.SetPosition({-1.5f - sway, -0.5f, 10.0f});
                Frames(1);
                EXPECT_EQ(window.stats().movingCasters, 2);
                drawn += window.stats().castersDrawn;
            }
            return drawn;
        };
        EXPECT_EQ(frames(4, true), 8) << "both move: both drawn each frame";
        frames(5, false);  // the one stops, and after a few frames stands in the map of its own
        EXPECT_EQ(frames(10, false), 10) << "only the moving one is drawn again";
        const std::vector<float> kept = renderer.ReadSunMap();
        renderer.DrawShadowOnly(Camera::main()->pose(), window.drawableSize().x, window.drawableSize().y);
        EXPECT_TRUE(renderer.ReadSunMap() == kept) << "the map looked up is the one drawn afresh";
        EXPECT_EQ(frames(3, true), 6) << "moving again, it is drawn each frame again";
    }
}
