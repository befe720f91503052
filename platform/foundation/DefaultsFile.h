#pragma once

// The file side of user defaults: reading a store file without losing what the reader cannot carry,
// and replacing it safely. No state; UserDefaults decides when and on which thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/DefaultsValue.h"

namespace foundation {

// What a store file holds: the values this reader can carry, and the JSON text of those it cannot, kept
// so that a write puts them back unchanged. A key is in one of the two maps, never both.
struct DefaultsContent {
    DefaultsValue::Dictionary values;
    std::map<std::string, std::string, std::less<>> kept;
};

// A file's identity and version as far as stat tells them. Two equal signatures taken at different
// times mean the file was neither replaced nor modified in between.
struct FileSignature {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileSignature&) const = default;
};

FileSignature fileSignature(const std::filesystem::path& file);

enum class DefaultsFileState {
    missing,   // no file: an empty store
    store,     // a JSON object
    notJson,   // damaged (empty, truncated, not text): reads as empty, replaced by the next write
    leftAlone, // JSON that is no store, or no readable regular file: never replaced
    tooLarge,  // larger than the size limit of the read: not read
};

struct DefaultsFileRead {
    DefaultsFileState state = DefaultsFileState::missing;
    DefaultsContent content; // empty unless state is store
    FileSignature signature; // of the file that was read
};

// Reads and parses file without ever blocking on it (a pipe in its place is left alone). Values nested
// deeper than maxNesting are kept as text.
DefaultsFileRead readDefaultsFile(const std::filesystem::path& file, std::size_t sizeLimit, int maxNesting);

// Whether key and value can be written as JSON (all their text is UTF-8).
bool isStorable(std::string_view key, const DefaultsValue& value);

// The file text of content: one JSON object, keys in order, two-space indentation.
std::string serializeDefaults(const DefaultsContent& content);

enum class FolderState { ready, cannotCreate, notOwned };

// Creates folder and its missing parents with mode 0700, then checks that it is a folder belonging to
// this user.
FolderState preparePrivateFolder(const std::filesystem::path& folder);

// Replaces file with text so that readers see the old content or the new one, never a mixture: a
// temporary file created exclusively (O_EXCL | O_NOFOLLOW, mode 0600) beside it, flushed to disk and
// renamed over it. Removes what writers killed before their rename left behind. Answers the signature of
// the new file, or nullopt when the file was not replaced.
std::optional<FileSignature> replaceFileAtomically(const std::filesystem::path& file,
                                                   const std::string& text);

} // namespace foundation
