#pragma once

// Deterministic Zerapi-like lexicons for the tests and the benchmarks: words built from syllables with
// ɛ, ɔ, ŋ and tone or nasal marks (written with combining marks or precomposed letters), some capitals,
// two-word phrases, English glosses and all tags. The stress mode adds the texts that break naive
// Unicode handling: characters outside the Basic Multilingual Plane, letters whose lowercase has more code
// points (İ), final sigma, Hangul, marks out of canonical order, CR LF, U+0001 inside texts, texts longer
// than 60 characters and repeated records differing only in case or tag.

#include <cstdint>
#include <string>
#include <vector>

#include "keyboard/suggestions/LexiconEntry.h"

namespace suggestions::testing {

// A small linear congruential generator: the same sequence on every platform and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint64_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 33;
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }

private:
    std::uint64_t state_;
};

struct GeneratorOptions {
    std::size_t records = 1000;
    std::uint64_t seed = 1;
    bool stress = false;
};

inline std::string zerapiSyllable(Random& random) {
    static const std::vector<std::string> consonants = {"b",  "d",  "f",  "g",  "h", "k", "l", "m",
                                                        "n",  "p",  "r",  "s",  "t", "w", "y", "ŋ",
                                                        "gb", "kp", "ny", "ts", "z", "v"};
    static const std::vector<std::string> vowels = {"a", "e", "ɛ", "i", "o", "ɔ", "u"};
    // Tone and nasal marks, combining: grave, acute, tilde, macron.
    static const std::vector<std::string> marks = {"\u0300", "\u0301", "\u0303", "\u0304"};
    // Precomposed forms of the plain vowels with the same marks.
    static const std::vector<std::vector<std::string>> precomposed = {
        {"à", "á", "ã", "ā"}, {"è", "é", "ẽ", "ē"}, {}, {"ì", "í", "ĩ", "ī"}, {"ò", "ó", "õ", "ō"}, {},
        {"ù", "ú", "ũ", "ū"}};
    std::string syllable = random.chance(85) ? random.pick(consonants) : "";
    const std::size_t v = random.below(vowels.size());
    const unsigned roll = static_cast<unsigned>(random.below(100));
    if (roll < 60) {
        syllable += vowels[v];
    } else if (roll < 80 || precomposed[v].empty()) {
        syllable += vowels[v] + random.pick(marks);
        if (random.chance(10)) {
            syllable += random.pick(marks); // tilde with a tone: two marks
        }
    } else {
        syllable += random.pick(precomposed[v]);
    }
    if (random.chance(10)) {
        syllable += random.chance(50) ? "n" : "ŋ";
    }
    return syllable;
}

inline std::string zerapiWord(Random& random) {
    std::string word;
    const std::size_t syllables = 1 + random.below(3);
    for (std::size_t i = 0; i < syllables; ++i) {
        word += zerapiSyllable(random);
    }
    return word;
}

inline std::string capitalised(const std::string& word) {
    static const std::vector<std::pair<std::string, std::string>> capitals = {
        {"ɛ", "Ɛ"}, {"ɔ", "Ɔ"}, {"ŋ", "Ŋ"}, {"á", "Á"}, {"é", "É"}, {"è", "È"}};
    for (const auto& [small, capital] : capitals) {
        if (word.rfind(small, 0) == 0) {
            return capital + word.substr(small.size());
        }
    }
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') {
        return static_cast<char>(word[0] - 'a' + 'A') + word.substr(1);
    }
    return word;
}

inline std::string englishGloss(Random& random) {
    static const std::vector<std::string> nouns = {
        "lamp",    "water", "house",  "market",  "river", "child",  "kettle", "road",   "tree",
        "bread",   "song",  "drum",   "goat",    "rain",  "friend", "mother", "father", "night",
        "morning", "cloth", "basket", "fire",    "salt",  "door",   "hand",   "eye",    "stone",
        "bird",    "fish",  "farm",   "village", "chief", "school", "book",   "name",   "heart"};
    static const std::vector<std::string> verbs = {"to go",    "to come",  "to eat",   "to sing",
                                                   "to sleep", "to buy",   "to carry", "to see",
                                                   "to speak", "to dance", "to cook",  "to wash"};
    static const std::vector<std::string> adjectives = {"small", "big",   "old",  "new",
                                                        "red",   "white", "good", "sweet"};
    const unsigned roll = static_cast<unsigned>(random.below(100));
    if (roll < 50) {
        return random.pick(nouns);
    }
    if (roll < 75) {
        return random.pick(verbs);
    }
    if (roll < 90) {
        return random.pick(adjectives) + " " + random.pick(nouns);
    }
    return random.pick(nouns) + " of the " + random.pick(nouns);
}

inline std::string stressText(Random& random) {
    static const std::vector<std::string> pieces = {
        "𝒜",        // outside the BMP, no lowercase mapping
        "😀",        // outside the BMP
        "👍🏽", // emoji with a skin tone: one character
        "👩\u200D💻", // joined sequence: one character
        "İ",        // lowercases to i + U+0307
        "ΟΔΟΣ",     // final sigma when lowercased
        "ß",
        "한국",          // Hangul syllables: decompose into jamo
        "a\u0301\u0316", // marks out of canonical order
        "e\u0316\u0301", // the same in canonical order
        "\u0301",        // a lone mark
        "\u0344",        // decomposes into two marks
        "\u212B",        // ANGSTROM SIGN: a singleton decomposition
        "Å",             // precomposed
        "A\u030A",       // decomposed
        "\r\n",          // one character
        "\x01",          // the separator of the de-duplication key
        " ",
        "ǅ", // titlecase digraph
        "ﬃ", // ligature (no canonical decomposition)
    };
    std::string text;
    const std::size_t parts = 1 + random.below(4);
    for (std::size_t i = 0; i < parts; ++i) {
        text += random.chance(50) ? random.pick(pieces) : zerapiSyllable(random);
    }
    return text;
}

inline std::vector<LexiconEntry> generateLexicon(const GeneratorOptions& options) {
    Random random(options.seed);
    static const std::vector<std::string> tags = {"w", "p", "s", "W", "", "x"};
    std::vector<LexiconEntry> entries;
    entries.reserve(options.records);
    while (entries.size() < options.records) {
        LexiconEntry entry;
        if (options.stress && random.chance(25)) {
            entry.z = stressText(random);
        } else {
            entry.z = zerapiWord(random);
            if (random.chance(15)) {
                entry.z += " " + zerapiWord(random); // a phrase
            }
            if (random.chance(10)) {
                entry.z = capitalised(entry.z);
            }
        }
        entry.e = options.stress && random.chance(15) ? stressText(random) : englishGloss(random);
        if (options.stress && random.chance(5)) {
            // Longer than 60 characters either side.
            while (entry.z.size() < 200) {
                entry.z += zerapiWord(random) + " ";
            }
        }
        const unsigned roll = static_cast<unsigned>(random.below(100));
        if (roll < 55) {
            entry.t = "w";
        } else if (roll < 70) {
            entry.t = "p";
        } else if (roll < 80) {
            entry.t = "s";
        } else if (roll < 95 || !options.stress) {
            entry.t = std::nullopt;
        } else {
            entry.t = random.pick(tags);
        }
        entries.push_back(entry);
        if (options.stress && random.chance(5) && entries.size() < options.records) {
            // The same pair again in other letter case, with another tag.
            LexiconEntry twin = entry;
            twin.z = capitalised(twin.z);
            twin.t = random.chance(50) ? std::optional<std::string>("p") : std::nullopt;
            entries.push_back(twin);
        }
    }
    return entries;
}

} // namespace suggestions::testing
