#pragma once

#include <string>
#include <vector>

// The fixed emoji lists of the emoji page and the skin-tone tables. Every item is inserted exactly as stored,
// so the lists are kept code point for code point: the multi-part items are joined with U+200D (ZERO WIDTH
// JOINER), U+FE0F (VARIATION SELECTOR-16) appears only inside the couples, health workers and pilots and in
// the flag tab's title, and everything else, including older symbols such as U+261D and U+2708, carries no
// variation selector.
namespace emoji {

using List = std::vector<std::string>;

// The nine tab titles in tab order: recents first, then the eight fixed categories.
const List& categoryLabels();

// Nine lists in tab order. Entry 0 is empty and only holds the place of the recents tab; entries 1 to 8
// are the fixed categories of 77, 96, 76, 62, 41, 31, 49 and 31 emoji.
const std::vector<List>& categories();

// The five skin-tone modifiers U+1F3FB to U+1F3FF, lightest first.
const List& skinToneModifiers();

// base with a skin-tone modifier, in the form Unicode lists as fully qualified: the modifier right after
// the person or body part that takes it, before any joiner ("man: red hair" U+1F468 U+200D U+1F9B0 with
// the lightest tone is U+1F468 U+1F3FB U+200D U+1F9B0). A base whose first part takes no modifier (eyes,
// tongue) has no such form; the modifier then follows the whole base.
std::string tonedForm(const std::string& base, const std::string& modifier);

// The toned form of an emoji stored before tones were placed as above (the modifier after the whole
// sequence); anything else as it is.
std::string withTonePlaced(const std::string& emoji);

// The 74 distinct emoji that get a skin-tone long press, in their defining order. Membership is exact
// string equality; a toned form (base + modifier) is not a base.
const List& skinToneBases();

} // namespace emoji
