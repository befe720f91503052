#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/DefaultsValue.h"

namespace foundation {

// The persistent key-value store of one suite (a bundle identifier or a shared suite name such as
// "group.zerapi.keyboard"): one JSON object in <dir>/<identifier>.json, where <dir> is the directory
// override if set, else $XDG_CONFIG_HOME/zerapi-keyboard, else $HOME/.config/zerapi-keyboard. The folder
// is created with mode 0700 and used only if it belongs to the user. With neither variable set (or a
// folder that belongs to someone else) the suite lives in memory for the life of the process, and the
// process says so once on standard error; it never falls back to a shared folder.
//
// Every instance with the same identifier shares one in-memory copy of the suite. A read answers at once
// from that copy, so it sees every write of this process immediately; it also notices (by the file's
// identity, size and modification time, one stat per read) a file written by another process since, and
// reloads it. A file larger than kReadOnCallerLimit is never parsed on the reading thread: it is loaded
// in the background, and until then reads answer only what this process wrote or registered.
//
// Writes go to disk off the calling thread. Writes made while one is in progress are coalesced into the
// next one. Each write merges this process's changes into the file as it is on disk at that moment (so
// keys written by another process survive), replaces the file atomically (a temporary file created
// exclusively in the same folder, flushed to disk, renamed), so a crash leaves either the old or the new
// content. synchronize() waits for them; a normal exit of the process waits for them too.
//
// Damaged files: a file that is not JSON at all (empty, truncated, binary) reads as empty and is replaced
// whole by the next write. Within a JSON object, a value this reader cannot carry exactly (an integer
// beyond 64 bits, nesting deeper than kMaxNesting) reads as absent and is written back unchanged unless
// this process sets or removes that key. A file that is JSON but no object, that holds a number beyond
// the range of a double, or that cannot be read (permissions, a folder or a pipe in its place) is left
// as it is: the suite then keeps this process's changes in memory. Failures are otherwise silent.
class UserDefaults {
public:
    explicit UserDefaults(std::string bundleIdentifier);

    // The defaults of Bundle::main().identifier(). Follows the main bundle if the host changes it.
    static UserDefaults& standard();
    // Tests and tools point all defaults at their own folder; nullopt restores the default folder. Waits
    // for pending writes first, so that none lands in the folder left behind.
    static void setDirectoryOverride(std::optional<std::filesystem::path> dir);
    // The folder of the store files; empty when the suites live in memory.
    static std::filesystem::path directory();

    // Files above this size are loaded off the calling thread (see above).
    static constexpr std::size_t kReadOnCallerLimit = 256 * 1024;
    // Values nested deeper than this are kept as they are, not read.
    static constexpr int kMaxNesting = 64;

    std::optional<DefaultsValue> objectForKey(std::string_view key) const;
    // A value holding text that is not UTF-8 cannot be stored as JSON: the call changes nothing.
    void setObject(std::string_view key, DefaultsValue value);
    void removeObject(std::string_view key);

    // Values that reads fall back to when the suite holds none for a key: a registration of this process
    // shared by every instance of the suite, never written to disk and never notified. Registering again
    // adds to the registration (a key registered twice takes the later value).
    void registerDefaults(const DefaultsValue::Dictionary& defaults);

    // Called on the main queue, with the key, after the value of a key of this suite changed: through
    // setObject or removeObject of any instance in this process, or in the file by another process (as
    // noticed by a read of the suite or by a background load). The observer stays registered while the
    // returned token lives; drop the token to stop observing.
    using Observer = std::function<void(const std::string& key)>;
    [[nodiscard]] std::shared_ptr<void> addObserver(Observer observer) const;

    // Blocks until every write this process has asked for so far is on disk (or has failed).
    static void synchronize();

    // The whole suite as reads see it now: registered values overlaid by stored ones.
    DefaultsValue::Dictionary dictionaryRepresentation() const;
    // The store file; empty when the suite lives in memory.
    std::filesystem::path filePath() const;
    const std::string& bundleIdentifier() const { return bundleIdentifier_; }

private:
    std::string bundleIdentifier_;
};

} // namespace foundation
