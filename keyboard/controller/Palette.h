#pragma once

#include "platform/ui/Color.h"

// The keyboard's colours, one light/dark pair per role. Every view the keyboard builds takes its colours
// from here, through KeyboardViewController::themed(pair), so a role looks the same wherever it appears.
namespace keyboard::palette {

struct Pair {
    ui::Color light;
    ui::Color dark;
};

// The keyboard's own background, behind the keys.
inline const Pair background{{0.976, 0.957, 0.922}, {0.075, 0.063, 0.043}};
// Raised surfaces: the suggestion bar, popups and the key preview.
inline const Pair surface{ui::Color::white(), {0.11, 0.09, 0.063}};
// Letter and symbol keys, unselected popup cells, candidates.
inline const Pair key{ui::Color::white(), {0.141, 0.114, 0.078}};
// Function and accent keys, selected popup cells, emoji tabs.
inline const Pair functionKey{{0.945, 0.91, 0.851}, {0.2, 0.161, 0.118}};
// A key while a finger is on it.
inline const Pair pressedKey{{0.847, 0.776, 0.671}, {0.33, 0.275, 0.212}};
// Borders of keys, cells, candidates and popups.
inline const Pair border{{0.847, 0.776, 0.671}, {0.275, 0.227, 0.173}};
// Titles of keys and cells, the main word of a candidate.
inline const Pair title{{0.145, 0.114, 0.082}, {0.969, 0.945, 0.902}};
// Accent titles (ɛ, ɔ), the selected cell's title, the selected emoji tab.
inline const Pair accent{{0.706, 0.38, 0.184}, {0.894, 0.718, 0.353}};
// Headings and hints: the suggestion bar's heading, the chart's label, empty states.
inline const Pair secondaryText{{0.427, 0.373, 0.306}, {0.722, 0.663, 0.588}};
// Meanings: the meaning line and a candidate's second line.
inline const Pair meaningText{{0.541, 0.478, 0.392}, {0.659, 0.6, 0.518}};

} // namespace keyboard::palette
