#include "platform/foundation/UserDefaults.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DefaultsFile.h"
#include "platform/foundation/DefaultsWriter.h"
#include "platform/foundation/MainQueue.h"

namespace foundation {
namespace {

constexpr const char* kConfigSubfolder = "zerapi-keyboard";

// What the process registered for a suite, and who listens to it. Shared by every folder the suite's
// file may be in.
struct Suite {
    DefaultsValue::Dictionary registered;
    std::vector<std::weak_ptr<UserDefaults::Observer>> observers;
};

class Store;

// Never destroyed: writes may still run while the process exits.
struct Registry {
    std::mutex mutex;
    std::optional<std::filesystem::path> directoryOverride;
    std::map<std::string, Suite, std::less<>> suites;
    std::map<std::string, std::shared_ptr<Store>, std::less<>> stores; // by file, or by suite in memory
};

Registry& registry() {
    static Registry* shared = new Registry;
    return *shared;
}

// Says why the defaults stay in memory, once per process and reason.
void sayOnce(std::atomic<bool>& said, const std::string& message) {
    if (!said.exchange(true)) {
        std::fprintf(stderr, "zerapi-keyboard: %s\n", message.c_str());
    }
}

void notifyObservers(const std::string& identifier, std::vector<std::string> keys) {
    if (keys.empty()) {
        return;
    }
    std::vector<std::weak_ptr<UserDefaults::Observer>> observers;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto suite = r.suites.find(identifier);
        if (suite == r.suites.end()) {
            return;
        }
        std::erase_if(suite->second.observers, [](const auto& weak) { return weak.expired(); });
        observers = suite->second.observers;
    }
    if (observers.empty()) {
        return;
    }
    MainQueue::shared().async([observers = std::move(observers), keys = std::move(keys)] {
        for (const auto& key : keys) {
            for (const auto& weak : observers) {
                if (auto observer = weak.lock()) {
                    (*observer)(key);
                }
            }
        }
    });
}

// The keys whose values differ between two dictionaries, leaving out those in skip.
template <typename Skip>
std::vector<std::string> differingKeys(const DefaultsValue::Dictionary& a, const DefaultsValue::Dictionary& b,
                                       const Skip& skip) {
    std::vector<std::string> keys;
    auto consider = [&](const std::string& key) {
        if (skip.find(key) != skip.end()) {
            return;
        }
        auto inA = a.find(key);
        auto inB = b.find(key);
        const bool same = inA == a.end() ? inB == b.end() : inB != b.end() && inA->second == inB->second;
        if (!same) {
            keys.push_back(key);
        }
    };
    for (const auto& [key, value] : a) {
        consider(key);
    }
    for (const auto& [key, value] : b) {
        if (a.find(key) == a.end()) {
            consider(key);
        }
    }
    return keys;
}

// A file modified in place within a few milliseconds of being read may change again with the same
// size and modification time (file times advance in clock ticks): such a read is repeated.
bool isRecent(const FileSignature& signature) {
    constexpr std::int64_t kTickNanoseconds = 50'000'000;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return signature.exists && signature.modifiedNanoseconds + kTickNanoseconds >= now;
}

// One suite's file as this process sees it: the content last read or written, overlaid by the changes
// of this process that are not on disk yet.
class Store : public std::enable_shared_from_this<Store> {
public:
    Store(std::string identifier, std::filesystem::path file)
        : identifier_(std::move(identifier))
        , file_(std::move(file))
        , inMemory_(file_.empty()) {}

    std::optional<DefaultsValue> value(std::string_view key) {
        std::optional<DefaultsValue> answer;
        Refresh refresh;
        {
            std::lock_guard lock(mutex_);
            refresh = refreshLocked();
            answer = lookupLocked(key);
        }
        finish(std::move(refresh));
        return answer;
    }

    DefaultsValue::Dictionary snapshot() {
        DefaultsValue::Dictionary all;
        Refresh refresh;
        {
            std::lock_guard lock(mutex_);
            refresh = refreshLocked();
            all = disk_.values;
            for (const auto& [key, change] : pending_) {
                if (change.value) {
                    all.insert_or_assign(key, *change.value);
                } else {
                    all.erase(key);
                }
            }
        }
        finish(std::move(refresh));
        return all;
    }

    void change(std::string_view key, std::optional<DefaultsValue> value) {
        bool differs = false;
        bool schedule = false;
        {
            std::lock_guard lock(mutex_);
            differs = lookupLocked(key) != value;
            pending_.insert_or_assign(std::string(key), Change{++nextSequence_, std::move(value)});
            schedule = scheduleLocked();
        }
        if (schedule) {
            scheduleSync();
        }
        if (differs) {
            notifyObservers(identifier_, {std::string(key)});
        }
    }

private:
    struct Change {
        std::uint64_t sequence = 0;
        std::optional<DefaultsValue> value; // nullopt: removed
    };
    using Changes = std::map<std::string, Change, std::less<>>;

    struct Refresh {
        std::vector<std::string> changed;
        bool schedule = false;
    };

    std::optional<DefaultsValue> lookupLocked(std::string_view key) const {
        if (auto change = pending_.find(key); change != pending_.end()) {
            return change->second.value;
        }
        if (auto stored = disk_.values.find(key); stored != disk_.values.end()) {
            return stored->second;
        }
        return std::nullopt;
    }

    // Notices a file written by another process (or not yet read). A small file is read here, a large
    // one in the background.
    Refresh refreshLocked() {
        Refresh refresh;
        if (inMemory_ || syncing_) {
            return refresh;
        }
        const FileSignature now = fileSignature(file_);
        if (loaded_ && now == signature_ && !racy_) {
            return refresh;
        }
        if (now.size <= UserDefaults::kReadOnCallerLimit) {
            DefaultsFileRead read =
                readDefaultsFile(file_, UserDefaults::kReadOnCallerLimit, UserDefaults::kMaxNesting);
            if (read.state != DefaultsFileState::tooLarge) {
                refresh.changed = installLocked(std::move(read), /*notifyFirstLoad=*/false);
                return refresh;
            }
        }
        // Readers answered without the file's values: they hear of them once it is loaded.
        awaitedLoad_ = !loaded_;
        refresh.schedule = scheduleLocked();
        return refresh;
    }

    // Takes what was read as the file's content; answers the keys whose values changed for readers.
    std::vector<std::string> installLocked(DefaultsFileRead read, bool notifyFirstLoad) {
        DefaultsContent next;
        if (read.state == DefaultsFileState::store) {
            next = std::move(read.content);
        }
        std::vector<std::string> changed;
        if (loaded_ || notifyFirstLoad) {
            changed = differingKeys(disk_.values, next.values, pending_);
        }
        disk_ = std::move(next);
        signature_ = read.signature;
        racy_ = isRecent(read.signature);
        loaded_ = true;
        return changed;
    }

    bool scheduleLocked() {
        if (inMemory_ || scheduled_) {
            return false;
        }
        scheduled_ = true;
        return true;
    }

    void scheduleSync() {
        DefaultsWriter::shared().schedule([self = shared_from_this()] { self->sync(); });
    }

    void finish(Refresh refresh) {
        if (refresh.schedule) {
            scheduleSync();
        }
        notifyObservers(identifier_, std::move(refresh.changed));
    }

    // On the writer's thread: loads the file if it changed, and writes this process's changes into it.
    void sync() {
        Changes batch;
        bool loaded = false;
        FileSignature known;
        {
            std::lock_guard lock(mutex_);
            scheduled_ = false;
            if (inMemory_) {
                return;
            }
            batch = pending_;
            loaded = loaded_;
            known = signature_;
            syncing_ = true;
        }
        if (batch.empty() && loaded && fileSignature(file_) == known) {
            std::lock_guard lock(mutex_);
            syncing_ = false;
            return;
        }

        // Why the changes cannot go to disk now, once per process and reason.
        static std::atomic<bool> saidNotOwned{false}, saidCannotCreate{false}, saidLeftAlone{false};
        std::atomic<bool>* said = nullptr;
        std::string why;
        if (!batch.empty()) {
            const FolderState folder = preparePrivateFolder(file_.parent_path());
            if (folder == FolderState::notOwned) {
                said = &saidNotOwned;
                why = file_.parent_path().string() + " does not belong to this user";
            } else if (folder == FolderState::cannotCreate) {
                said = &saidCannotCreate;
                why = "cannot create " + file_.parent_path().string();
            }
        }
        DefaultsFileRead read;
        if (!said) {
            read = readDefaultsFile(file_, SIZE_MAX, UserDefaults::kMaxNesting);
            if (read.state == DefaultsFileState::leftAlone && !batch.empty()) {
                said = &saidLeftAlone;
                why = file_.string() + " is no defaults store this keyboard can update; it is left as it is";
            }
        }
        if (said) {
            sayOnce(*said, why + "; settings and recent emoji are kept in memory until the keyboard quits");
            // The changes stay pending, so reads keep seeing them; the next change tries again.
            std::lock_guard lock(mutex_);
            syncing_ = false;
            return;
        }

        bool written = false;
        if (!batch.empty()) {
            if (read.state != DefaultsFileState::store) {
                read.content = {};
            }
            for (auto& [key, change] : batch) {
                read.content.kept.erase(key);
                if (change.value) {
                    read.content.values.insert_or_assign(key, *change.value);
                } else {
                    read.content.values.erase(key);
                }
            }
            if (auto signature = replaceFileAtomically(file_, serializeDefaults(read.content))) {
                read.state = DefaultsFileState::store;
                read.signature = *signature;
                written = true;
            }
        }

        std::vector<std::string> changed;
        {
            std::lock_guard lock(mutex_);
            syncing_ = false;
            if (!batch.empty() && !written) {
                return; // the changes stay pending; the next change tries again
            }
            for (const auto& [key, change] : batch) {
                auto now = pending_.find(key);
                if (now != pending_.end() && now->second.sequence == change.sequence) {
                    pending_.erase(now);
                }
            }
            std::set<std::string, std::less<>> skip;
            for (const auto& [key, change] : batch) {
                skip.insert(key);
            }
            for (const auto& [key, change] : pending_) {
                skip.insert(key);
            }
            const bool firstLoad = !loaded_;
            DefaultsValue::Dictionary before = firstLoad ? DefaultsValue::Dictionary{} : disk_.values;
            DefaultsContent next =
                read.state == DefaultsFileState::store ? std::move(read.content) : DefaultsContent{};
            if (!firstLoad || awaitedLoad_) {
                changed = differingKeys(before, next.values, skip);
            }
            awaitedLoad_ = false;
            disk_ = std::move(next);
            signature_ = read.signature;
            racy_ = !written && isRecent(read.signature);
            loaded_ = true;
        }
        notifyObservers(identifier_, std::move(changed));
    }

    std::mutex mutex_;
    const std::string identifier_;
    const std::filesystem::path file_; // empty: the suite lives in memory
    DefaultsContent disk_;             // the file as last read or written
    FileSignature signature_;          // of that file
    bool loaded_ = false;              // whether disk_ holds the file of signature_
    const bool inMemory_;              // never written: there is no folder
    bool scheduled_ = false;           // a sync is waiting on the writer
    bool syncing_ = false;             // the writer is between reading the file and installing it
    bool racy_ = false;                // the file read may change again without a new signature
    bool awaitedLoad_ = false;         // reads answered before a large file was loaded
    Changes pending_;                  // this process's changes not yet on disk
    std::uint64_t nextSequence_ = 0;
};

std::filesystem::path directoryLocked(const Registry& r) {
    if (r.directoryOverride) {
        return *r.directoryOverride;
    }
    // Relative values are ignored, as the XDG base directory rules say.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / kConfigSubfolder;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".config" / kConfigSubfolder;
    }
    return {};
}

// Keeps identifiers from escaping the folder or hiding as dot files.
std::string fileNameFor(const std::string& identifier) {
    std::string name = identifier.empty() ? std::string("defaults") : identifier;
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0') {
            c = '_';
        }
    }
    if (name.front() == '.') {
        name.insert(name.begin(), '_');
    }
    return name + ".json";
}

std::shared_ptr<Store> storeFor(const std::string& identifier) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const std::filesystem::path folder = directoryLocked(r);
    const std::filesystem::path file =
        folder.empty() ? std::filesystem::path() : folder / fileNameFor(identifier);
    const std::string key = folder.empty() ? "\n" + identifier : file.string();
    auto found = r.stores.find(key);
    if (found != r.stores.end()) {
        return found->second;
    }
    if (folder.empty()) {
        static std::atomic<bool> said{false};
        sayOnce(said,
                "neither XDG_CONFIG_HOME nor HOME names a folder; settings and recent emoji are kept in "
                "memory until the keyboard quits");
    }
    auto store = std::make_shared<Store>(identifier, file);
    r.stores.emplace(key, store);
    return store;
}

std::optional<DefaultsValue> registeredValue(const std::string& identifier, std::string_view key) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto suite = r.suites.find(identifier);
    if (suite == r.suites.end()) {
        return std::nullopt;
    }
    auto found = suite->second.registered.find(key);
    if (found == suite->second.registered.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace

UserDefaults::UserDefaults(std::string bundleIdentifier)
    : bundleIdentifier_(std::move(bundleIdentifier)) {}

UserDefaults& UserDefaults::standard() {
    static std::mutex mutex;
    static std::unique_ptr<UserDefaults> defaults;
    std::lock_guard lock(mutex);
    const std::string identifier = Bundle::main().identifier();
    if (!defaults || defaults->bundleIdentifier() != identifier) {
        // The old instance is kept alive: callers may still hold a reference to it.
        static std::vector<std::unique_ptr<UserDefaults>> retired;
        if (defaults) {
            retired.push_back(std::move(defaults));
        }
        defaults = std::make_unique<UserDefaults>(identifier);
    }
    return *defaults;
}

void UserDefaults::setDirectoryOverride(std::optional<std::filesystem::path> dir) {
    synchronize();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.directoryOverride = std::move(dir);
}

std::filesystem::path UserDefaults::directory() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return directoryLocked(r);
}

std::filesystem::path UserDefaults::filePath() const {
    const std::filesystem::path folder = directory();
    return folder.empty() ? folder : folder / fileNameFor(bundleIdentifier_);
}

DefaultsValue::Dictionary UserDefaults::dictionaryRepresentation() const {
    DefaultsValue::Dictionary all = storeFor(bundleIdentifier_)->snapshot();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto suite = r.suites.find(bundleIdentifier_); suite != r.suites.end()) {
        for (const auto& [key, value] : suite->second.registered) {
            all.emplace(key, value); // stored values win
        }
    }
    return all;
}

std::optional<DefaultsValue> UserDefaults::objectForKey(std::string_view key) const {
    if (auto stored = storeFor(bundleIdentifier_)->value(key)) {
        return stored;
    }
    return registeredValue(bundleIdentifier_, key);
}

void UserDefaults::setObject(std::string_view key, DefaultsValue value) {
    if (!isStorable(key, value)) {
        return;
    }
    storeFor(bundleIdentifier_)->change(key, std::move(value));
}

void UserDefaults::removeObject(std::string_view key) {
    storeFor(bundleIdentifier_)->change(key, std::nullopt);
}

void UserDefaults::registerDefaults(const DefaultsValue::Dictionary& defaults) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    Suite& suite = r.suites[bundleIdentifier_];
    for (const auto& [key, value] : defaults) {
        suite.registered.insert_or_assign(key, value);
    }
}

std::shared_ptr<void> UserDefaults::addObserver(Observer observer) const {
    auto shared = std::make_shared<Observer>(std::move(observer));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.suites[bundleIdentifier_].observers.push_back(shared);
    return shared;
}

void UserDefaults::synchronize() {
    DefaultsWriter::shared().waitUntilIdle();
}

} // namespace foundation
