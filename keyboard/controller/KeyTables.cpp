#include "keyboard/controller/KeyTables.h"

// Non-ASCII characters are written as escapes so that the exact code points are visible and no editor or
// tool can normalise them. Sequences with a combining mark after a tilde are deliberately not composed:
// the tilde-and-acute forms of u and U stay U+0169 U+0301 and U+0168 U+0301.
namespace keyboard::KeyTables {

const Row& row1() {
    static const Row row{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"};
    return row;
}

const Row& row2() {
    static const Row row{"a", "s", "d", "f", "g", "h", "j", "k", "l"};
    return row;
}

const Row& row3() {
    static const Row row{"z", "x", "c", "v", "b", "n", "m"};
    return row;
}

const Row& specialRow() {
    static const Row row{"\u025B", "\u0254"};
    return row;
}

const Row& numberRow() {
    static const Row row{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    return row;
}

const Row& symbolRow() {
    static const Row row{"@", "#", "~", "%", "&", "*", "-", "+", "(", ")"};
    return row;
}

const Row& punctuationRow() {
    static const Row row{"?", "!", "'", "\"", ":", ";", "/", "\\", "_", "="};
    return row;
}

const Row& currencyRow() {
    static const Row row{"\u20B5", "\u20A6", "\u20A3", "R", "$", "\u20AC", "\u00A3", "\u00A2"};
    return row;
}

const Row& vowelBases() {
    static const Row row{"a", "e", "\u025B", "i", "o", "\u0254", "u"};
    return row;
}

const VariationTable& variations() {
    // Order of the eight forms: plain, grave, acute, tilde, tilde+grave, tilde+acute, macron, tilde+macron.
    // e and o (and E, O) have no tilde forms: plain, grave, acute, macron.
    static const VariationTable table{
        {"a", {"a", "\u00E0", "\u00E1", "\u00E3", "\u00E3\u0300", "\u00E3\u0301", "\u0101", "\u00E3\u0304"}},
        {"A", {"A", "\u00C0", "\u00C1", "\u00C3", "\u00C3\u0300", "\u00C3\u0301", "\u0100", "\u00C3\u0304"}},
        {"e", {"e", "\u00E8", "\u00E9", "\u0113"}},
        {"E", {"E", "\u00C8", "\u00C9", "\u0112"}},
        {"\u025B",
         {"\u025B", "\u025B\u0300", "\u025B\u0301", "\u025B\u0303", "\u025B\u0303\u0300",
          "\u025B\u0303\u0301", "\u025B\u0304", "\u025B\u0303\u0304"}},
        {"\u0190",
         {"\u0190", "\u0190\u0300", "\u0190\u0301", "\u0190\u0303", "\u0190\u0303\u0300",
          "\u0190\u0303\u0301", "\u0190\u0304", "\u0190\u0303\u0304"}},
        {"i", {"i", "\u00EC", "\u00ED", "\u0129", "\u0129\u0300", "\u0129\u0301", "\u012B", "\u0129\u0304"}},
        {"I", {"I", "\u00CC", "\u00CD", "\u0128", "\u0128\u0300", "\u0128\u0301", "\u012A", "\u0128\u0304"}},
        {"o", {"o", "\u00F2", "\u00F3", "\u014D"}},
        {"O", {"O", "\u00D2", "\u00D3", "\u014C"}},
        {"\u0254",
         {"\u0254", "\u0254\u0300", "\u0254\u0301", "\u0254\u0303", "\u0254\u0303\u0300",
          "\u0254\u0303\u0301", "\u0254\u0304", "\u0254\u0303\u0304"}},
        {"\u0186",
         {"\u0186", "\u0186\u0300", "\u0186\u0301", "\u0186\u0303", "\u0186\u0303\u0300",
          "\u0186\u0303\u0301", "\u0186\u0304", "\u0186\u0303\u0304"}},
        {"u", {"u", "\u00F9", "\u00FA", "\u0169", "\u0169\u0300", "\u0169\u0301", "\u016B", "\u0169\u0304"}},
        {"U", {"U", "\u00D9", "\u00DA", "\u0168", "\u0168\u0300", "\u0168\u0301", "\u016A", "\u0168\u0304"}},
    };
    return table;
}

} // namespace keyboard::KeyTables
