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
    if (ready_ && !BuildLitPrograms(error)) Debug::LogError("the renderer's shaders: " + error);
}

void Renderer::Clear(int width, int height) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    const Color c = RenderSettings::skyHorizon;
    gl::ClearColor(c.r, c.g, c.b, 1.0f);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool Renderer::Init(std::string& error) {
    if (!BuildLitPrograms(error) || !depth_.Build(shaders::kDepthVert, shaders::kDepthFrag, error) ||
        !skyProgram_.Build(shaders::kSkyVert, shaders::kSkyFrag, error))
        return false;
    gpu_.Create();
    for (Stream* s : {&opaque_, &blended_, &lines_, &still_, &sky_, &figures_})
        s->Create();
    // The still batch's shadow faces never change between rebuilds: a buffer and a vertex array of their
    // own over the same vertices.
    gl::GenVertexArrays(1, &stillShadowVao_);
    gl::GenBuffers(1, &stillShadowIbo_);
    gl::BindVertexArray(stillShadowVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, still_.vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, stillShadowIbo_);
    SetupVertexLayout();
    gl::BindVertexArray(0);
    // Two sun shadow maps: the still station's, and the one the moving casters are added to.
    if (!sunMaps_.Create()) shadows = false;
    ready_ = true;
    return true;
}

void Renderer::Shutdown() {
    if (!ready_) return;
    placing_.Wait();
    gpu_.Destroy();
    for (Stream* s : {&opaque_, &blended_, &lines_, &still_, &sky_, &figures_})
        s->Destroy();
    for (Program* p : {&lit_, &sunless_, &textured_, &flatLit_, &shadedFlat_, &depth_, &skyProgram_})
        p->Destroy();
    sunMaps_.Destroy();
    gl::DeleteVertexArrays(1, &stillShadowVao_);
    gl::DeleteBuffers(1, &stillShadowIbo_);
    tracked_.clear();
    skins_.clear();
    stillEntries_.clear();
    stillTriangles_.clear();
    stillPlanes_.clear();
    stillVisible_.clear();
    stillShadowIndices_ = 0;
    stillVisibleGeneration_ = ~0ull;
    ready_ = false;
}

void Renderer::CollectGarbage() {
    // A figure not drawn for a while (gone, or hidden) lets its mesh go.
    std::erase_if(skins_, [&](const auto& entry) { return frame_ - entry.second.seen > 120; });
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
    sunMaps_.Forget();
    Shadow(f);
    AwaitFigures(f);
}
