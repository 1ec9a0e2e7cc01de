// Labels in the world (a customer's wish, a panel's dirt readout) are hidden behind what the eye sees as
// solid and drawn in the open, through glass, past triggers and invisible colliders, and on the body
// they hang on; a wall taken away shows the label again within a few frames, and the rays behind the
// answers are few. Painted by the UI painter in SDL's offscreen window (Mesa's EGL and llvmpipe).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/Renderer.h"
#include "frontend/UiPainter.h"
#include "platform/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/UiBuilder.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

class LabelSightTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("labels", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        std::string missing, error;
        ASSERT_TRUE(gl::Load(missing)) << missing;
        ASSERT_TRUE(renderer.Init(error)) << error;
        ASSERT_TRUE(painter.Init(renderer, error)) << error;
    }
    void TearDown() override {
        if (context) painter.Shutdown();
        if (context) renderer.Shutdown();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // A box the ray can hit: a collider, drawn opaque, see-through or not at all.
    enum class Look { Opaque, Glass, Unseen, Trigger };
    GameObject& Box(const char* name, glm::vec3 at, glm::vec3 size, Look look, Transform* parent = nullptr) {
        GameObject& o = runtime.activeScene().CreateObject(name, parent);
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = look == Look::Trigger;
        if (look == Look::Opaque || look == Look::Glass)
            o.AddComponent<MeshRenderer>(Mesh::Box(size),
                                         Material::Create(look == Look::Glass ? Color::Rgb(120, 170, 205, 120)
                                                                              : Color::Rgb(200, 200, 200)));
        return o;
    }
    // A label standing in the world at `at`, hung on `carrier` when there is one.
    const Text& Label(const std::string& name, glm::vec3 at, Transform* carrier = nullptr) {
        UiBuilder ui(runtime.activeScene());
        GameObject& o = ui.Canvas(name);
        if (carrier) o.transform().SetParent(carrier, false);
        o.transform().SetPosition(at);
        Canvas& canvas = *o.GetComponent<Canvas>();
        canvas.renderMode = Canvas::RenderMode::WorldSpace;
        canvas.referenceResolution = {300.0f, 80.0f};
        canvas.worldScale = 0.004f;
        return ui.Label(name + "Text", o, Place{{0.5f, 0.5f}, {0, 0}, {300, 80}}, name, 40.0f);
    }
    void Paint(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            painter.BeginFrame({kWidth, kHeight}, 1.0f / 60.0f);
            painter.PaintScene(runtime, CameraPose{});  // at the origin, looking along +z
            painter.EndFrame();
        }
    }
    bool Drawn(const Text& text) const {
        UIRectArea box;
        return painter.TextBox(text, box);
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Renderer renderer;
    UiPainter painter;
    Runtime runtime;
};

TEST_F(LabelSightTest, ALabelBehindSomethingSolidIsHiddenAndOneInTheOpenIsDrawn) {
    // Four walls across the view at z = 5, each in front of a label at z = 10.
    struct Case {
        const char* what;
        float x;
        Look wall;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"behind a wall", -4.5f, Look::Opaque, false},
        {"behind glass", -1.5f, Look::Glass, true},
        {"behind an invisible collider", 1.5f, Look::Unseen, true},
        {"behind a trigger", 4.5f, Look::Trigger, true},
    };
    std::vector<const Text*> labels;
    for (const Case& c : cases) {
        Box((std::string(c.what) + " wall").c_str(), {c.x, 0.0f, 5.0f}, {2.0f, 3.0f, 0.2f}, c.wall);
        labels.push_back(&Label(c.what, {c.x * 2.0f, 0.0f, 10.0f}));
    }
    const Text& open = Label("in the open", {0.0f, 3.0f, 10.0f});
    // A customer's wish hangs just inside its own body's box: the body does not hide it, but a wall in
    // front of the body does.
    GameObject& customer = Box("Customer", {3.0f, -2.0f, 9.0f}, {0.8f, 3.2f, 0.8f}, Look::Opaque);
    const Text& wish = Label("wish", {3.0f, -1.0f, 9.0f}, &customer.transform());
    Paint(2);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Drawn(*labels[i]), cases[i].drawn) << cases[i].what;
    EXPECT_TRUE(Drawn(open));
    EXPECT_TRUE(Drawn(wish)) << "on its own body";
    GameObject& front = Box("Counter", {3.0f, -1.0f, 7.0f}, {1.5f, 1.5f, 0.2f}, Look::Opaque);
    Paint(LabelSight::kRecastFrames);
    EXPECT_FALSE(Drawn(wish)) << "behind a counter";
    front.SetActive(false);
    Paint(LabelSight::kRecastFrames);
    EXPECT_TRUE(Drawn(wish)) << "the counter taken away";
}

TEST_F(LabelSightTest, EachLabelCastsARayOnlyEveryFewFrames) {
    Box("Wall", {0.0f, 0.0f, 5.0f}, {2.0f, 3.0f, 0.2f}, Look::Opaque);
    for (int i = 0; i < 6; ++i)
        Label("label" + std::to_string(i), {-5.0f + 2.0f * static_cast<float>(i), 0.0f, 10.0f});
    Paint(1);
    const std::uint64_t first = painter.labelSight().rays();
    EXPECT_EQ(first, 6u) << "every label is looked at when it first shows";
    constexpr int kFrames = 40;
    Paint(kFrames);
    EXPECT_LE(painter.labelSight().rays() - first, 6u * (kFrames / LabelSight::kRecastFrames + 1));
}

}  // namespace
