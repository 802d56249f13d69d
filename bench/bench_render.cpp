// The wallpaper's hot path: load, turn, crop, place, logo and bitmap write,
// for a large camera photo (as JPEG and as WebP) and a large PNG, on a
// 1920 x 1080 screen.

#include "bench/Photos.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "engine/WallpaperRender.h"
#include "platform/Screen.h"
#include "platform/Services.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A namespace-scope screen of 1920 x 1080 that render() installs into services() before each run,
// so it has to live as long as every benchmark.
FixedScreen screen(1920, 1080);

// The source pictures, written once into a temporary folder that is removed when the object is
// destroyed at exit. The jpeg and webp paths hold the same 6000 x 4000 image, the png a 4000 x
// 3000 one, and bitmap is where each render is saved. Members are initialised in declaration
// order, so dir exists before any path is built from it.
struct Pictures {
    QTemporaryDir dir;
    QString jpeg = dir.path() + QStringLiteral("/photo.jpg");
    QString webp = dir.path() + QStringLiteral("/photo.webp");
    QString png = dir.path() + QStringLiteral("/picture.png");
    QString bitmap = dir.path() + QStringLiteral("/ZOZ.bmp");
    Pictures() {
        const QImage photo = photoLike(6000, 4000);
        writePhoto(jpeg, photo);
        writePhoto(webp, photo, "webp");
        writePhoto(png, photoLike(4000, 3000), "png");
    }
};

// Built on first call. main calls it before the benchmarks start, so writing the pictures is never
// timed inside the first run.
Pictures& pictures() {
    static Pictures p;
    return p;
}

// Sets the shared Options Border and DisplayMMessage before the loop, so each benchmark leaves
// them set for the next one. Each pass builds a fresh host, renders the picture into its LEAD1 and
// saves that as the bitmap. position and rotation are reset from the arguments on every pass.
void render(benchmark::State& state, const QString& path, int16_t placement, int16_t border) {
    services().screen = &screen;
    Options.Border = border;
    Options.DisplayMMessage = true;
    for (auto _ : state) {
        frmLeadControl host;
        int16_t position = placement;
        int32_t rotation = 0;
        // A nonzero result from either the build or the save marks the benchmark as failed, and
        // the break ends the loop at once instead of timing failed renders.
        if (BuildWallpaperImage(host, path, position, -1, 0, 0, 0, rotation) != 0 ||
            host.LEAD1.save(pictures().bitmap) != 0) {
            state.SkipWithError("rendering failed");
            break;
        }
        // Overwritten on every pass, so the reported size is the last render's.
        state.counters["width"] = host.LEAD1.width();
        state.counters["height"] = host.LEAD1.height();
    }
}

// The benchmarks below differ only in the picture, the placement number and the border passed to
// render(). The best-fit runs use a border of 0, and all the others use 20.
void BM_PhotoBestFit(benchmark::State& s) {
    render(s, pictures().jpeg, 4, 0);
}
void BM_PhotoCentre(benchmark::State& s) {
    render(s, pictures().jpeg, 2, 20);
}
void BM_PhotoStretch(benchmark::State& s) {
    render(s, pictures().jpeg, 3, 20);
}
void BM_PhotoTile(benchmark::State& s) {
    render(s, pictures().jpeg, 1, 20);
}
void BM_WebpBestFit(benchmark::State& s) {
    render(s, pictures().webp, 4, 0);
}
void BM_WebpCentre(benchmark::State& s) {
    render(s, pictures().webp, 2, 20);
}
void BM_PngBestFit(benchmark::State& s) {
    render(s, pictures().png, 4, 0);
}
void BM_PngCentre(benchmark::State& s) {
    render(s, pictures().png, 2, 20);
}
void BM_PngStretch(benchmark::State& s) {
    render(s, pictures().png, 3, 20);
}
void BM_PngTile(benchmark::State& s) {
    render(s, pictures().png, 1, 20);
}

} // namespace

BENCHMARK(BM_PhotoBestFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpBestFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBestFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngCentre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngTile)->Unit(benchmark::kMillisecond);

// The offscreen platform lets the GUI application start without a display. pictures() runs before
// Initialize, so the files already exist when timing starts.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    pictures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
