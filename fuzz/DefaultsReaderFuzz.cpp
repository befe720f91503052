// The user defaults file on any bytes: it reads as the store the bytes hold (when they are one JSON
// object) or as an empty store, without crashing; and a write over whatever was read keeps every other
// key as it was read, so the keyboard storing its recents never damages the rest of the store.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    // A memory-backed folder where there is one: every write syncs to disk.
    static const fs::path path = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path p = base / ("zk-fuzz-defaults-" + std::to_string(::getpid()));
        fs::create_directories(p);
        foundation::UserDefaults::setDirectoryOverride(p);
        return p;
    }();
    return path;
}

struct RemoveFolder {
    ~RemoveFolder() {
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
    }
} removeFolder;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    folder();
    foundation::UserDefaults defaults("org.zerapi.keyboard.fuzz");
    {
        std::ofstream out(defaults.filePath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    const auto document = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    // The recents of an earlier input stay in memory (not on disk) when its file was left alone.
    const std::string key = "zerapi.keyboard.emoji.recents";
    auto store = defaults.dictionaryRepresentation();
    if (auto carried = store.find(key); carried != store.end() && !document.contains(key))
        store.erase(carried);
    if (document.is_discarded() || !document.is_object()) {
        ZK_FUZZ_REQUIRE(store.empty(), "bytes that are no JSON object read as an empty store");
    } else {
        // Values the reader cannot carry (integers beyond 64 bits, deep nesting) read as absent.
        ZK_FUZZ_REQUIRE(store.size() <= document.size(), "a JSON object reads as a store of its keys");
        for (const auto& [name, value] : store)
            ZK_FUZZ_REQUIRE(document.contains(name), "every key of the store is in the object");
    }

    // Storing the recents keeps the rest as read.
    defaults.setObject(
        key, foundation::DefaultsValue(std::vector<std::string>{"\U0001F35E", "\U0001F44D\U0001F3FD"}));
    auto after = defaults.dictionaryRepresentation();
    ZK_FUZZ_REQUIRE(after.contains(key), "the recents were stored");
    ZK_FUZZ_REQUIRE(after.at(key).stringArray().size() == 2, "the recents read back whole");
    after.erase(after.find(key));
    auto before = store;
    if (auto found = before.find(key); found != before.end())
        before.erase(found);
    ZK_FUZZ_REQUIRE(after == before, "a write keeps every other key as it was read");
    // And on disk, every key of the object survives the write, also those the reader could not carry.
    foundation::UserDefaults::synchronize();
    if (!document.is_discarded() && document.is_object()) {
        const auto written = nlohmann::json::parse(std::ifstream(defaults.filePath()), nullptr, false);
        ZK_FUZZ_REQUIRE(written.is_object() && written.contains(key), "the write reached the file");
        for (const auto& [name, value] : document.items())
            ZK_FUZZ_REQUIRE(written.contains(name), "a write keeps every key of the file");
    }
    return 0;
}
