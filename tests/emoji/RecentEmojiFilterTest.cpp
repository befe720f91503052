// Which stored recents the keyboard keeps: everything the emoji page can insert, in either skin-tone form,
// and every emoji Unicode lists; nothing else (words, digits, blanks, controls, long or broken text).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "keyboard/emoji/EmojiRecents.h"
#include "keyboard/emoji/EmojiTables.h"
#include "platform/foundation/Text.h"

namespace {

// Index 0 of categories() is the recents tab, whose list is empty, so only the fixed lists
// contribute items here; each must be kept as a recent.
TEST(RecentEmojiFilter, KeepsEverythingThePageInserts) {
    for (const auto& category : emoji::categories())
        for (const auto& item : category)
            EXPECT_TRUE(emoji::isRecentEmoji(item)) << item;
    // This base is a joined sequence, so it can take a tone in two places, and both are tried
    // below.
    const std::string redHairedMan = "\U0001F468\u200D\U0001F9B0";
    for (const auto& modifier : emoji::skinToneModifiers()) {
        // A tone appended straight after the base is the raw form, before withTonePlaced moves it;
        // every base is tried with all five modifiers.
        for (const auto& base : emoji::skinToneBases())
            EXPECT_TRUE(emoji::isRecentEmoji(base + modifier)) << base << modifier;
        // Both places of the tone in a joined sequence: after the last part, and after the person.
        EXPECT_TRUE(emoji::isRecentEmoji(redHairedMan + modifier));
        // The tone after the person and before the joiner is the form tonedForm produces for this
        // base.
        EXPECT_TRUE(emoji::isRecentEmoji("\U0001F468" + modifier + "\u200D\U0001F9B0"));
    }
}

TEST(RecentEmojiFilter, KeepsEveryEmojiUnicodeLists) {
    // Unlike the tables test, a missing list fails here at once instead of leaving nothing to
    // check.
    std::ifstream in("/usr/share/unicode/emoji/emoji-test.txt");
    ASSERT_TRUE(in) << "Unicode's emoji list is not installed";
    std::string line;
    std::size_t checked = 0;
    while (std::getline(in, line)) {
        const auto semicolon = line.find(';');
        // Searching from the semicolon on matches only the status field or the comment after it;
        // "unqualified" and "minimally-qualified" lines do not contain the text "fully-qualified",
        // so only fully qualified sequences are checked.
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos ||
            line.find("fully-qualified", semicolon) == std::string::npos)
            continue;
        std::u32string codePoints;
        std::istringstream fields(line.substr(0, semicolon));
        std::string hex;
        // The fields before the semicolon are hex code points, so "1F468 200D 1F9B0" yields three
        // code points.
        while (fields >> hex)
            codePoints.push_back(static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
        EXPECT_TRUE(emoji::isRecentEmoji(foundation::text::fromCodePoints(codePoints))) << line;
        ++checked;
    }
    // Guards against passing vacuously when the file is present but yields few sequences.
    EXPECT_GT(checked, 3000u);
}

TEST(RecentEmojiFilter, DropsWhatThePageCannotInsert) {
    // Each case pairs a label, printed on failure, with the text to reject.
    const std::pair<const char*, std::string> dropped[] = {
        {"a word", "hello"},
        {"empty", ""},
        {"line breaks", "\n\n"},
        {"a digit", "1"},
        {"a hash sign", "#"},
        {"a letter with a mark", "a\u0301"},
        {"two emoji", "\U0001F600\U0001F600"},
        {"an emoji and a letter", "\U0001F600a"},
        {"an emoji and a line break", "\U0001F600\n"},
        {"a lone skin tone joined to a word", "x\U0001F3FB"},
        {"broken UTF-8", "\xF0\x9F\x98"},
        {"an emoji with a stray byte", "\U0001F600\xFF"},
        {"200 KB", std::string(200'000, 'a')},
        {"one emoji and 100 000 marks", "\U0001F600" +
                                            [] {
                                                // Combining marks extend the emoji's grapheme, so
                                                // with 100 000 of them this is still one
                                                // user-perceived character of about 200 000 bytes,
                                                // and a one-character check alone would keep it.
                                                std::string marks;
                                                for (int i = 0; i < 100'000; ++i)
                                                    marks += "\u0301";
                                                return marks;
                                            }()},
        {"a long joined sequence",
         [] {
             // Twenty joiners link 21 men into 41 code points, which join into one character, yet
             // no listed emoji has this sequence.
             std::string s = "\U0001F468";
             for (int i = 0; i < 20; ++i)
                 s += "\u200D\U0001F468";
             return s;
         }()},
    };
    for (const auto& [what, text] : dropped)
        EXPECT_FALSE(emoji::isRecentEmoji(text)) << what;
}

} // namespace
