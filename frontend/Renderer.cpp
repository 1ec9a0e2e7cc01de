// The world renderer's life (Init, Shutdown) and its frame: the stages run in order, each timed into
// the frame's statistics. The stages themselves are in render/.
#include "frontend/Renderer.h"

#include <chrono>

#include "frontend/render/Shaders.h"
#include "platform/Log.h"
#include "platform/render/RenderSettings.h"

using namespace render;

Renderer::Renderer() = default;
Renderer::~Renderer() {
    Shutdown();
}

// Builds the five variants of the lit program from one pair of shader sources, told apart only by
// the #define lines put in front of them. Each old program is destroyed first, since
// SetShadowFiltering calls this again on a running renderer. It stops at the first variant that
// fails, leaving the reason in `error`.
bool Renderer::BuildLitPrograms(std::string& error) {
    const std::string pcf = shadowFiltering_ ? "#define PCF 1\n" : "#define PCF 0\n";
    struct Variant {
        Program* program;
        const char* defines;
    };
    for (const Variant& v : {
             Variant{&lit_, "#define TEXTURED 0\n#define SUNLESS 0\n#define FLAT 0\n#define SHADED 0\n"},
             Variant{&sunless_, "#define TEXTURED 0\n#define SUNLESS 1\n#define FLAT 0\n#define SHADED 0\n"},
             Variant{&textured_, "#define TEXTURED 1\n#define SUNLESS 0\n#define FLAT 0\n#define SHADED 0\n"},
             Variant{&flatLit_, "#define TEXTURED 0\n#define SUNLESS 0\n#define FLAT 1\n#define SHADED 0\n"},
             Variant{&shadedFlat_,
                     "#define TEXTURED 0\n#define SUNLESS 0\n#define FLAT 1\n#define SHADED 1\n"},
         }) {
        v.program->Destroy();
        if (!v.program->Build(shaders::kLitVert, shaders::kLitFrag, error, (v.defines + pcf).c_str()))
            return false;
    }
    return true;
}

void Renderer::SetShadowFiltering(bool on) {
    if (on == shadowFiltering_) return;
    shadowFiltering_ = on;
    std::string error;
    // Before Init only the flag is kept, and Init then builds the programs with it.
    if (ready_ && !BuildLitPrograms(error)) Debug::LogError("the renderer's shaders: " + error);
}

void Renderer::Clear(int width, int height) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    const Color c = RenderSettings::skyHorizon;
    gl::ClearColor(c.r, c.g, c.b, 1.0f);
    // glClear obeys the depth mask, so with depth writes left off by earlier drawing the old
    // depths would survive the clear.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawLitPass(const CameraPose& view, int width, int height) {
    stats_ = {};
    if (!ready_) return;
    FrameContext f{view, width, height};
    BeginFrame(f);
    Clear(width, height);
    gl::Enable(GL_DEPTH_TEST);
    // With culling off, the winding of the face built below does not matter.
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    SetUpLit(f, lit_);
    current_ = &lit_;
    BindPlain(lit_);
    // The view's four corners halfway into its depth, facing the eye.
    const glm::mat4 toWorld = glm::inverse(f.viewProj);
    litPass_.Clear();
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        const glm::vec4 p = toWorld * glm::vec4(corner, 0.5f, 1.0f);
        Vertex v;
        // Undoing the projection leaves a w other than 1, and dividing by it gives the corner's
        // place in the world.
        v.position = glm::vec3(p) / p.w;
        v.normal = -view.forward();
        v.uv = glm::vec2(0.0f);
        v.color[0] = v.color[1] = v.color[2] = v.color[3] = 255;
        litPass_.vertices.push_back(v);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2 and together cover the view.
    litPass_.indices = {0, 1, 2, 0, 2, 3};
    litPass_.Upload();
    litPass_.Draw(stats_, 6);
}

// A program that does not build ends Init before any buffer is created. Failing to create the
// sun's maps is not fatal: the renderer goes on with `shadows` off.
bool Renderer::Init(std::string& error) {
    if (!BuildLitPrograms(error) || !depth_.Build(shaders::kDepthVert, shaders::kDepthFrag, error) ||
        !skyProgram_.Build(shaders::kSkyVert, shaders::kSkyFrag, error))
        return false;
    gpu_.Create();
    for (Stream* s : {&opaque_, &blended_, &lines_, &sky_, &litPass_, &figures_.stream})
        s->Create();
    still_.Create();
    // The sun's shadow maps: the still station's, what stands still over it, what moves over that.
    if (!sunMaps_.Create()) shadows = false;
    ready_ = true;
    return true;
}

// Does nothing unless Init succeeded, so the destructor may follow an explicit call. After a
// successful Init the GL context must still be current here, also when the destructor makes the
// call.
void Renderer::Shutdown() {
    if (!ready_) return;
    // The job on the other thread has to end before the figures' stream and skins are taken away.
    figures_.placing.Wait();
    gpu_.Destroy();
    for (Stream* s : {&opaque_, &blended_, &lines_, &sky_, &litPass_, &figures_.stream})
        s->Destroy();
    still_.Destroy();
    figures_.skins.clear();
    for (Program* p : {&lit_, &sunless_, &textured_, &flatLit_, &shadedFlat_, &depth_, &skyProgram_})
        p->Destroy();
    sunMaps_.Destroy();
    ready_ = false;
}

void Renderer::CollectGarbage() {
    // A figure not drawn for a while (gone, or hidden) lets its mesh go.
    std::erase_if(figures_.skins, [&](const auto& entry) { return frame_ - entry.second.seen > 120; });
    gpu_.CollectExpired();
}

namespace {

// Milliseconds on the main thread since the last lap.
class StageClock {
public:
    float Lap() {
        const auto now = std::chrono::steady_clock::now();
        const float ms = std::chrono::duration<float, std::milli>(now - last_).count();
        last_ = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

// Each lap takes in all that ran since the one before: garbage collection and BeginFrame count as
// gathering, the hand-off to the UI as blending. Before Init the statistics are still reset, so
// they read as zeros.
void Renderer::Draw(const CameraPose& view, int width, int height) {
    stats_ = {};
    if (!ready_) return;
    StageClock clock;
    if (++frame_ % 120 == 0) CollectGarbage();
    FrameContext f{view, width, height};
    BeginFrame(f);
    Gather(f);
    stats_.gatherMs = clock.Lap();
    Shadow(f);
    stats_.shadowMs = clock.Lap();
    Opaque(f);
    stats_.opaqueMs = clock.Lap();
    Blended(f);
    HandOffToUi();
    stats_.blendedMs = clock.Lap();
}

void Renderer::DrawShadowOnly(const CameraPose& view, int width, int height) {
    stats_ = {};
    if (!ready_) return;
    FrameContext f{view, width, height};
    BeginFrame(f);
    Gather(f);
    // Has to come before Shadow, so that the maps are drawn afresh instead of being kept from an
    // earlier frame.
    sunMaps_.Forget();
    Shadow(f);
    // The opaque and blended stages do not run here, so the figures' job is waited for explicitly
    // before returning.
    AwaitFigures(f);
}
