// Text services against Unicode's own conformance files (Debian package unicode-data) and the
// keyboard's own cases.

#include "platform/foundation/Text.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace text = foundation::text;

namespace {

const char* const kUnicodeDir = "/usr/share/unicode";

std::string utf8(std::u32string_view cps) {
    return text::fromCodePoints(cps);
}

std::u32string parseHexList(const std::string& field) {
    std::istringstream in(field);
    std::u32string out;
    std::string token;
    while (in >> token) {
        out.push_back(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
    }
    return out;
}

std::vector<std::string> splitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) {
        fields.push_back(field);
    }
    return fields;
}

// Lines of a conformance file without comments and blank lines; a .bz2 file is read through bzcat.
std::vector<std::string> dataLines(const std::string& path) {
    std::string content;
    if (path.ends_with(".bz2")) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("bzcat '" + path + "'").c_str(), "r"), ::pclose);
        if (pipe) {
            char buffer[65536];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
                content.append(buffer, n);
            }
        }
    } else {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        content = all.str();
    }
    std::vector<std::string> lines;
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string firstExisting(std::initializer_list<std::string> candidates) {
    for (const auto& c : candidates) {
        if (std::ifstream(c).good()) {
            return c;
        }
    }
    return *candidates.begin();
}

} // namespace

TEST(TextConformance, GraphemeClustersMatchGraphemeBreakTest) {
    const auto lines = dataLines(std::string(kUnicodeDir) + "/auxiliary/GraphemeBreakTest.txt");
    ASSERT_GT(lines.size(), 500u) << "install the unicode-data package";
    for (const auto& line : lines) {
        // "÷ 0020 × 0308 ÷ 0020 ÷": ÷ marks a break, × no break.
        std::istringstream in(line);
        std::string token;
        std::vector<std::string> expected;
        std::string current;
        std::string whole;
        while (in >> token) {
            if (token == "÷") {
                if (!current.empty()) {
                    expected.push_back(current);
                }
                current.clear();
            } else if (token != "×") {
                std::string cp =
                    utf8(std::u32string(1, static_cast<char32_t>(std::stoul(token, nullptr, 16))));
                current += cp;
                whole += cp;
            }
        }
        const auto clusters = text::characters(whole);
        std::vector<std::string> actual(clusters.begin(), clusters.end());
        EXPECT_EQ(actual, expected) << line;
        EXPECT_EQ(text::characterCount(whole), expected.size()) << line;
        if (!expected.empty()) {
            std::string withoutLast;
            for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
                withoutLast += expected[i];
            }
            EXPECT_EQ(text::droppingLastCharacter(whole), withoutLast) << line;
        }
    }
}

// Full case mappings: SpecialCasing.txt's unconditional entries override UnicodeData.txt's simple
// mappings; everything else maps as UnicodeData.txt says. Every code point is checked.
TEST(TextConformance, CaseMappingsMatchUnicodeDataAndSpecialCasing) {
    const auto unicodeData = dataLines(std::string(kUnicodeDir) + "/UnicodeData.txt");
    const auto specialCasing = dataLines(std::string(kUnicodeDir) + "/SpecialCasing.txt");
    ASSERT_GT(unicodeData.size(), 30000u) << "install the unicode-data package";
    ASSERT_GT(specialCasing.size(), 90u);

    std::map<char32_t, std::pair<std::u32string, std::u32string>> full; // code point -> (lower, upper)
    std::vector<std::string> conditional;
    for (const auto& line : specialCasing) {
        const auto f = splitFields(line, ';');
        ASSERT_GE(f.size(), 4u) << line;
        const char32_t cp = parseHexList(f[0]).at(0);
        const bool hasCondition = f.size() >= 5 && f[4].find_first_not_of(" ") != std::string::npos;
        if (hasCondition) {
            conditional.push_back(f[4]);
        } else {
            full[cp] = {parseHexList(f[1]), parseHexList(f[3])};
        }
    }
    std::size_t checked = 0;
    for (const auto& line : unicodeData) {
        const auto f = splitFields(line, ';');
        ASSERT_GE(f.size(), 14u) << line;
        const char32_t cp = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
        if (f[1].find(", First>") != std::string::npos || f[1].find(", Last>") != std::string::npos ||
            f[2] == "Cs") {
            continue; // ranges of caseless ideographs and the surrogates
        }
        std::u32string lower = f[13].empty() ? std::u32string(1, cp) : parseHexList(f[13]);
        std::u32string upper = f[12].empty() ? std::u32string(1, cp) : parseHexList(f[12]);
        if (auto special = full.find(cp); special != full.end()) {
            lower = special->second.first;
            upper = special->second.second;
        }
        const std::string s = utf8(std::u32string(1, cp));
        ASSERT_EQ(text::codePoints(text::lowercased(s)), lower) << "lowercasing U+" << f[0];
        ASSERT_EQ(text::codePoints(text::uppercased(s)), upper) << "uppercasing U+" << f[0];
        ++checked;
    }
    EXPECT_GT(checked, 30000u);

    // Conditional entries: Final_Sigma applies in every locale; language-tagged entries (tr, az, lt)
    // never apply, because the mappings use the root locale whatever the user's language.
    ASSERT_FALSE(conditional.empty());
    EXPECT_EQ(text::lowercased("ΟΔΟΣ ΣΑ"), "οδος σα"); // Final_Sigma only at the end of a word
    EXPECT_EQ(text::lowercased("I"), "i");             // not dotless ı as in Turkish
    EXPECT_EQ(text::uppercased("i"), "I");             // not İ as in Turkish
    EXPECT_EQ(text::lowercased("\u00CC"), "\u00EC");   // Ì stays precomposed outside Lithuanian
}

// Every line of NormalizationTest.txt gives canonically equivalent forms c1, c2 (NFC), c3 (NFD):
// whole-character prefix and containment tests treat them as equal, and never fold the compatibility
// forms c4, c5 onto them. Text that goes through the services keeps its code points.
TEST(TextConformance, CanonicalEquivalenceMatchesNormalizationTest) {
    const auto lines = dataLines(firstExisting({std::string(kUnicodeDir) + "/NormalizationTest.txt.bz2",
                                                std::string(kUnicodeDir) + "/NormalizationTest.txt"}));
    ASSERT_GT(lines.size(), 10000u) << "install the unicode-data package";
    for (const auto& line : lines) {
        if (line[0] == '@') {
            continue;
        }
        const auto f = splitFields(line, ';');
        ASSERT_GE(f.size(), 5u) << line;
        const std::string c1 = utf8(parseHexList(f[0]));
        const std::string c2 = utf8(parseHexList(f[1]));
        const std::string c3 = utf8(parseHexList(f[2]));
        const std::string c4 = utf8(parseHexList(f[3]));

        EXPECT_TRUE(text::hasPrefix(c1, c3) && text::hasPrefix(c3, c1)) << line;
        EXPECT_TRUE(text::hasPrefix(c2, c3) && text::hasPrefix(c3, c2)) << line;
        EXPECT_EQ(text::utf16PositionOf(c1, c3), std::optional<std::size_t>(0)) << line;
        EXPECT_EQ(text::utf16PositionOf(c3, c2), std::optional<std::size_t>(0)) << line;
        if (f[4] != f[2]) {
            EXPECT_FALSE(text::hasPrefix(c4, c1) && text::hasPrefix(c1, c4))
                << "compatibility folded: " << line;
        }
        std::string rejoined;
        for (auto c : text::characters(c1)) {
            rejoined += c;
        }
        EXPECT_EQ(rejoined, c1) << line;
        EXPECT_EQ(text::trimmed("x" + c1 + "x"), "x" + c1 + "x") << line;
    }
}

TEST(TextKeyboardCases, CharactersOfZerapiAndEmoji) {
    struct Case {
        const char* text;
        std::size_t characters;
    };
    const Case cases[] = {
        {"\u0254\u0303\u0301", 1},         // ɔ̃́: open o, tilde, acute
        {"\u0169\u0301", 1},               // ũ + acute
        {"k\u025B\u0300l\u0254\u0303", 4}, // kɛ̀lɔ̃
        {"👨‍👩‍👧‍👦", 1},  // family joined by ZWJ
        {"👋🏽", 1},                   // emoji with skin tone
        {"🇬🇭", 1},                         // flag
        {"\r\n", 1},
        {"", 0},
        {"𝐀b", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::characterCount(c.text), c.characters) << c.text;
    }
    EXPECT_EQ(text::droppingLastCharacter("k\u0254\u0303\u0301"), "k");
    EXPECT_EQ(text::droppingLastCharacter("a👨‍👩‍👧‍👦"), "a");
    EXPECT_EQ(text::droppingLastCharacter(""), "");
    EXPECT_EQ(text::lastCharacter("ab\u025B\u0301"), "\u025B\u0301");
}

TEST(TextKeyboardCases, CaseMappingNeverComposes) {
    // ũ + U+0301 keeps its two code points through both mappings; it never becomes U+1E79 / U+1E78.
    EXPECT_EQ(text::codePoints(text::uppercased("\u0169\u0301")), U"\u0168\u0301");
    EXPECT_EQ(text::codePoints(text::lowercased("\u0168\u0301")), U"\u0169\u0301");
    EXPECT_EQ(text::codePoints(text::lowercased("\u0190\u0186\u0303")), U"\u025B\u0254\u0303"); // Ɛ Ɔ̃
    EXPECT_EQ(text::codePoints(text::lowercased("\u0130")), U"i\u0307");                        // İ
    EXPECT_EQ(text::uppercased("stra\u00DFe"), "STRASSE");
    EXPECT_EQ(text::lowercased("K\u0254\u0300"), "k\u0254\u0300");
}

TEST(TextKeyboardCases, Utf16LengthsAndPositions) {
    EXPECT_EQ(text::utf16Length("𝐀"), 2u);
    EXPECT_EQ(text::utf16Length("a\u0254\u0303\u0301"), 4u);
    EXPECT_EQ(text::utf16Length("👨‍👩‍👧‍👦"), 11u);
    EXPECT_EQ(text::utf16Length(""), 0u);

    struct Case {
        const char* haystack;
        const char* needle;
        std::optional<std::size_t> position;
    };
    const Case cases[] = {
        {"lamp oil", "oil", 5},
        {"𝐀kelo", "kelo", 2},               // a letter outside the BMP counts 2
        {"ab\u00E9c", "e\u0301c", 2},       // precomposed text, decomposed needle
        {"abe\u0301c", "\u00E9", 2},        // decomposed text, precomposed needle
        {"Kelo", "kelo", std::nullopt},     // no case folding
        {"kelo", "k\u00E9", std::nullopt},  // no diacritic folding
        {"ｋｅｌｏ", "kelo", std::nullopt}, // no width folding
        {"kelo", "", std::nullopt},
        {"", "a", std::nullopt},
        {"kelo kelo", "kelo", 0}, // the first occurrence
        {"sumo", "sumo mo", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::utf16PositionOf(c.haystack, c.needle), c.position) << c.haystack << " / " << c.needle;
        EXPECT_EQ(text::contains(c.haystack, c.needle), c.position.has_value()) << c.haystack;
    }
}

TEST(TextKeyboardCases, PrefixComparesWholeCharacters) {
    struct Case {
        const char* s;
        const char* prefix;
        bool expected;
    };
    const Case cases[] = {
        {"kelo", "ke", true},
        {"kelo", "", true},
        {"ke", "kelo", false},
        {"a\u0300ba", "a", false},                            // à (decomposed) does not begin with a
        {"\u00E0ba", "a", false},                             // nor precomposed
        {"\u00E9t\u025B", "e\u0301", true},                   // precomposed é matches e + U+0301
        {"e\u0301t\u025B", "\u00E9", true},                   // and the other way round
        {"\u0254\u0303\u0301k", "\u0254\u0303", false},       // ɔ̃ is not a prefix of ɔ̃́
        {"\u0254\u0303\u0301k", "\u0254\u0301\u0303", false}, // marks of the same class keep their order
        {"Kelo", "ke", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::hasPrefix(c.s, c.prefix), c.expected) << c.s << " / " << c.prefix;
    }
}

TEST(TextKeyboardCases, TrimmingAndLetters) {
    EXPECT_EQ(text::trimmed(" \t\n\r\v\f\u0085\u00A0\u2028\u2029\u3000kelo na \u2003"), "kelo na");
    EXPECT_EQ(text::trimmed("\u200Bkelo\uFEFF"), "\u200Bkelo\uFEFF"); // format characters are not space
    EXPECT_EQ(text::trimmed("   "), "");
    EXPECT_EQ(text::trimmed(""), "");
    EXPECT_EQ(text::trimmed("e\u0301 "), "e\u0301");

    EXPECT_TRUE(text::firstCharacterIsLetter("\u025Bk"));
    EXPECT_TRUE(text::firstCharacterIsLetter("𝐀"));
    EXPECT_FALSE(text::firstCharacterIsLetter("1a"));
    EXPECT_FALSE(text::firstCharacterIsLetter("\u0301a"));
    EXPECT_FALSE(text::firstCharacterIsLetter("😀"));
    EXPECT_FALSE(text::firstCharacterIsLetter(""));
}
