// The paths a user feels, on the real controller in a 390 x 844 window, with their targets on the
// 2-core build machine (medians):
//   LetterTapEndingShift  a letter tap that ends a one-shot shift: action, rebuildKeys(), layout  <= 1 ms
//   EmojiPage             building and laying out the emoji page of 96 emoji                    <= 3 ms
//   VowelPopup            opening the vowel popup by a long press                               <= 0.5 ms
//   EmojiTap              an emoji tap on the emoji page, storing the recents included          <= 0.5 ms
//   LoadToFirstFrame      making, loading and showing the controller up to the first laid-out
//                         frame (the lexicon loads on the background queue; not waited for)     <= 20 ms
//   ColdLoadToFirstFrame  the same as the first keyboard of a fresh process (fonts, text services)
//   DrawFrame             drawing the whole keyboard at scale 2                                 <= 8 ms
//   FittedLetterTap       "Fit the screen": a letter's press (pressed look, preview) and lift   <= 0.3 ms
//   FittedDrawFrame       "Fit the screen": a frame at scale 2, suggestions up, a letter held   <= 4 ms
// Run with
//   build/bin/bench_keyboard --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/KeyboardBenchHost.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/Renderer.h"

namespace {

using keyboard::bench::Host;

void LetterTapEndingShift(benchmark::State& state) {
    Host kb;
    kb.settle();
    for (auto _ : state) {
        state.PauseTiming();
        kb.controller->composing.clear();
        kb.document->setText("Mama ");
        kb.tap("shift"); // one-shot shift on: the letter keys show capitals
        kb.settle();
        const ui::Point k = kb.centre(*kb.key("S")); // on screen without scrolling the row
        state.ResumeTiming();
        kb.touch(ui::TouchPhase::Began, k);
        kb.touch(ui::TouchPhase::Ended, k); // types "S", ends the shift, rebuilds the keys
        kb.window->layoutIfNeeded();
    }
    if (kb.controller->shift || kb.document->text() != "Mama S")
        state.SkipWithError(("the tap did not type a capital and end the shift: shift " +
                             std::to_string(kb.controller->shift) + ", caps " +
                             std::to_string(kb.controller->caps) + ", " +
                             std::to_string(kb.document->text().size()) + " bytes")
                                .c_str());
}
BENCHMARK(LetterTapEndingShift)->Unit(benchmark::kMillisecond);

void EmojiPage(benchmark::State& state) {
    Host kb;
    kb.settle();
    kb.controller->page = keyboard::KeyboardViewController::Page::emoji;
    kb.controller->emojiCategory = 2; // the 96 emoji of the people tab
    kb.controller->rebuildKeys();
    kb.window->layoutIfNeeded();
    for (auto _ : state) {
        kb.controller->rebuildKeys();
        kb.window->layoutIfNeeded();
    }
}
BENCHMARK(EmojiPage)->Unit(benchmark::kMillisecond);

// An emoji tap on the emoji page as the main thread pays for it: the touch, inserting the emoji, putting
// it at the front of the recents and handing them to the user defaults (which write them to disk on their
// own thread). Two cells are tapped in turn, so every tap changes the stored list.
void EmojiTap(benchmark::State& state) {
    Host kb;
    kb.settle();
    kb.controller->page = keyboard::KeyboardViewController::Page::emoji;
    kb.controller->emojiCategory = 2;
    kb.controller->rebuildKeys();
    kb.window->layoutIfNeeded();
    std::vector<std::shared_ptr<ui::Button>> cells;
    std::function<void(ui::View&)> visit = [&](ui::View& v) {
        auto* b = dynamic_cast<ui::Button*>(&v);
        const std::string title = b ? b->titleForState(ui::ControlState::Normal).value_or("") : std::string();
        const auto& tabs = kb.controller->emojiCategoryLabels;
        if (b && !b->isHidden() && !title.empty() && static_cast<unsigned char>(title[0]) >= 0xF0 &&
            std::find(tabs.begin(), tabs.end(), title) == tabs.end())
            cells.push_back(std::static_pointer_cast<ui::Button>(b->shared_from_this()));
        for (const auto& child : v.subviews())
            visit(*child);
    };
    visit(*kb.controller->view());
    if (cells.size() < 2) {
        state.SkipWithError("no emoji cells");
        return;
    }
    const ui::Point points[] = {kb.centre(*cells[0]), kb.centre(*cells[1])};
    std::size_t taps = 0;
    for (auto _ : state) {
        const ui::Point p = points[taps++ % 2];
        kb.touch(ui::TouchPhase::Began, p);
        kb.touch(ui::TouchPhase::Ended, p);
        state.PauseTiming();
        kb.settle();
        state.ResumeTiming();
    }
    foundation::UserDefaults::synchronize();
    const auto stored = foundation::UserDefaults::standard().objectForKey(kb.controller->recentsDefaultsKey);
    const std::string last = cells[(taps - 1) % 2]->titleForState(ui::ControlState::Normal).value_or("");
    if (!stored || stored->stringArray().empty() || stored->stringArray().front() != last)
        state.SkipWithError("the recents were not stored");
}
BENCHMARK(EmojiTap)->Unit(benchmark::kMicrosecond);

void VowelPopup(benchmark::State& state) {
    Host kb;
    kb.settle();
    const ui::Point a = kb.centre(*kb.key("a"));
    for (auto _ : state) {
        state.PauseTiming();
        kb.touch(ui::TouchPhase::Began, a);
        kb.clock->advance(0.5);
        state.ResumeTiming();
        kb.settle(); // the long press is recognised: the popup opens and is laid out
        state.PauseTiming();
        if (!kb.controller->variationPopup) {
            state.SkipWithError("no popup");
            break;
        }
        kb.touch(ui::TouchPhase::Cancelled, a);
        kb.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(VowelPopup)->Unit(benchmark::kMicrosecond);

// What a user waits for when the keyboard appears: the host loads and shows it, and its first frame is
// drawn.
void loadAndDrawFirstFrame(Host& kb) {
    kb.load();
    auto& view = *kb.controller->view();
    const double scale = 2;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(view.bounds().width() * scale),
                                   static_cast<int>(view.bounds().height() * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    render::Renderer(scale).draw(cr, view);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

void LoadToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto kb = std::make_unique<Host>(false);
        state.ResumeTiming();
        loadAndDrawFirstFrame(*kb);
        state.PauseTiming();
        kb.reset(); // waits for the lexicon load, outside the timing
        state.ResumeTiming();
    }
}
BENCHMARK(LoadToFirstFrame)->Unit(benchmark::kMillisecond);

// The same in a fresh process, as when the system starts the extension: the first keyboard of the process
// pays for loading fonts and the text services. Each iteration starts this program again (a fork of a
// process with worker threads could not run the queues) to time its one load.
double timeOneColdLoad() {
    const auto start = std::chrono::steady_clock::now();
    Host kb(false);
    loadAndDrawFirstFrame(kb);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ColdLoadToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        FILE* child = ::popen(("'" + self + "' --time-one-cold-load").c_str(), "r");
        double seconds = -1;
        if (!child || std::fscanf(child, "%lf", &seconds) != 1 || ::pclose(child) != 0 || seconds < 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(ColdLoadToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void drawFrames(benchmark::State& state, Host& kb) {
    auto& view = *kb.controller->view();
    const double scale = 2;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(view.bounds().width() * scale),
                                   static_cast<int>(view.bounds().height() * scale));
    const render::Renderer renderer(scale);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        renderer.draw(cr, view);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}

void DrawFrame(benchmark::State& state) {
    Host kb;
    kb.settle();
    kb.tap("k"); // a word typed: the candidate bar shows suggestions
    kb.clock->advance(0.2);
    kb.settle();
    drawFrames(state, kb);
}
BENCHMARK(DrawFrame)->Unit(benchmark::kMillisecond);

// "Fit the screen": the keys as the user chose them in the shared suite (the benchmarks' own defaults
// folder), read as the keyboard is about to appear.
void fitTheScreen(Host& kb) {
    foundation::UserDefaults(keyboard::Preferences::suiteName).setObject("keys", "fit");
    kb.controller->preferences.keys = keyboard::Preferences::Keys::fit;
    kb.controller->viewWillAppear(false);
    kb.settle();
}

// A plain letter tap in "Fit the screen": the press shows the key pressed and its preview, the lift
// types the letter and takes both away; then the layout pass.
void FittedLetterTap(benchmark::State& state) {
    Host kb;
    fitTheScreen(kb);
    kb.document->setText("Mama ");
    kb.controller->shift = false;
    kb.controller->rebuildKeys();
    kb.settle();
    const ui::Point g = kb.centre(*kb.key("g"));
    for (auto _ : state) {
        kb.touch(ui::TouchPhase::Began, g);
        kb.window->layoutIfNeeded();
        kb.touch(ui::TouchPhase::Ended, g);
        kb.window->layoutIfNeeded();
        state.PauseTiming();
        kb.controller->composing.clear();
        kb.document->setText("Mama ");
        state.ResumeTiming();
    }
    kb.touch(ui::TouchPhase::Began, g);
    kb.touch(ui::TouchPhase::Ended, g);
    if (kb.document->text() != "Mama g" || kb.controller->keyPreview)
        state.SkipWithError("the tap did not type or left its preview");
}
BENCHMARK(FittedLetterTap)->Unit(benchmark::kMillisecond);

// A frame of "Fit the screen" at scale 2 with suggestions shown and a letter held (its preview up).
void FittedDrawFrame(benchmark::State& state) {
    Host kb;
    fitTheScreen(kb);
    kb.tap("k");
    kb.clock->advance(0.2);
    kb.settle();
    kb.touch(ui::TouchPhase::Began, kb.centre(*kb.key("e")));
    kb.window->layoutIfNeeded();
    if (!kb.controller->keyPreview)
        state.SkipWithError("no preview");
    drawFrames(state, kb);
}
BENCHMARK(FittedDrawFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    keyboard::bench::useBundle();
    if (argc == 2 && std::string(argv[1]) == "--time-one-cold-load") {
        std::printf("%.9f\n", timeOneColdLoad());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
