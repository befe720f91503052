#include "keyboard/controller/KeyboardViewController.h"

// Placeholder until skin tones and recents are built: no emoji has a long press, and the recents are an
// empty list that is neither read nor written.
namespace keyboard {

void KeyboardViewController::attachEmojiVariation(const std::shared_ptr<ui::Button>&, const std::string&) {}

void KeyboardViewController::handleEmojiLongPress(ui::LongPressGestureRecognizer&) {}

void KeyboardViewController::insertEmoji(const std::string& emoji) {
    insertExact(emoji);
    addRecent(emoji);
}

void KeyboardViewController::addRecent(const std::string&) {}

const std::vector<std::string>& KeyboardViewController::recentEmojis() {
    if (!recentEmojisStorage)
        recentEmojisStorage.emplace();
    return *recentEmojisStorage;
}

} // namespace keyboard
