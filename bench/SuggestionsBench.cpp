// Lexicon search and loading at 10 000, 100 000 and 1 000 000 generated Zerapi-like records.
//
// Targets at 100 000 records: every query's median at most 5 ms and at least 10 times faster than the
// literal algorithm (the Reference benchmarks, run in the same process on the same data); decoding the
// file at most 60 ms; the resident memory the loaded lexicon adds at most 20 MB (LexiconMemory's
// added_MiB counter). With plain letters finding toned words (SearchTones against ReferenceTones):
// every one- to four-letter query at most 1 ms (SearchTonesSweep's worst) and at least 100 times
// faster; loading from the compiled cache (LoadCompiled) at most 20 ms. Run with
//   build/bin/bench_suggestions --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "keyboard/suggestions/Lexicon.h"
#include "keyboard/suggestions/LexiconCache.h"
#include "keyboard/suggestions/LexiconDecoder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "tests/suggestions/LexiconGenerator.h"
#include "tests/suggestions/ReferenceSearch.h"

namespace {

using suggestions::Lexicon;
using suggestions::LexiconEntry;

struct Data {
    std::vector<LexiconEntry> entries;
    std::shared_ptr<const Lexicon> lexicon;
};

const Data& data(std::size_t records) {
    static std::map<std::size_t, Data> cache;
    auto found = cache.find(records);
    if (found == cache.end()) {
        Data d;
        d.entries = suggestions::testing::generateLexicon({.records = records, .seed = 42});
        d.lexicon = std::make_shared<const Lexicon>(d.entries);
        found = cache.emplace(records, std::move(d)).first;
    }
    return found->second;
}

// The queries: a single vowel (the most hits, mostly substrings), a common two-letter start, the first
// four characters of a generated word (with tone marks or ɛ, ɔ, ŋ when the generator gave them), and a
// text found nowhere.
const std::vector<std::string>& queries() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> q = {"a", "ka", "", "xqj"};
        for (const LexiconEntry& entry : data(10000).entries) {
            const std::string z = foundation::text::lowercased(entry.z);
            const auto characters = foundation::text::characters(z);
            const bool beyondAscii = z.size() > characters.size();
            if (characters.size() >= 4 && beyondAscii && z.find(' ') == std::string::npos) {
                for (std::size_t i = 0; i < 4; ++i) {
                    q[2] += characters[i];
                }
                break;
            }
        }
        return q;
    }();
    return list;
}

// With plain letters finding toned words: the same kinds of query plus the ones that need the folded
// rounds (plain letters typed for a word with marks, an open vowel, a query with marks of its own).
const std::vector<std::string>& tonesQueries() {
    static const std::vector<std::string> list = {
        "a", "ka", queries()[2], "xqj", suggestions::reference::fold(queries()[2], true), "\u0254", "oba"};
    return list;
}

void BM_SearchTones(benchmark::State& state) {
    const Data& d = data(static_cast<std::size_t>(state.range(0)));
    const std::string& q = tonesQueries()[static_cast<std::size_t>(state.range(1))];
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = d.lexicon->search(q, 20, true);
        hits = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("q=\"" + q + "\" hits=" + std::to_string(hits));
}

double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every kind of one- to four-letter query at once: the first one to four characters of 400 records'
// Zerapi or English side (trimmed), as stored, without their marks and in plain letters, each searched 9
// times with plain letters finding toned words. Reports the slowest query's median (wall and processor time
// of this thread), how many queries' medians exceed 1 ms of processor time, the median of all, and the
// literal ranking's time on the slowest query.
void BM_SearchTonesSweep(benchmark::State& state) {
    const Data& d = data(static_cast<std::size_t>(state.range(0)));
    std::vector<std::string> sweep;
    suggestions::testing::Random random(2026);
    while (sweep.size() < 1200) {
        const LexiconEntry& record = random.pick(d.entries);
        const auto side = foundation::text::lowercased(random.chance(70) ? record.z : record.e);
        const auto characters = foundation::text::characters(side);
        std::string typed;
        for (std::size_t i = 0; i < characters.size() && i < 1 + sweep.size() % 4; ++i) {
            typed += characters[i];
        }
        const std::string q = foundation::text::trimmed(typed); // as the keyboard searches
        if (q.empty()) {
            continue;
        }
        sweep.push_back(q);
        sweep.push_back(suggestions::reference::fold(q, false));
        sweep.push_back(suggestions::reference::fold(q, true));
    }
    std::vector<double> wall(sweep.size()), cpu(sweep.size());
    for (auto _ : state) {
        for (std::size_t k = 0; k < sweep.size(); ++k) {
            std::vector<double> w, c;
            for (int run = 0; run < 9; ++run) {
                const auto start = std::chrono::steady_clock::now();
                const double startCpu = threadSeconds();
                auto result = d.lexicon->search(sweep[k], 20, true);
                benchmark::DoNotOptimize(result);
                c.push_back(threadSeconds() - startCpu);
                w.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            std::nth_element(w.begin(), w.begin() + 4, w.end());
            std::nth_element(c.begin(), c.begin() + 4, c.end());
            wall[k] = w[4];
            cpu[k] = c[4];
        }
    }
    const auto worst = std::max_element(cpu.begin(), cpu.end()) - cpu.begin();
    state.counters["queries"] = static_cast<double>(sweep.size());
    state.counters["over_1ms_cpu"] =
        static_cast<double>(std::count_if(cpu.begin(), cpu.end(), [](double t) { return t > 1e-3; }));
    state.counters["worst_cpu_ms"] = cpu[static_cast<std::size_t>(worst)] * 1e3;
    state.counters["worst_wall_ms"] = *std::max_element(wall.begin(), wall.end()) * 1e3;
    std::nth_element(cpu.begin(), cpu.begin() + static_cast<std::ptrdiff_t>(cpu.size() / 2), cpu.end());
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2] * 1e3;
    // The literal ranking, once, on the slowest query: the least it could be ahead.
    const std::string& slowest = sweep[static_cast<std::size_t>(worst)];
    const double referenceStart = threadSeconds();
    auto reference = suggestions::reference::search(d.entries, slowest, 20, true);
    benchmark::DoNotOptimize(reference);
    const double referenceCpu = threadSeconds() - referenceStart;
    state.counters["slowest_reference_cpu_ms"] = referenceCpu * 1e3;
    state.counters["slowest_faster_x"] = referenceCpu / (state.counters["worst_cpu_ms"] * 1e-3);
    state.SetLabel("slowest q=\"" + slowest + "\"");
}

void BM_ReferenceTones(benchmark::State& state) {
    const Data& d = data(static_cast<std::size_t>(state.range(0)));
    const std::string& q = tonesQueries()[static_cast<std::size_t>(state.range(1))];
    for (auto _ : state) {
        auto result = suggestions::reference::search(d.entries, q, 20, true);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("q=\"" + q + "\"");
}

void BM_Search(benchmark::State& state) {
    const Data& d = data(static_cast<std::size_t>(state.range(0)));
    const std::string& q = queries()[static_cast<std::size_t>(state.range(1))];
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = d.lexicon->search(q, 20);
        hits = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("q=\"" + q + "\" hits=" + std::to_string(hits));
}

void BM_Reference(benchmark::State& state) {
    const Data& d = data(static_cast<std::size_t>(state.range(0)));
    const std::string& q = queries()[static_cast<std::size_t>(state.range(1))];
    for (auto _ : state) {
        auto result = suggestions::reference::search(d.entries, q, 20);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel("q=\"" + q + "\"");
}

std::filesystem::path lexiconFile(std::size_t records) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("zk-bench-lexicon-" + std::to_string(::getpid()) + "-" + std::to_string(records) + ".json");
    if (!std::filesystem::exists(path)) {
        nlohmann::json list = nlohmann::json::array();
        for (const LexiconEntry& entry :
             suggestions::testing::generateLexicon({.records = records, .seed = 42})) {
            nlohmann::json record = {{"z", entry.z}, {"e", entry.e}};
            if (entry.t) {
                record["t"] = *entry.t;
            }
            list.push_back(std::move(record));
        }
        std::ofstream(path) << nlohmann::json{{"entries", list}}.dump(1);
        std::atexit([] {
            std::error_code ignored;
            for (const auto& file :
                 std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
                if (file.path().filename().string().rfind("zk-bench-lexicon-" + std::to_string(::getpid()),
                                                          0) == 0) {
                    std::filesystem::remove(file.path(), ignored);
                }
            }
        });
    }
    return path;
}

// Reading and decoding the file into the search-ready lexicon, as the keyboard's background load does.
void BM_Load(benchmark::State& state) {
    const auto path = lexiconFile(static_cast<std::size_t>(state.range(0)));
    std::size_t records = 0;
    for (auto _ : state) {
        const auto bytes = foundation::readWholeFile(path);
        auto lexicon = suggestions::decodeLexicon(*bytes);
        records = lexicon->size();
        benchmark::DoNotOptimize(lexicon);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

// Reading the file's compiled cache (written once beforehand), as the keyboard's load does when the
// cache beside the file is up to date: the size and hash of the file are checked on every load.
void BM_LoadCompiled(benchmark::State& state) {
    const auto path = lexiconFile(static_cast<std::size_t>(state.range(0)));
    std::string error;
    if (!suggestions::writeLexiconCache(*suggestions::decodeLexiconFile(path), path, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t records = 0;
    for (auto _ : state) {
        auto lexicon = suggestions::decodeLexiconFile(path);
        records = lexicon->size();
        benchmark::DoNotOptimize(lexicon);
    }
    std::filesystem::remove(suggestions::lexiconCachePath(path));
    state.counters["records"] = static_cast<double>(records);
}

// Reading and decoding the file, then the first search that reads toned words from plain letters: no
// work is left for a first search to do.
void BM_LoadAndFirstTonesSearch(benchmark::State& state) {
    const auto path = lexiconFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto bytes = foundation::readWholeFile(path);
        auto lexicon = suggestions::decodeLexicon(*bytes);
        auto result = lexicon->search("oba", 20, true);
        benchmark::DoNotOptimize(result);
    }
}

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// Resident memory added by one loaded lexicon, measured after the decoder's temporary buffers are freed.
void BM_LexiconMemory(benchmark::State& state) {
    const auto path = lexiconFile(static_cast<std::size_t>(state.range(0)));
    double added = 0;
    std::size_t footprint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        const double before = residentBytes();
        state.ResumeTiming();
        std::shared_ptr<const Lexicon> lexicon;
        {
            const auto bytes = foundation::readWholeFile(path);
            lexicon = suggestions::decodeLexicon(*bytes);
        }
        state.PauseTiming();
        ::malloc_trim(0);
        added = residentBytes() - before;
        footprint = lexicon->memoryFootprint();
        lexicon.reset();
        state.ResumeTiming();
    }
    state.counters["added_MiB"] = added / (1024.0 * 1024.0);
    state.counters["footprint_MiB"] = static_cast<double>(footprint) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_LexiconMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search)->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);
BENCHMARK(BM_LoadCompiled)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndFirstTonesSearch)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTones)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTonesSweep)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceTones)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
