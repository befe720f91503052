#include "keyboard/suggestions/LexiconDecoder.h"

#include "keyboard/suggestions/LexiconCache.h"

#include <array>
#include <malloc.h>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace suggestions {
namespace {

namespace dom = simdjson::dom;
namespace ondemand = simdjson::ondemand;

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view json) {
    return json.substr(0, byteOrderMark.size()) == byteOrderMark ? json.substr(byteOrderMark.size()) : json;
}

std::string typeName(dom::element_type type) {
    switch (type) {
    case dom::element_type::ARRAY:
        return "an array";
    case dom::element_type::OBJECT:
        return "an object";
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
        return "a number";
    case dom::element_type::STRING:
        return "a string";
    case dom::element_type::BOOL:
        return "a boolean";
    case dom::element_type::NULL_VALUE:
        return "null";
    }
    return "a value";
}

// The text with every integer of 19 or more digits written as a real number of the same length (its last
// two digits become "e0"), outside strings. The parser refuses integers beyond 64 bits outright; as
// reals they parse, and a field the keyboard ignores may hold any number. Offsets stay where they were.
std::string withLongIntegersAsReals(std::string_view json) {
    std::string out(json);
    bool inString = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c < '0' || c > '9')
            continue;
        std::size_t end = i;
        while (end < out.size() && out[end] >= '0' && out[end] <= '9')
            ++end;
        const bool real = end < out.size() && (out[end] == '.' || out[end] == 'e' || out[end] == 'E');
        if (!real && end - i >= 19) {
            out[end - 2] = 'e';
            out[end - 1] = '0';
        }
        i = end - 1;
    }
    return out;
}

// Parses json into root; a document the parser refuses only for an integer beyond 64 bits is read with
// such integers as reals.
simdjson::error_code parseDocument(dom::parser& parser, std::string_view json, bool copy,
                                   dom::element& root) {
    simdjson::error_code error = parser.parse(json.data(), json.size(), copy).get(root);
    if (error != simdjson::NUMBER_ERROR && error != simdjson::NUMBER_OUT_OF_RANGE)
        return error;
    const std::string rewritten = withLongIntegersAsReals(json);
    return parser.parse(rewritten.data(), rewritten.size(), true).get(root);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A fault found while walking the document, with the route to the offending value: the ordinal of the
// field in the document, the index of the element, the ordinal of the field in the element.
struct WalkFault {
    std::string path;
    std::string rule;
    std::vector<std::size_t> route;
};

// The last field of an object called exactly by a wanted key, with its ordinal; a field whose name
// differs only in letter case is remembered for the hint.
struct FoundField {
    std::optional<dom::element> value;
    std::size_t ordinal = 0;
    std::optional<std::string> nearMiss;
};

// Finds every wanted key in one pass over the object's fields.
template <std::size_t N>
std::array<FoundField, N> findFields(dom::object object, const std::array<std::string_view, N>& keys) {
    std::array<FoundField, N> found;
    std::size_t ordinal = 0;
    for (dom::key_value_pair field : object) {
        for (std::size_t k = 0; k < N; ++k) {
            if (field.key == keys[k]) {
                found[k].value = field.value;
                found[k].ordinal = ordinal;
            } else if (!found[k].nearMiss && equalsIgnoringAsciiCase(field.key, keys[k])) {
                found[k].nearMiss = std::string(field.key);
            }
        }
        ++ordinal;
    }
    return found;
}

std::string missingKeyRule(std::string_view key, const FoundField& found) {
    std::string rule = "missing key \"" + std::string(key) + "\"";
    if (found.nearMiss) {
        rule += " (found \"" + *found.nearMiss + "\"; keys are case-sensitive)";
    }
    return rule;
}

// Walks the decoded document under the lexicon's rules, adding every record to `builder` (when given,
// with room for textBytes of text: the file's size bounds its texts).
// Answers the first fault, checking each record's keys in the order z, e, t.
std::optional<WalkFault> walk(dom::element root, Lexicon::Builder* builder, std::size_t textBytes) {
    dom::object document;
    if (root.get_object().get(document) != simdjson::SUCCESS) {
        return WalkFault{"(document)", "expected an object, found " + typeName(root.type()), {}};
    }
    const FoundField entries = findFields<1>(document, {"entries"})[0];
    if (!entries.value) {
        return WalkFault{"(document)", missingKeyRule("entries", entries), {}};
    }
    dom::array list;
    if (entries.value->get_array().get(list) != simdjson::SUCCESS) {
        return WalkFault{
            "entries", "expected an array, found " + typeName(entries.value->type()), {entries.ordinal}};
    }
    if (builder != nullptr) {
        builder->reserve(list.size(), textBytes);
    }
    std::size_t index = 0;
    for (dom::element element : list) {
        // Built only for a fault: the walk over a good file allocates nothing per record.
        const auto path = [index] { return "entries[" + std::to_string(index) + "]"; };
        const auto route = [&] { return std::vector<std::size_t>{entries.ordinal, index}; };
        dom::object record;
        if (element.get_object().get(record) != simdjson::SUCCESS) {
            return WalkFault{path(), "expected an object, found " + typeName(element.type()), route()};
        }
        static constexpr std::array<std::string_view, 3> keys = {"z", "e", "t"};
        const std::array<FoundField, 3> fields = findFields(record, keys);
        std::string_view texts[2];
        for (std::size_t k = 0; k < 2; ++k) {
            const FoundField& field = fields[k];
            if (!field.value) {
                return WalkFault{path(), missingKeyRule(keys[k], field), route()};
            }
            if (field.value->get_string().get(texts[k]) != simdjson::SUCCESS) {
                return WalkFault{path() + "." + std::string(keys[k]),
                                 "expected a string, found " + typeName(field.value->type()),
                                 {entries.ordinal, index, field.ordinal}};
            }
        }
        std::optional<std::string_view> tag;
        const FoundField& t = fields[2];
        if (t.value && !t.value->is_null()) {
            std::string_view value;
            if (t.value->get_string().get(value) != simdjson::SUCCESS) {
                return WalkFault{path() + ".t",
                                 "expected a string or null, found " + typeName(t.value->type()),
                                 {entries.ordinal, index, t.ordinal}};
            }
            tag = value;
        }
        if (builder != nullptr) {
            builder->add(texts[0], texts[1], tag);
        }
        ++index;
    }
    return std::nullopt;
}

std::optional<std::size_t> locateIn(ondemand::value value, const std::vector<std::size_t>& route,
                                    std::size_t depth, const char* base) {
    if (depth == route.size()) {
        const std::string_view raw = value.raw_json_token();
        return static_cast<std::size_t>(raw.data() - base);
    }
    ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    std::size_t ordinal = 0;
    if (type == ondemand::json_type::array) {
        ondemand::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        for (auto element : array) {
            if (ordinal++ != route[depth]) {
                continue;
            }
            ondemand::value inner;
            if (element.get(inner) != simdjson::SUCCESS) {
                return std::nullopt;
            }
            return locateIn(inner, route, depth + 1, base);
        }
    } else if (type == ondemand::json_type::object) {
        ondemand::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        for (auto field : object) {
            if (ordinal++ != route[depth]) {
                continue;
            }
            ondemand::value inner;
            if (field.value().get(inner) != simdjson::SUCCESS) {
                return std::nullopt;
            }
            return locateIn(inner, route, depth + 1, base);
        }
    }
    return std::nullopt;
}

// The byte offset of the value at the end of `route`, found again with simdjson's on-demand parser,
// which keeps positions in the input that the DOM parser drops.
std::optional<std::size_t> locate(std::string_view json, const std::vector<std::size_t>& route) {
    if (route.empty()) {
        const std::size_t first = json.find_first_not_of(" \t\r\n");
        return first == std::string_view::npos ? 0 : first;
    }
    const simdjson::padded_string padded(json);
    ondemand::parser parser;
    ondemand::document document;
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    ondemand::object object;
    if (document.get_object().get(object) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    std::size_t ordinal = 0;
    for (auto field : object) {
        if (ordinal++ != route[0]) {
            continue;
        }
        ondemand::value value;
        if (field.value().get(value) != simdjson::SUCCESS) {
            return std::nullopt;
        }
        return locateIn(value, route, 1, padded.data());
    }
    return std::nullopt;
}

void setPosition(LexiconFault& fault, std::string_view json, std::size_t offset) {
    offset = std::min(offset, json.size());
    fault.offset = offset;
    fault.line = 1;
    fault.column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto b = static_cast<unsigned char>(json[i]);
        if (b == '\n') {
            ++fault.line;
            fault.column = 1;
        } else if ((b & 0xC0) != 0x80) {
            ++fault.column;
        }
    }
}

// A syntax error, told and placed by nlohmann's parser (simdjson only says what kind of error it met).
LexiconFault syntaxFault(std::string_view json, simdjson::error_code error) {
    LexiconFault fault;
    fault.path = "(document)";
    try {
        [[maybe_unused]] const auto parsed = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (const auto at = what.find(": ");
            what.rfind("[json.exception", 0) == 0 && at != std::string::npos) {
            what = what.substr(at + 2);
        }
        // Drop the echo of the text read so far; the position says where.
        if (const auto echo = what.find("; last read: "); echo != std::string::npos) {
            const auto expected = what.rfind("; expected ");
            what = what.substr(0, echo) +
                   (expected != std::string::npos && expected > echo ? what.substr(expected) : "");
        }
        fault.rule = "not valid JSON: " + what;
        setPosition(fault, json, e.byte > 0 ? e.byte - 1 : 0);
        return fault;
    } catch (const nlohmann::json::exception&) {
    }
    fault.rule = std::string("not readable as JSON: ") + simdjson::error_message(error);
    return fault;
}

} // namespace

std::string LexiconFault::message() const {
    std::string text;
    if (line > 0) {
        text = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }
    return text + path + ": " + rule;
}

std::shared_ptr<const Lexicon> decodeLexicon(std::string_view json) {
    json = withoutByteOrderMark(json);
    dom::parser parser;
    dom::element root;
    if (parseDocument(parser, json, true, root) != simdjson::SUCCESS) {
        return Lexicon::empty();
    }
    Lexicon::Builder builder;
    if (walk(root, &builder, json.size())) {
        return Lexicon::empty();
    }
    return std::move(builder).build();
}

namespace {

std::shared_ptr<const Lexicon> decodeJsonFile(const std::filesystem::path& file) {
    dom::parser parser;
    dom::element root;
    std::size_t textBytes = 0;
    {
        simdjson::padded_string bytes;
        if (simdjson::padded_string::load(file.string()).get(bytes) != simdjson::SUCCESS) {
            return Lexicon::empty();
        }
        const std::string_view json = withoutByteOrderMark(std::string_view(bytes));
        textBytes = json.size();
        // The buffer is padded already, so the parser reads it in place; the document it builds keeps no
        // reference to the input, which is released at the end of this block.
        if (parseDocument(parser, json, false, root) != simdjson::SUCCESS) {
            return Lexicon::empty();
        }
    }
    Lexicon::Builder builder;
    if (walk(root, &builder, textBytes)) {
        return Lexicon::empty();
    }
    return std::move(builder).build();
}

} // namespace

std::shared_ptr<const Lexicon> decodeLexiconFile(const std::filesystem::path& file) {
    if (CacheReading cached = readLexiconCache(file); cached.lexicon) {
        return cached.lexicon;
    }
    std::shared_ptr<const Lexicon> lexicon = decodeJsonFile(file);
    // The parser's document and the builder's scratch are free now: give their pages back, so that what
    // stays resident after loading is the lexicon and not the peak of building it.
    ::malloc_trim(0);
    return lexicon;
}

DecodedLexicon decodeLexiconDiagnosing(std::string_view file) {
    const std::size_t skipped = withoutByteOrderMark(file).size() == file.size() ? 0 : byteOrderMark.size();
    const std::string_view json = file.substr(skipped);
    dom::parser parser;
    dom::element root;
    if (const simdjson::error_code error = parseDocument(parser, json, true, root);
        error != simdjson::SUCCESS) {
        // Not a fault of the file: the machine could not hold it.
        if (error == simdjson::MEMALLOC)
            throw std::bad_alloc();
        LexiconFault fault = syntaxFault(json, error);
        if (fault.line > 0) {
            setPosition(fault, file, fault.offset + skipped);
        }
        return {Lexicon::empty(), std::move(fault)};
    }
    Lexicon::Builder builder;
    std::optional<WalkFault> walkFault = walk(root, &builder, json.size());
    if (!walkFault) {
        return {std::move(builder).build(), std::nullopt};
    }
    LexiconFault fault;
    fault.path = std::move(walkFault->path);
    fault.rule = std::move(walkFault->rule);
    if (const auto offset = locate(json, walkFault->route)) {
        setPosition(fault, file, *offset + skipped);
    }
    return {Lexicon::empty(), std::move(fault)};
}

} // namespace suggestions
