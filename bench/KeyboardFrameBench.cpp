// Drawing the keyboard as zerapi-osk draws it at scale 2: a whole frame, and the frame after a key press,
// which repaints only what the press changed (DamageTracker, paintFrame over the last frame, Renderer)
// with the fitted keys a phone uses (the pressed key and its preview).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "bench/KeyboardBenchHost.h"
#include "keyboard/controller/Preferences.h"
#include "platform/render/FramePaint.h"
#include "platform/render/Renderer.h"
#include "platform/ui/DamageTracker.h"

namespace {

using keyboard::bench::Host;

constexpr int kScale = 2;

// Two buffers drawn in turn, each frame over the last, as the surface's buffers are.
struct Frames {
    explicit Frames(ui::View& drawn)
        : view(drawn) {
        width = int(std::ceil(view.bounds().width()));
        height = int(std::ceil(view.bounds().height()));
        for (auto& b : buffers)
            b.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * kScale, height * kScale));
    }

    // What the host does for one frame; whole = a configure or a new scale. False when nothing changed.
    bool draw(bool whole) {
        if (whole)
            tracker.reset();
        auto damage = tracker.collect(view);
        if (!damage)
            return false;
        cairo_surface_t* previous = whole ? nullptr : buffers[current].get();
        current = 1 - current;
        render::paintFrame(buffers[current].get(), previous, width, height, kScale,
                           whole ? std::nullopt : damage,
                           [&](cairo_t* cr) { render::Renderer(kScale).draw(cr, view); });
        return true;
    }

    ui::View& view;
    ui::DamageTracker tracker;
    std::array<render::SurfacePtr, 2> buffers;
    std::size_t current = 0;
    int width = 0, height = 0;
};

Host& fittedHost() {
    keyboard::bench::useBundle();
    static Host host(false);
    static bool loaded = false;
    if (!loaded) {
        foundation::UserDefaults(keyboard::Preferences::suiteName).setObject("keys", "fit");
        host.load();
        host.controller->preferences.keys = keyboard::Preferences::Keys::fit;
        host.controller->viewWillAppear(false);
        host.document->setText("x ", host::EditOrigin::Host);
        host.settle();
        loaded = true;
    }
    return host;
}

void BM_WholeFrameAtScale2(benchmark::State& state) {
    auto& host = fittedHost();
    Frames frames(*host.controller->view());
    for (auto _ : state)
        frames.draw(true);
}
BENCHMARK(BM_WholeFrameAtScale2)->Unit(benchmark::kMillisecond);

// The frame drawn after a finger lands on a letter (its highlight and preview); the release and its frame
// are left out of the time.
void BM_KeyPressFrameAtScale2(benchmark::State& state) {
    auto& host = fittedHost();
    Frames frames(*host.controller->view());
    frames.draw(true);
    const ui::Point at = host.centre(*host.key("k"));
    for (auto _ : state) {
        state.PauseTiming();
        host.touch(ui::TouchPhase::Began, at);
        host.settle();
        state.ResumeTiming();
        if (!frames.draw(false)) {
            state.SkipWithError("the press changed nothing on the screen");
            break;
        }
        state.PauseTiming();
        host.touch(ui::TouchPhase::Cancelled, at);
        host.settle();
        frames.draw(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeyPressFrameAtScale2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
