// Outside text the keyboard must not choke on, with its targets on the 2-core build machine (medians):
//   KeystrokeShowingLongEntries  the keystroke "l" of "kel" in a word list holding "kel" with 100 000
//                                combining marks (200 KB) and a plain word of 10 MB: the tap, then the
//                                candidates shown and laid out once the search is back          <= 16 ms
//                                (the search itself runs on the background queue and is not counted)
//   KeystrokeIn10MBField/end     a letter typed at the end of a 10 MB field: the tap, the document's
//                                edit, the layout                                                 <= 1 ms
//   KeystrokeIn10MBField/middle  the same in the middle of the field                             <= 1 ms
// Run with
//   build/bin/bench_long_text --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "bench/KeyboardBenchHost.h"
#include "platform/foundation/GlobalQueue.h"

namespace {

using keyboard::bench::Host;
using Clock = std::chrono::steady_clock;

std::string marked() {
    std::string text = "kel";
    for (int i = 0; i < 100'000; ++i)
        text += "\u0301";
    return text;
}

const std::string plainWord = "kelo" + std::string(10'000'000, 'o');

std::filesystem::path writeLexicon() {
    const auto file =
        std::filesystem::temp_directory_path() / ("zk-bench-long-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary)
        << R"({"entries": [{"z": ")" << marked() << R"(", "e": "marks"}, {"z": ")" << plainWord
        << R"(", "e": "plain"}, {"z": "kelo", "e": "lamp"}]})";
    return file;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void KeystrokeShowingLongEntries(benchmark::State& state) {
    Host kb;
    kb.settle();
    std::size_t shown = 0;
    for (auto _ : state) {
        kb.controller->composing.clear();
        kb.document->setText("");
        kb.tap("k");
        kb.tap("e");
        kb.settle();
        const ui::Point l = kb.centre(*kb.key("l"));

        auto start = Clock::now();
        kb.touch(ui::TouchPhase::Began, l);
        kb.touch(ui::TouchPhase::Ended, l);
        kb.window->layoutIfNeeded();
        double elapsed = seconds(Clock::now() - start);

        // The quiet period passes and the search runs on the background queue: not the main thread's time.
        kb.clock->advance(kb.controller->suggestionDebounceSeconds);
        foundation::MainQueue::shared().runDue();
        foundation::GlobalQueue::userInitiated().waitUntilIdle();

        start = Clock::now();
        foundation::MainQueue::shared().runDue(); // the results are shown
        kb.window->layoutIfNeeded();
        elapsed += seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        shown = kb.controller->candidatesStack->arrangedSubviews().size();
    }
    if (shown < 3)
        state.SkipWithError(
            ("the long entries were not shown: " + std::to_string(shown) + " candidates").c_str());
}
BENCHMARK(KeystrokeShowingLongEntries)->UseManualTime()->Unit(benchmark::kMillisecond);

void KeystrokeIn10MBField(benchmark::State& state) {
    const bool middle = state.range(0) == 1;
    Host kb;
    kb.document->setText(std::string(5'000'000, 'a') + " " + std::string(5'000'000, 'b'));
    kb.settle();
    if (middle)
        kb.document->setCursor(5'000'000);
    kb.settle();
    const ui::Point q = kb.centre(*kb.key("q"));
    for (auto _ : state) {
        kb.touch(ui::TouchPhase::Began, q);
        kb.touch(ui::TouchPhase::Ended, q);
        kb.window->layoutIfNeeded();
        state.PauseTiming();
        kb.controller->backspaceTapped(); // the field keeps its size
        kb.settle();
        state.ResumeTiming();
    }
    state.SetLabel(middle ? "middle" : "end");
}
BENCHMARK(KeystrokeIn10MBField)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const auto lexicon = writeLexicon();
    keyboard::bench::useBundle(lexicon);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(lexicon);
    return 0;
}
