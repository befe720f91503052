#include "platform/module/LexiconCopy.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace module {

namespace {

// Both hosts name their copies so; the prefix stays as older copies were named, so that they are found.
constexpr std::string_view namePrefix = "zerapi-sim-";

// What a signal handler removes, deepest first, kept as plain characters: a handler may call unlink and
// rmdir, but may not allocate. The first fileCount paths are files (the list and its cache), the rest
// folders.
struct SignalCleanup {
    static constexpr std::size_t fileCount = 2;
    static constexpr std::size_t pathCount = fileCount + 3;
    std::array<std::array<char, 4096>, pathCount> paths{};
    volatile std::sig_atomic_t armed = 0;
};
SignalCleanup cleanup;

void removeOnSignal(int signal) {
    if (cleanup.armed) {
        for (std::size_t i = 0; i < SignalCleanup::fileCount; ++i)
            ::unlink(cleanup.paths[i].data());
        for (std::size_t i = SignalCleanup::fileCount; i < SignalCleanup::pathCount; ++i)
            ::rmdir(cleanup.paths[i].data());
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The compiled cache beside a word list (as the keyboard looks for it).
std::filesystem::path cacheOf(const std::filesystem::path& lexiconFile) {
    return std::filesystem::path(lexiconFile.native() + ".cache");
}

void arm(const std::filesystem::path& lexiconFile, const std::filesystem::path& base) {
    const std::filesystem::path paths[SignalCleanup::pathCount] = {
        lexiconFile, cacheOf(lexiconFile), lexiconFile.parent_path(), lexiconFile.parent_path().parent_path(),
        base};
    for (std::size_t i = 0; i < SignalCleanup::pathCount; ++i) {
        const std::string& s = paths[i].native();
        if (s.size() >= cleanup.paths[i].size())
            return; // too long to remember; the next start cleans it up
        std::memcpy(cleanup.paths[i].data(), s.c_str(), s.size() + 1);
    }
    cleanup.armed = 1;
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction action {};
        action.sa_handler = removeOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

void disarm() {
    cleanup.armed = 0;
}

// The process id in a copy's folder name ("zerapi-sim-<pid>-XXXXXX"), or 0.
pid_t ownerOf(const std::string& name) {
    if (!name.starts_with(namePrefix))
        return 0;
    const std::string rest = name.substr(namePrefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9 || rest.find_first_not_of("0123456789") != dash)
        return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

} // namespace

void LexiconCopy::removeStaleCopies(const std::filesystem::path& temporaryFolder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder, ec)) {
        const pid_t owner = ownerOf(entry.path().filename().string());
        if (owner <= 0 || owner == ::getpid())
            continue;
        // Only the user's own real folders, never a link or another user's folder.
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
            continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::optional<LexiconCopy> LexiconCopy::make(const std::filesystem::path& bundleFolder,
                                             const std::filesystem::path& lexicon, std::string& error) {
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder for the lexicon: " + ec.message();
        return std::nullopt;
    }
    removeStaleCopies(temporary);
    std::string pattern =
        (temporary / (std::string(namePrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder for the lexicon: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    LexiconCopy copy;
    copy.base_ = pattern; // removed with the copy, also when this fails below
    copy.bundleFolder_ = copy.base_ / bundleFolder.filename();
    const std::filesystem::path file = copy.bundleFolder_ / "resources" / "suggestions.json";
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!ec)
        std::filesystem::copy_file(lexicon, file, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot prepare the lexicon " + lexicon.string() + ": " + ec.message();
        return std::nullopt;
    }
    // The list's compiled cache goes along, so that a large list loads as fast as the shipped one. The
    // keyboard checks that it belongs to the list (it records the list's size and hash) and reads the
    // list itself when it does not; a cache that cannot be copied is left out.
    if (std::filesystem::is_regular_file(cacheOf(lexicon), ec)) {
        std::filesystem::copy_file(cacheOf(lexicon), cacheOf(file),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::error_code ignored;
            std::filesystem::remove(cacheOf(file), ignored);
        }
    }
    arm(file, copy.base_);
    return copy;
}

LexiconCopy::LexiconCopy(LexiconCopy&& other) noexcept
    : base_(std::move(other.base_))
    , bundleFolder_(std::move(other.bundleFolder_)) {
    other.base_.clear();
}

LexiconCopy& LexiconCopy::operator=(LexiconCopy&& other) noexcept {
    std::swap(base_, other.base_);
    std::swap(bundleFolder_, other.bundleFolder_);
    return *this;
}

LexiconCopy::~LexiconCopy() {
    if (base_.empty())
        return;
    disarm();
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
}

} // namespace module
