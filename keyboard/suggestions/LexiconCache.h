#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "keyboard/suggestions/Lexicon.h"

namespace suggestions {

// The compiled form of a lexicon file: the search-ready lexicon as it lies in memory, written by
// `zerapi-lexicon compile FILE` to FILE.cache beside it, and read back with a few reads instead of
// parsing and preparing every text again. The JSON file stays the source of truth: the cache names the
// size and a hash of the file it was made from and a hash of its own contents, and a cache that does not
// match its file, or fails any check, is ignored.
std::filesystem::path lexiconCachePath(const std::filesystem::path& json);

struct CacheReading {
    enum class State { missing, upToDate, stale, damaged };
    State state = State::missing;
    std::shared_ptr<const Lexicon> lexicon; // set when upToDate
    std::string reason;                     // why a cache is stale or damaged
};

// Reads the cache of the lexicon file json, if there is one and it was made from json as it is now.
CacheReading readLexiconCache(const std::filesystem::path& json);

// Writes the cache of json, made from lexicon (decoded from json), through a temporary file and a rename.
// On failure returns false and says why in error.
bool writeLexiconCache(const Lexicon& lexicon, const std::filesystem::path& json, std::string* error);

} // namespace suggestions
