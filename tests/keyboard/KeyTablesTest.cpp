/*
 * Checks the static tables in KeyTables by code point rather than by byte, so a key that looks
 * right but is stored as a different sequence fails. The row tables are compared whole, and each
 * row key must be one code point. The variation table maps fourteen bases to lists of forms that
 * each start with the base itself.
 */
#include <gtest/gtest.h>

#include "keyboard/controller/KeyTables.h"
#include "platform/foundation/Text.h"

namespace keyboard {
namespace {

// Converts UTF-8 to code points, so comparisons and sizes count code points, not bytes.
std::u32string cps(const std::string& s) {
    return foundation::text::codePoints(s);
}

TEST(KeyTables, RowsHoldTheirKeysCodePointForCodePoint) {
    using Row = KeyTables::Row;
    EXPECT_EQ(KeyTables::row1(), (Row{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}));
    EXPECT_EQ(KeyTables::row2(), (Row{"a", "s", "d", "f", "g", "h", "j", "k", "l"}));
    EXPECT_EQ(KeyTables::row3(), (Row{"z", "x", "c", "v", "b", "n", "m"}));
    EXPECT_EQ(cps(KeyTables::specialRow()[0]), U"\u025B");
    EXPECT_EQ(cps(KeyTables::specialRow()[1]), U"\u0254");
    EXPECT_EQ(KeyTables::numberRow(), (Row{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
    EXPECT_EQ(KeyTables::symbolRow(), (Row{"@", "#", "~", "%", "&", "*", "-", "+", "(", ")"}));
    // The punctuation row is joined and compared as one string, with the quote and backslash
    // written as escapes.
    std::u32string punctuation;
    for (const auto& k : KeyTables::punctuationRow())
        punctuation += cps(k);
    EXPECT_EQ(punctuation, U"?!\u0027\u0022:;/\u005C_=");
    std::u32string currency;
    for (const auto& k : KeyTables::currencyRow())
        currency += cps(k);
    EXPECT_EQ(currency, U"\u20B5\u20A6\u20A3R$\u20AC\u00A3\u00A2");
    EXPECT_EQ(KeyTables::vowelBases(), (Row{"a", "e", "\u025B", "i", "o", "\u0254", "u"}));
    // Each key of every listed row must be a single code point.
    for (const auto* row :
         {&KeyTables::row1(), &KeyTables::row2(), &KeyTables::row3(), &KeyTables::numberRow(),
          &KeyTables::symbolRow(), &KeyTables::punctuationRow(), &KeyTables::currencyRow()})
        for (const auto& key : *row)
            EXPECT_EQ(cps(key).size(), 1u) << key;
}

TEST(KeyTables, VariationTableHasFourteenBasesEachListedFirst) {
    const auto& table = KeyTables::variations();
    EXPECT_EQ(table.size(), 14u);
    for (const auto& [base, forms] : table) {
        ASSERT_FALSE(forms.empty());
        EXPECT_EQ(forms.front(), base);
        // The four e and o bases have four forms each; every other base has eight.
        bool noTilde = base == "e" || base == "E" || base == "o" || base == "O";
        EXPECT_EQ(forms.size(), noTilde ? 4u : 8u) << base;
        // Each form is one user-perceived character.
        for (const auto& form : forms)
            EXPECT_EQ(foundation::text::characterCount(form), 1u) << base;
    }
    // None of these keys is a plain vowel base, and none has an entry.
    for (const char* absent : {"b", "1", "\u014B", "y", "\u00E0"})
        EXPECT_FALSE(table.contains(absent)) << absent;
}

// Forms are compared code point by code point, so a form stored as a different but canonically
// equal sequence fails.
TEST(KeyTables, VariationFormsAreStoredExactly) {
    const auto& t = KeyTables::variations();
    EXPECT_EQ(cps(t.at("a")[5]), U"\u00E3\u0301");
    EXPECT_EQ(cps(t.at("A")[7]), U"\u00C3\u0304");
    EXPECT_EQ(cps(t.at("e")[3]), U"\u0113");
    EXPECT_EQ(cps(t.at("O")[1]), U"\u00D2");
    EXPECT_EQ(cps(t.at("\u0254")[5]), U"\u0254\u0303\u0301");
    EXPECT_EQ(cps(t.at("\u0190")[4]), U"\u0190\u0303\u0300");
    EXPECT_EQ(cps(t.at("i")[3]), U"\u0129");
    EXPECT_EQ(cps(t.at("I")[6]), U"\u012A");
    // Not the precomposed U+1E79 / U+1E78 that canonical composition would give.
    EXPECT_EQ(cps(t.at("u")[5]), U"\u0169\u0301");
    EXPECT_EQ(cps(t.at("U")[5]), U"\u0168\u0301");
    EXPECT_EQ(cps(t.at("u")[7]), U"\u0169\u0304");
}

} // namespace
} // namespace keyboard
