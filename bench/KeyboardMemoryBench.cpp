// Resident memory of a keyboard process: the controller shown and laid out, its lexicon loaded, a word
// typed and its suggestions shown. Each measurement runs in a fresh child process (forked before
// anything else is loaded), so the figures are those of a process holding one keyboard and nothing else
// of the benchmark. Targets: the shipped lexicon <= 30 MB; a 100 000-record lexicon <= 35 MB once loaded
// (counter rss_MB) and <= 40 MB at the peak of loading (peak_MB, the high-water mark).
// Run with
//   build/bin/bench_keyboard_memory

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/KeyboardBenchHost.h"
#include "keyboard/suggestions/LexiconCache.h"
#include "keyboard/suggestions/LexiconDecoder.h"
#include "tests/suggestions/LexiconGenerator.h"

namespace {

namespace fs = std::filesystem;

// VmRSS and VmHWM of this process, in MB (10^6 bytes).
std::pair<double, double> residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double rss = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            rss = std::stod(line.substr(6)) * 1024 / 1e6;
        else if (line.starts_with("VmHWM:"))
            peak = std::stod(line.substr(6)) * 1024 / 1e6;
    }
    return {rss, peak};
}

// Runs work in a child process and answers the two figures it reports.
template <typename Work> bool inChild(Work work, double figures[2]) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        double out[2] = {0, 0};
        work(out);
        const bool ok = ::write(pipeFds[1], out, sizeof out) == static_cast<ssize_t>(sizeof out);
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeFds[1]);
    const bool ok = child > 0 && ::read(pipeFds[0], figures, 2 * sizeof(double)) ==
                                     static_cast<ssize_t>(2 * sizeof(double));
    ::close(pipeFds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measureKeyboard(const std::optional<fs::path>& lexicon, bool plainLettersFindTones, double out[2]) {
    const fs::path folder = keyboard::bench::useBundle(lexicon);
    if (lexicon && fs::exists(suggestions::lexiconCachePath(*lexicon)))
        fs::create_symlink(suggestions::lexiconCachePath(*lexicon),
                           suggestions::lexiconCachePath(folder / "resources" / "suggestions.json"));
    {
        keyboard::bench::Host kb;
        kb.controller->preferences.plainLettersFindTones = plainLettersFindTones;
        kb.settle(); // the lexicon is loaded
        kb.tap("k");
        kb.tap("a");
        if (plainLettersFindTones)
            kb.tap("q"); // no exact hit for "kaq": the folded rounds are searched
        kb.clock->advance(0.2);
        kb.settle(); // suggestions shown
        const auto [rss, peak] = residentMegabytes();
        out[0] = rss;
        out[1] = peak;
        if (!kb.controller->entriesReady || kb.controller->entries->isEmpty())
            out[0] = out[1] = -1;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored); // the child ends with _exit: no static cleanup runs
}

void report(benchmark::State& state, const std::optional<fs::path>& lexicon,
            bool plainLettersFindTones = false) {
    double figures[2] = {0, 0};
    for (auto _ : state) {
        if (!inChild([&](double out[2]) { measureKeyboard(lexicon, plainLettersFindTones, out); }, figures) ||
            figures[0] < 0) {
            state.SkipWithError("the measuring process failed or loaded no lexicon");
            return;
        }
    }
    state.counters["rss_MB"] = figures[0];
    state.counters["peak_MB"] = figures[1];
}

void ShippedLexicon(benchmark::State& state) {
    report(state, std::nullopt);
}
BENCHMARK(ShippedLexicon)->Iterations(1)->Unit(benchmark::kMillisecond);

// range(0): 0 the JSON file alone, 1 with its compiled cache beside it; range(1): plain letters find
// toned words (the word typed has no exact hit, so the folded rounds run); range(2): records.
void GeneratedLexicon(benchmark::State& state) {
    const fs::path file =
        fs::temp_directory_path() / ("zk-bench-lexicon-" + std::to_string(::getpid()) + ".json");
    const bool compiled = state.range(0) != 0;
    double unused[2];
    // Generated in a child of its own, so that none of the generator's memory reaches the measured one.
    inChild(
        [&](double*) {
            nlohmann::json entries = nlohmann::json::array();
            for (const auto& entry : suggestions::testing::generateLexicon(
                     {.records = static_cast<std::size_t>(state.range(2)), .seed = 7})) {
                nlohmann::json record{{"z", entry.z}, {"e", entry.e}};
                if (entry.t)
                    record["t"] = *entry.t;
                entries.push_back(std::move(record));
            }
            std::ofstream(file) << nlohmann::json{{"entries", entries}}.dump();
            std::string error;
            if (compiled)
                suggestions::writeLexiconCache(*suggestions::decodeLexiconFile(file), file, &error);
        },
        unused);
    report(state, file, state.range(1) != 0);
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(suggestions::lexiconCachePath(file), ignored);
}
BENCHMARK(GeneratedLexicon)
    ->ArgsProduct({{0, 1}, {0, 1}, {100000}})
    ->ArgsProduct({{0, 1}, {0, 1}, {1000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
