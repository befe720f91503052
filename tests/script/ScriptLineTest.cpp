/*
 * Feeds single script lines to script::parseScriptLine and checks the parsed command, words,
 * options, index and rest, or else the error. Each result is tagged with the line number that was
 * passed in.
 */
#include "platform/script/ScriptLine.h"

#include <gtest/gtest.h>

using script::parseScriptLine;

TEST(ScriptLine, SplitsWordsOptionsIndexesAndComments) {
    // Leading spaces are skipped and the quoted symbol becomes the one word. "#2" becomes the
    // index, and the later "# backspace twice" is dropped as a comment.
    auto p = parseScriptLine(R"(  tap "⌫" #2   # backspace twice)", 7);
    ASSERT_TRUE(p.line);
    EXPECT_EQ(p.line->number, 7);
    EXPECT_EQ(p.line->command, "tap");
    EXPECT_EQ(p.line->words, std::vector<std::string>{"⌫"});
    EXPECT_EQ(p.line->index, 2);

    // A line holding only key=value options has no words. Inside quotes, \" yields a quote, while
    // "=" and "." stay literal.
    p = parseScriptLine(R"(field keyboard=numberPad text="Hello. \"x\" = y" cursor=3 secure=no)", 1);
    ASSERT_TRUE(p.line);
    EXPECT_TRUE(p.line->words.empty());
    EXPECT_EQ(p.line->options.at("keyboard"), "numberPad");
    EXPECT_EQ(p.line->options.at("text"), "Hello. \"x\" = y");
    EXPECT_EQ(p.line->options.at("cursor"), "3");
    EXPECT_EQ(p.line->options.at("secure"), "no");

    p = parseScriptLine("# only a comment", 2);
    ASSERT_TRUE(p.line);
    EXPECT_TRUE(p.line->command.empty());

    // A "#" inside quotes is a word, so no index is set and nothing is cut as a comment.
    p = parseScriptLine("tap \"#\"", 3);
    ASSERT_TRUE(p.line);
    EXPECT_EQ(p.line->words, std::vector<std::string>{"#"});
    EXPECT_FALSE(p.line->index);
}

TEST(ScriptLine, ExpectKeepsTheRestOfTheLineAsItsValue) {
    auto p = parseScriptLine(R"(expect keys [["q", "w"], ["a # b"]]  )", 4);
    ASSERT_TRUE(p.line);
    EXPECT_EQ(p.line->command, "expect");
    EXPECT_EQ(p.line->words, std::vector<std::string>{"keys"});
    // The rest keeps the raw text after the first word, quotes and "#" included, with trailing
    // spaces cut.
    EXPECT_EQ(p.line->rest, R"([["q", "w"], ["a # b"]])");
}

TEST(ScriptLine, ReportsBrokenLinesWithTheirNumber) {
    const char* bad[] = {R"(tap "unterminated)",
                         R"(tap "bad \q escape")",
                         R"(tap "x"y)",
                         "field =3",
                         R"(field text="a" text="b")",
                         "tap a #1 #2",
                         R"("tap" x)"};
    for (const char* text : bad) {
        auto p = parseScriptLine(text, 12);
        EXPECT_FALSE(p.line) << text;
        ASSERT_TRUE(p.error) << text;
        EXPECT_EQ(p.error->line, 12);
        EXPECT_FALSE(p.error->message.empty());
    }
}
