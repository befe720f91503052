/*
 * Finds what in a lexicon's texts the keyboard shows poorly and reports each problem with its
 * place in the JSON file. displayProblems measures one text, and warnAboutDisplay runs it over
 * each record's z and e. It collects, in increasing order, the indices of records that drew
 * warnings. It then asks placesOf for the byte offsets of just those values. One Positions, moving
 * forward through the file, turns each offset into a line and column. A warning whose place cannot
 * be found is still printed, without a line and column.
 */
#include "tools/zerapi-lexicon/DisplayWarnings.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>

#include <simdjson.h>
#include <unicode/uchar.h>

#include "keyboard/controller/DisplayText.h"
#include "platform/foundation/Text.h"

namespace lexicontool {

namespace {

// At most this many warnings are printed; the others are only counted.
constexpr std::size_t shownWarnings = 20;

// True for general categories Mn (nonspacing) and Me (enclosing); spacing marks (Mc) are not
// counted.
bool isCombiningMark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

// Cc controls plus the line and paragraph separators; tab and newline are Cc, so they count too.
bool isControl(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// At least four upper-case hex digits: 0x7 gives "U+0007" and 0x1F44D gives "U+1F44D". The buffer
// fits the longest, "U+10FFFF", with its terminator.
std::string codePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// Byte offsets of the z and e values of each record, by record index, found with simdjson's on-demand
// parser (which keeps positions in the input). As the decoder does, the last of repeated keys counts.
struct ValuePlaces {
    std::optional<std::size_t> z;
    std::optional<std::size_t> e;
};

// wanted must be sorted ascending for binary_search; warnAboutDisplay builds it that way. Input
// whose root is not a JSON object gives an empty map. Offsets are measured in the padded copy,
// whose bytes begin as json's do, so they index json as well.
std::map<std::size_t, ValuePlaces> placesOf(std::string_view json, const std::vector<std::size_t>& wanted) {
    namespace od = simdjson::ondemand;
    std::map<std::size_t, ValuePlaces> places;
    const simdjson::padded_string padded(json);
    od::parser parser;
    od::document document;
    od::object root;
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS ||
        document.get_object().get(root) != simdjson::SUCCESS)
        return places;
    for (auto field : root) {
        std::string_view key;
        od::array entries;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS || key != "entries" ||
            field.value().get_array().get(entries) != simdjson::SUCCESS)
            continue;
        // Restarts at 0 for each "entries" key, so the array of a repeated key overwrites earlier
        // places, in line with the last repeated key counting.
        std::size_t index = 0;
        for (auto element : entries) {
            od::object record;
            if (std::binary_search(wanted.begin(), wanted.end(), index) &&
                element.get_object().get(record) == simdjson::SUCCESS) {
                for (auto recordField : record) {
                    std::string_view name;
                    od::value value;
                    if (recordField.unescaped_key().get(name) != simdjson::SUCCESS ||
                        recordField.value().get(value) != simdjson::SUCCESS)
                        continue;
                    const std::size_t offset =
                        static_cast<std::size_t>(value.raw_json_token().data() - padded.data());
                    if (name == "z")
                        places[index].z = offset;
                    else if (name == "e")
                        places[index].e = offset;
                }
            }
            // Counted for every element, wanted or not and object or not, so index stays the
            // record's index.
            ++index;
        }
    }
    return places;
}

// Line and column (1-based, in code points) of byte offsets visited in increasing order.
class Positions {
public:
    explicit Positions(std::string_view text)
        : text_(text) {}
    std::pair<std::size_t, std::size_t> at(std::size_t offset) {
        if (offset < at_) // a record's e written before its z
            *this = Positions(text_);
        for (; at_ < offset && at_ < text_.size(); ++at_) {
            if (text_[at_] == '\n') {
                ++line_;
                column_ = 1;
            } else if ((static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
                ++column_;
            }
        }
        return {line_, column_};
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t column_ = 1;
};

} // namespace

// Gives at most three phrases, in the order length, marks, control. Length is counted in the
// pieces that foundation::text::characters returns. Marks are counted per character, and only the
// largest count is reported. Only the first control code point met is named.
std::vector<std::string> displayProblems(std::string_view text) {
    std::vector<std::string> problems;
    const std::vector<std::string_view> characters = foundation::text::characters(text);
    if (characters.size() > keyboard::maxDisplayCharacters)
        problems.push_back(std::to_string(characters.size()) +
                           " characters long; the keyboard shows the first " +
                           std::to_string(keyboard::maxDisplayCharacters));
    std::size_t mostMarks = 0;
    std::optional<char32_t> control;
    for (std::string_view character : characters) {
        std::size_t marks = 0;
        for (char32_t c : foundation::text::codePoints(character)) {
            if (isCombiningMark(c))
                ++marks;
            if (!control && isControl(c))
                control = c;
        }
        mostMarks = std::max(mostMarks, marks);
    }
    if (mostMarks > maxMarksPerLetter)
        problems.push_back("a letter carries " + std::to_string(mostMarks) + " combining marks; more than " +
                           std::to_string(maxMarksPerLetter) + " do not display well");
    if (control)
        problems.push_back("holds the control character " + codePointName(*control) +
                           ", which the keyboard shows as a space");
    return problems;
}

std::size_t warnAboutDisplay(const std::string& path, std::string_view json,
                             const suggestions::Lexicon& lexicon, std::ostream& err) {
    struct Warning {
        std::size_t index;
        const char* side;
        std::string problem;
    };
    std::vector<Warning> warnings;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < lexicon.size(); ++i) {
        for (const auto& [side, text] : {std::pair{"z", lexicon.z(i)}, std::pair{"e", lexicon.e(i)}})
            for (std::string& problem : displayProblems(text))
                warnings.push_back({i, side, std::move(problem)});
        // Adds i only when this record has just produced a warning, since the last warning is then
        // its own. Each index is added once, keeping indices ascending and free of repeats as
        // placesOf's binary search needs.
        if (!warnings.empty() && (indices.empty() || indices.back() != i) && warnings.back().index == i)
            indices.push_back(i);
    }
    if (warnings.empty())
        return 0;

    const auto places = placesOf(json, indices);
    Positions positions(json);
    std::size_t shown = 0;
    for (const Warning& warning : warnings) {
        // Compares before incrementing, so once shownWarnings lines are out, the next warning ends
        // the loop.
        if (shown++ == shownWarnings)
            break;
        err << path;
        const auto place = places.find(warning.index);
        if (place != places.end()) {
            // side is "z" or "e", so its first letter picks which offset to use.
            const auto offset = warning.side[0] == 'z' ? place->second.z : place->second.e;
            if (offset) {
                const auto [line, column] = positions.at(*offset);
                err << ":" << line << ":" << column;
            }
        }
        err << ": entries[" << warning.index << "]." << warning.side << ": warning: " << warning.problem
            << "\n";
    }
    if (warnings.size() > shownWarnings)
        err << path << ": ... and " << warnings.size() - shownWarnings << " more warnings\n";
    // The total, whether printed or not.
    return warnings.size();
}

} // namespace lexicontool
