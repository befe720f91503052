#pragma once

#include <map>
#include <string>
#include <vector>

// The fixed key titles and vowel forms of the keyboard. Every title a key shows is the text it inserts, and
// every vowel form is inserted as stored, so these are kept code point for code point: nothing here is
// composed, decomposed or case-folded.
namespace keyboard::KeyTables {

using Row = std::vector<std::string>;
using VariationTable = std::map<std::string, std::vector<std::string>>;

const Row& row1();           // q w e r t y u i o p
const Row& row2();           // a s d f g h j k l
const Row& row3();           // z x c v b n m
const Row& specialRow();     // open e, open o
const Row& numberRow();      // 1 ... 0
const Row& symbolRow();      // @ # ~ % & * - + ( )
const Row& punctuationRow(); // ? ! ' " : ; / \ _ =
const Row& currencyRow();    // cedi, naira, franc, R, $, euro, pound, cent
const Row& vowelBases();     // a e open-e i o open-o u: the columns of the vowel chart

// Base vowel (small and capital) -> its forms, the base first: 8 forms for a, open e, i, open o, u and
// their capitals; 4 for e, o, E, O.
const VariationTable& variations();

} // namespace keyboard::KeyTables
