#pragma once

#include <cstddef>
#include <string_view>

namespace emoji {

// The longest recent emoji kept, in bytes: the longest sequence the page inserts (a couple with two skin
// tones) takes 35.
inline constexpr std::size_t maxRecentEmojiBytes = 64;

// Whether text is something the emoji page could have inserted, and so may stand in the recents: one
// user-perceived character of at most maxRecentEmojiBytes, made only of emoji and the parts that join
// and modify them (joiners, variation selectors, skin tones, keycaps, tags), with at least one pictograph,
// regional indicator or keycap. Anything else in a stored list (words, blanks, line breaks, long text)
// is not shown and not written back.
bool isRecentEmoji(std::string_view text);

} // namespace emoji
