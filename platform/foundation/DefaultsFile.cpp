/*
 * Reads, checks and writes a defaults store kept as a single JSON object file. readDefaultsFile
 * reads the file without blocking and within a size limit, then runs a SAX parse into
 * StoreBuilder. The builder turns each top-level member into a DefaultsValue or, when that value
 * cannot be carried exactly, keeps the member's JSON text instead. serializeDefaults walks both
 * maps back into one object, and replaceFileAtomically writes it through a fresh temporary file
 * and a rename. File signatures let callers tell whether the file changed after it was read.
 */
#include "platform/foundation/DefaultsFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace foundation {
namespace {

using Json = nlohmann::json;

// Seconds and nanoseconds are folded into one count each; for example, 5 s and 3 ns give
// 5000000003.
FileSignature signatureFrom(const struct stat& st) {
    FileSignature signature;
    signature.exists = true;
    signature.device = static_cast<std::uint64_t>(st.st_dev);
    signature.inode = static_cast<std::uint64_t>(st.st_ino);
    signature.size = static_cast<std::uint64_t>(st.st_size);
    signature.modifiedNanoseconds =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    signature.changedNanoseconds =
        static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return signature;
}

// Quotes and escapes the string as JSON; nlohmann's dump throws on text that is not valid UTF-8.
std::string jsonString(const std::string& text) {
    return Json(text).dump();
}

// Builds the store from the parser's events in one pass. Each member of the top-level object becomes a
// DefaultsValue and, at the same time, JSON text; the text is kept instead of the value when the value
// holds something a DefaultsValue cannot carry exactly. The parser itself keeps no recursion, so no
// document can exhaust the stack here.
class StoreBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // maxNesting is how many nested containers a member's value may hold before the member is kept
    // as text; with 2, [[1]] is carried and [[[1]]] is kept.
    explicit StoreBuilder(int maxNesting)
        : maxNesting_(static_cast<std::size_t>(maxNesting)) {}

    bool null() { return scalar(DefaultsValue(), "null"); }
    bool boolean(bool value) { return scalar(DefaultsValue(value), value ? "true" : "false"); }
    bool number_integer(number_integer_t value) {
        return scalar(DefaultsValue(value), std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) {
        // Above INT64_MAX no DefaultsValue integer fits, so the member is kept as text with its
        // exact digits.
        if (value > static_cast<number_unsigned_t>(INT64_MAX)) {
            uncarried_ = true;
            return scalar(DefaultsValue(), std::to_string(value));
        }
        return scalar(DefaultsValue(static_cast<std::int64_t>(value)), std::to_string(value));
    }
    bool number_float(number_float_t value, const string_t& lexeme) {
        // An integer written without fraction or exponent arrives here only when it does not fit 64 bits.
        if (lexeme.find_first_of(".eE") == string_t::npos) {
            uncarried_ = true;
        }
        return scalar(DefaultsValue(value), lexeme);
    }
    bool string(string_t& value) {
        std::string token = jsonString(value);
        return scalar(DefaultsValue(std::move(value)), token);
    }
    bool binary(binary_t&) {
        uncarried_ = true;
        return scalar(DefaultsValue(), "null");
    }
    bool start_object(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    // At depth 1 a key starts a new member, so all per-member state is reset. Deeper keys are
    // written into the text and, while the member is still carried, recorded for the dictionary
    // frame they belong to.
    bool key(string_t& key) {
        if (!isStore_) {
            return true;
        }
        if (depth_ == 1) {
            memberKey_ = std::move(key);
            text_.clear();
            levels_.clear();
            frames_.clear();
            uncarried_ = false;
            afterKey_ = false;
            return true;
        }
        if (!levels_.back().first) {
            text_ += ',';
        }
        levels_.back().first = false;
        text_ += jsonString(key);
        text_ += ':';
        afterKey_ = true;
        if (!uncarried_) {
            frames_.back().key = std::move(key);
        }
        return true;
    }
    // Returning false stops the parse, so sax_parse reports failure; readDefaultsFile then uses
    // numberOutOfRange to choose the state.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // 406: a number beyond the range of a double, which is still JSON.
        numberOutOfRange_ = error.id == 406;
        return false;
    }

    bool isStore() const { return isStore_; }
    bool numberOutOfRange() const { return numberOutOfRange_; }
    DefaultsContent take() { return std::move(content_); }

private:
    // A container being rebuilt as a DefaultsValue; when it is an object, key holds the pending
    // member key.
    struct Frame {
        bool isObject = false;
        DefaultsValue::Array array;
        DefaultsValue::Dictionary dictionary;
        std::string key;
    };
    // An open container in the text; first means no element has been written yet, so no comma is
    // needed.
    struct Level {
        bool isObject = false;
        bool first = true;
    };

    // Writes a comma before a nested value unless the value is first in its container or directly
    // follows a key. A value at depth 1 is a member's own value and never takes one.
    void separator() {
        if (depth_ < 2) {
            return;
        }
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!levels_.back().first) {
            text_ += ',';
        }
        levels_.back().first = false;
    }

    // At depth 1 the scalar is a member's whole value and finishes the member at once. Deeper, it
    // joins the innermost frame, unless the member has gone uncarried and its frames were dropped.
    bool scalar(DefaultsValue value, std::string_view token) {
        if (!isStore_ || depth_ == 0) {
            return true; // a top-level scalar: JSON, but no store
        }
        separator();
        text_ += token;
        if (depth_ == 1) {
            finishMember(std::move(value));
        } else if (!uncarried_) {
            add(std::move(value));
        }
        return true;
    }

    // The first container decides whether the document is a store, and only a top-level object is
    // one. That object's own brace is never written, since each member's text starts at its value.
    bool open(bool isObject) {
        if (depth_ == 0) {
            isStore_ = isObject;
        }
        if (!isStore_ || depth_ == 0) {
            ++depth_;
            return true;
        }
        separator();
        ++depth_;
        text_ += isObject ? '{' : '[';
        levels_.push_back({isObject, true});
        if (!uncarried_) {
            // Past the limit, the member switches to text only and every frame built so far is
            // dropped.
            if (frames_.size() >= maxNesting_) {
                uncarried_ = true;
                frames_.clear();
            } else {
                frames_.push_back({isObject, {}, {}, {}});
            }
        }
        return true;
    }

    // A close at depth 0 ends the document, and a close at depth 1 finishes the member. A deeper
    // close folds the finished container into its parent frame.
    bool close() {
        --depth_;
        if (!isStore_ || depth_ == 0) {
            return true;
        }
        text_ += levels_.back().isObject ? '}' : ']';
        levels_.pop_back();
        DefaultsValue done;
        if (!uncarried_) {
            Frame frame = std::move(frames_.back());
            frames_.pop_back();
            done = frame.isObject ? DefaultsValue(std::move(frame.dictionary))
                                  : DefaultsValue(std::move(frame.array));
        }
        if (depth_ == 1) {
            finishMember(std::move(done));
        } else if (!uncarried_) {
            add(std::move(done));
        }
        return true;
    }

    // Object members use the key left by key(); insert_or_assign means a repeated key keeps its
    // last value.
    void add(DefaultsValue value) {
        Frame& frame = frames_.back();
        if (frame.isObject) {
            frame.dictionary.insert_or_assign(std::move(frame.key), std::move(value));
        } else {
            frame.array.push_back(std::move(value));
        }
    }

    // Each member lands in one map and is erased from the other, so a duplicate top-level key
    // takes the form of its last occurrence.
    void finishMember(DefaultsValue value) {
        if (uncarried_) {
            content_.values.erase(memberKey_);
            content_.kept.insert_or_assign(memberKey_, std::move(text_));
        } else {
            content_.kept.erase(memberKey_);
            content_.values.insert_or_assign(memberKey_, std::move(value));
        }
        text_.clear();
    }

    const std::size_t maxNesting_;
    std::size_t depth_ = 0; // containers open, the top-level object included
    bool isStore_ = false;
    bool numberOutOfRange_ = false;
    std::string memberKey_;
    std::string text_;
    std::vector<Level> levels_;
    std::vector<Frame> frames_;
    // Set once any part of the current member cannot be carried; the next top-level key clears it.
    bool uncarried_ = false;
    bool afterKey_ = false;
    DefaultsContent content_;
};

// Recurses through arrays and dictionaries, so recursion depth follows the value's nesting. A
// value that passes none of these checks becomes JSON null.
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

// Indents every line after the first by two spaces, so a value dumped with indent 2 lines up under
// its member key; a closing brace moves from column 0 to column 2.
std::string indented(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\n') {
            out += "  ";
        }
    }
    return out;
}

// Loops because a write may take fewer bytes than asked; EINTR retries, and any other error fails.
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

// A temporary file is named .<file>.<pid>[.<n>].tmp after its writer. One whose process is gone was
// left by a writer killed before its rename; one whose process is alive may be a write in progress.
void removeStaleTemporaries(int folderFd, const std::filesystem::path& folder, const std::string& fileName) {
    const std::string prefix = "." + fileName + ".";
    const std::string suffix = ".tmp";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        // Takes the part between the prefix and the suffix; for example, .prefs.json.4321.7.tmp
        // gives middle 4321.7 and digits 4321.
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const std::string digits = middle.substr(0, middle.find('.'));
        // At most nine digits keeps the value well within range for stol and pid_t.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 only probes for the process. ESRCH means no such process, so the file is
        // removed; files from this process, or from a process that exists but cannot be signalled,
        // stay.
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

} // namespace

// A missing or unreadable path gives a default-constructed signature, unlike signatureFrom, which
// marks the file as existing.
FileSignature fileSignature(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return {};
    }
    return signatureFrom(st);
}

// Classifies the file as missing, leftAlone, tooLarge, notJson or store, and returns the content
// only for a store. After a successful open, the signature comes from the open descriptor, so it
// describes the bytes actually read.
DefaultsFileRead readDefaultsFile(const std::filesystem::path& file, std::size_t sizeLimit, int maxNesting) {
    DefaultsFileRead result;
    // Non-blocking, so that a pipe put in the file's place cannot hold the reader.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as missing; any other open failure, such as a permission error,
        // leaves the file alone.
        result.state = errno == ENOENT ? DefaultsFileState::missing : DefaultsFileState::leftAlone;
        result.signature = fileSignature(file);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.state = DefaultsFileState::leftAlone;
        result.signature = fileSignature(file);
        return result;
    }
    result.signature = signatureFrom(st);
    if (static_cast<std::uint64_t>(st.st_size) > sizeLimit) {
        ::close(fd);
        result.state = DefaultsFileState::tooLarge;
        return result;
    }
    std::string text;
    // The buffer starts at the stat size and grows by doubling, to at least 4096 and never past
    // sizeLimit. A file that grows while being read is therefore still read to its end; a stat
    // size of 0 grows to 4096, then 8192.
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            // At the limit, reading one more byte shows whether the file grew beyond it.
            if (text.size() >= sizeLimit) {
                char extra = 0;
                ssize_t more = 0;
                do {
                    more = ::read(fd, &extra, 1);
                } while (more < 0 && errno == EINTR);
                if (more > 0) {
                    ::close(fd); // grew past the limit while read
                    result.state = DefaultsFileState::tooLarge;
                    return result;
                }
                break;
            }
            text.resize(std::min(sizeLimit, std::max<std::size_t>(4096, text.size() * 2)));
        }
        const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            result.state = DefaultsFileState::leftAlone;
            return result;
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(length);

    StoreBuilder builder(maxNesting);
    const bool parsed = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true);
    if (!parsed) {
        // A parse stopped by an out-of-range number is still JSON, so the file is left alone
        // rather than reported as not JSON.
        result.state = builder.numberOutOfRange() ? DefaultsFileState::leftAlone : DefaultsFileState::notJson;
    } else if (!builder.isStore()) {
        // The text is valid JSON, but its top level is not an object; an array or 3, for example.
        result.state = DefaultsFileState::leftAlone;
    } else {
        result.state = DefaultsFileState::store;
        result.content = builder.take();
    }
    return result;
}

// Runs the same dumps that serializeDefaults will run, so a key or value that would make
// serialisation throw is refused beforehand.
bool isStorable(std::string_view key, const DefaultsValue& value) {
    try {
        (void)Json(std::string(key)).dump();
        (void)toJson(value).dump();
        return true;
    } catch (const Json::exception&) {
        return false; // text that is not UTF-8
    }
}

// Walks both maps side by side, writing the smaller key next, so members come out in key order
// whichever map holds them. Carried values are dumped with indent 2, and kept members are written
// as the text they were read with. An empty store writes {} followed by a newline.
std::string serializeDefaults(const DefaultsContent& content) {
    std::string out = "{";
    bool first = true;
    auto member = [&](const std::string& key, const std::string& text) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += jsonString(key);
        out += ": ";
        out += text;
    };
    auto value = content.values.begin();
    auto kept = content.kept.begin();
    while (value != content.values.end() || kept != content.kept.end()) {
        if (kept == content.kept.end() || (value != content.values.end() && value->first < kept->first)) {
            member(value->first, indented(toJson(value->second).dump(2)));
            ++value;
        } else {
            member(kept->first, kept->second);
            ++kept;
        }
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}

FolderState preparePrivateFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return FolderState::cannotCreate;
        }
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return FolderState::cannotCreate;
    }
    return st.st_uid == ::geteuid() ? FolderState::ready : FolderState::notOwned;
}

// Writes the text to a new temporary file in the same folder, syncs it, renames it over the file,
// then syncs the folder. Returns the new file's signature. Any failure up to the rename removes
// the temporary and gives nullopt, and a failed stat afterwards gives nullopt too.
std::optional<FileSignature> replaceFileAtomically(const std::filesystem::path& file,
                                                   const std::string& text) {
    // One counter is shared by every call in the process, so concurrent writers pick different
    // names; O_EXCL still catches a clash, retried up to 100 times.
    static std::atomic<std::uint64_t> counter{0};
    const std::filesystem::path folder = file.parent_path();
    const std::string name = file.filename().string();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return std::nullopt;
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        fd =
            ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        ::close(folderFd);
        return std::nullopt;
    }
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) {
        ::unlinkat(folderFd, temporary.c_str(), 0);
        ::close(folderFd);
        return std::nullopt;
    }
    // Make the rename itself durable.
    ::fsync(folderFd);
    struct stat st {};
    std::optional<FileSignature> signature;
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        signature = signatureFrom(st);
    }
    // Cleanup runs only after a successful replace and removes temporaries left by writers that
    // are gone.
    removeStaleTemporaries(folderFd, folder, name);
    ::close(folderFd);
    return signature;
}

} // namespace foundation
