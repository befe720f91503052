#include "platform/foundation/UserDefaults.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"

namespace foundation {
namespace {

using Json = nlohmann::json;

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& directoryOverride() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

// Serialises read-modify-write cycles within this process; across processes the last rename wins.
std::mutex& writeMutex() {
    static std::mutex mutex;
    return mutex;
}

constexpr const char* kConfigSubfolder = "zerapi-keyboard";

// Deeper values than any the keyboard stores mark a damaged file; the limit also keeps the recursive
// conversion (and the destruction of what it builds) far from the end of the stack.
constexpr int kMaxNesting = 64;

// nullopt when the document nests deeper than kMaxNesting.
std::optional<DefaultsValue> fromJson(const Json& json, int depth = 0) {
    if (depth > kMaxNesting) {
        return std::nullopt;
    }
    switch (json.type()) {
    case Json::value_t::boolean:
        return DefaultsValue(json.get<bool>());
    case Json::value_t::number_integer:
        return DefaultsValue(json.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
            return DefaultsValue(static_cast<std::int64_t>(value));
        }
        return DefaultsValue(static_cast<double>(value));
    }
    case Json::value_t::number_float:
        return DefaultsValue(json.get<double>());
    case Json::value_t::string:
        return DefaultsValue(json.get<std::string>());
    case Json::value_t::array: {
        DefaultsValue::Array array;
        array.reserve(json.size());
        for (const auto& element : json) {
            auto converted = fromJson(element, depth + 1);
            if (!converted) {
                return std::nullopt;
            }
            array.push_back(std::move(*converted));
        }
        return DefaultsValue(std::move(array));
    }
    case Json::value_t::object: {
        DefaultsValue::Dictionary dictionary;
        for (const auto& [key, element] : json.items()) {
            auto converted = fromJson(element, depth + 1);
            if (!converted) {
                return std::nullopt;
            }
            dictionary.emplace(key, std::move(*converted));
        }
        return DefaultsValue(std::move(dictionary));
    }
    default:
        return DefaultsValue();
    }
}

Json toJson(const DefaultsValue& value) {
    if (value.isBool()) {
        return value.asBool();
    }
    if (value.isInt()) {
        return value.asInt();
    }
    if (value.isDouble()) {
        return value.asDouble();
    }
    if (value.isString()) {
        return value.asString();
    }
    if (value.isArray()) {
        Json array = Json::array();
        for (const auto& element : value.asArray()) {
            array.push_back(toJson(element));
        }
        return array;
    }
    if (value.isDictionary()) {
        Json object = Json::object();
        for (const auto& [key, element] : value.asDictionary()) {
            object[key] = toJson(element);
        }
        return object;
    }
    return nullptr;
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

DefaultsValue::Dictionary readStore(const std::filesystem::path& file) {
    std::optional<std::string> text = readWholeFile(file);
    if (!text) {
        return {};
    }
    Json json = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        return {}; // corrupt, truncated or not a store at all
    }
    std::optional<DefaultsValue> value = fromJson(json);
    if (!value) {
        return {}; // nested beyond anything the keyboard writes: damaged
    }
    return value->asDictionary();
}

bool writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes the temporary files that writers killed before their rename left beside file. A temporary
// file names its writer's process; one whose process is still alive may be a write in progress.
void removeStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    const std::string suffix = ".tmp";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(digits));
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

// Replaces file with data so that readers see the old content or the new one, never a mixture.
void writeStoreAtomically(const std::filesystem::path& file, const DefaultsValue::Dictionary& store) {
    std::error_code error;
    const std::filesystem::path folder = file.parent_path();
    std::filesystem::create_directories(folder, error);
    if (error) {
        return;
    }
    // JSON text holds only UTF-8: a store with other bytes in a key or a string cannot be written as it
    // is, and rewriting those bytes would store something else. The file keeps its old content.
    std::string data;
    try {
        data = toJson(DefaultsValue(store)).dump(2) + "\n";
    } catch (const Json::type_error&) {
        return;
    }
    const std::filesystem::path temporary =
        folder / ("." + file.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return;
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    removeStaleTemporaries(file);
}

} // namespace

UserDefaults::UserDefaults(std::string bundleIdentifier)
    : bundleIdentifier_(std::move(bundleIdentifier)) {}

UserDefaults& UserDefaults::standard() {
    static std::mutex mutex;
    static std::unique_ptr<UserDefaults> defaults;
    std::lock_guard lock(mutex);
    const std::string& identifier = Bundle::main().identifier();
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
    std::lock_guard lock(overrideMutex());
    directoryOverride() = std::move(dir);
}

std::filesystem::path UserDefaults::directory() {
    {
        std::lock_guard lock(overrideMutex());
        if (directoryOverride()) {
            return *directoryOverride();
        }
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / kConfigSubfolder;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".config" / kConfigSubfolder;
    }
    return std::filesystem::temp_directory_path() / kConfigSubfolder;
}

std::filesystem::path UserDefaults::filePath() const {
    return directory() / fileNameFor(bundleIdentifier_);
}

DefaultsValue::Dictionary UserDefaults::dictionaryRepresentation() const {
    return readStore(filePath());
}

std::optional<DefaultsValue> UserDefaults::objectForKey(std::string_view key) const {
    DefaultsValue::Dictionary store = readStore(filePath());
    auto found = store.find(key);
    if (found == store.end()) {
        return std::nullopt;
    }
    return std::move(found->second);
}

void UserDefaults::setObject(std::string_view key, DefaultsValue value) {
    std::lock_guard lock(writeMutex());
    const std::filesystem::path file = filePath();
    DefaultsValue::Dictionary store = readStore(file);
    store.insert_or_assign(std::string(key), std::move(value));
    writeStoreAtomically(file, store);
}

void UserDefaults::removeObject(std::string_view key) {
    std::lock_guard lock(writeMutex());
    const std::filesystem::path file = filePath();
    DefaultsValue::Dictionary store = readStore(file);
    auto found = store.find(key);
    if (found == store.end()) {
        return;
    }
    store.erase(found);
    writeStoreAtomically(file, store);
}

} // namespace foundation
