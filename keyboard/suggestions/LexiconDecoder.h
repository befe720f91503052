#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "keyboard/suggestions/Lexicon.h"

namespace suggestions {

// The lexicon file: a JSON object whose key "entries" holds an array of objects with the string keys
// "z" and "e" and the optional key "t" (a string, or null for no tag). Keys match exactly; other keys,
// at either level, are ignored (their values must still be well-formed JSON); when a key occurs twice in
// one object the last occurrence counts. Any fault anywhere rejects the whole file: the keyboard then
// works with an empty lexicon, never with the records read before the fault. A UTF-8 byte order mark in
// front of the document is skipped.

// Where and why a file is rejected, for the people who maintain it.
struct LexiconFault {
    std::string path;       // "entries[12].t"; "(document)" for the document itself
    std::string rule;       // "expected a string or null, found a number"
    std::size_t offset = 0; // byte offset of the offending value (or of the object that lacks a key)
    std::size_t line = 0;   // 1-based; 0 when the position is not known
    std::size_t column = 0; // 1-based, counted in code points

    std::string message() const; // "line 3, column 12: entries[12].t: expected a string or null, ..."
};

struct DecodedLexicon {
    std::shared_ptr<const Lexicon> lexicon; // never null; empty when the file is rejected
    std::optional<LexiconFault> fault;
};

// The keyboard's decoder: the records in file order, or an empty lexicon.
std::shared_ptr<const Lexicon> decodeLexicon(std::string_view json);

// The same for a file (an unreadable one gives an empty lexicon), from its compiled cache when that is
// up to date (LexiconCache.h). Otherwise the file's bytes are read once into the
// parser's padded buffer and released before the lexicon is built, which keeps the peak memory of a
// large word list down.
std::shared_ptr<const Lexicon> decodeLexiconFile(const std::filesystem::path& file);

// The same verdict, and for a rejected file its first fault in document order with its position. Throws
// std::bad_alloc when the file is too large to decode in the memory there is.
DecodedLexicon decodeLexiconDiagnosing(std::string_view json);

} // namespace suggestions
