// One rub of a solar panel: a 256 × 256 brush on a 1024 × 1024 dirt mask, then the upload. The rub
// runs inside a frame whenever the finger has moved, so the whole stroke should stay under 1 ms.
//
//   BM_ScrubStroke            the game's side: brush over the mask, counters, Apply (which marks
//                             the mask for the renderer; headless this is all of the upload)
//   BM_ScrubStrokeWithBytes   the same plus turning what the stroke changed into the RGBA8 bytes the
//                             renderer sends to the GPU (TakeChanged + CopyBytes, as the front end
//                             does before drawing it; the rest of the mask is not sent again)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "player/SolarPanel.h"

namespace {

TextureRef Filled(int size, float green) {
    auto t = Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel(x, y, Color{0.0f, green, 0.0f, 1.0f});
    return t;
}

struct Bench {
    Runtime rt;
    SolarPanel* panel = nullptr;
    Bench() {
        Debug::SetConsoleEcho(false);
        rt.CreationBatch([&] {
            panel = &CreateGameObject("SolarPanel").AddComponent<SolarPanel>();
            panel->dirtMaskTextureBase = Filled(1024, 0.8f);
            panel->dirtBrush = Filled(256, 0.5f);
            panel->material = Material::Create(Color::White());
        });
    }
    // Far enough from the last rub every time, so each one paints.
    void Rub(long long i) {
        const float u = (i % 2 == 0) ? 0.3f : 0.7f;
        panel->PaintAt({u, 0.5f});
        Debug::ClearCaptured();
    }
};

void BM_ScrubStroke(benchmark::State& state) {
    Bench b;
    long long i = 0;
    for (auto _ : state) {
        b.Rub(i++);
        benchmark::DoNotOptimize(b.panel->dirtAmount);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_ScrubStroke)->Unit(benchmark::kMicrosecond);

void BM_ScrubStrokeWithBytes(benchmark::State& state) {
    Bench b;
    std::vector<std::uint8_t> bytes;
    long long i = 0;
    for (auto _ : state) {
        b.Rub(i++);
        Texture2D& mask = *b.panel->dirtMaskTexture;
        mask.CopyBytes(mask.TakeChanged(), bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ScrubStrokeWithBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
