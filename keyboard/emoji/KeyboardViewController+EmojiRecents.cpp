#include "keyboard/controller/KeyboardViewController.h"
#include "keyboard/emoji/EmojiTables.h"

#include <algorithm>
#include <string_view>

#include "keyboard/emoji/EmojiRecents.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"

// Skin tones and the recent emoji. An emoji of skinToneBases carries a long press that opens the shared
// variation popup with the plain emoji and its five toned forms. Every emoji inserted from the page goes
// to the front of the recents, which live in the extension's own user defaults: read once per controller,
// written whole after every insertion. Nothing typed in a secure field is remembered, and a stored entry
// that the page could not have inserted is neither shown nor written back.
namespace keyboard {

namespace {

constexpr std::string_view emojiIdentifierPrefix = "emoji:";
constexpr std::int64_t skinTonePopupColumns = 6;

} // namespace

void KeyboardViewController::attachEmojiVariation(const std::shared_ptr<ui::Button>& button,
                                                  const std::string& emoji) {
    button->setAccessibilityIdentifier(std::string(emojiIdentifierPrefix) + emoji);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        sharedSelf(), &KeyboardViewController::handleEmojiLongPress);
    press->setMinimumPressDuration(longPressDuration);
    // Recognising the press cancels the cell's touch, so its tap does not insert the plain emoji as well.
    press->setCancelsTouchesInView(true);
    button->addGestureRecognizer(press);
}

void KeyboardViewController::handleEmojiLongPress(ui::LongPressGestureRecognizer& recognizer) {
    auto* buttonView = dynamic_cast<ui::Button*>(recognizer.view());
    if (!buttonView)
        return;
    const std::string& identifier = buttonView->accessibilityIdentifier();
    if (!identifier.starts_with(emojiIdentifierPrefix))
        return;
    const std::string emoji = identifier.substr(emojiIdentifierPrefix.size());
    if (!skinToneBases.contains(emoji))
        return;

    // The plain emoji, then each tone in the place Unicode gives it (after the person, before a joiner).
    std::vector<std::string> values{emoji};
    for (const auto& modifier : skinToneModifiers)
        values.push_back(::emoji::tonedForm(emoji, modifier));

    followPopupGesture(recognizer, *buttonView, values, skinTonePopupColumns,
                       &KeyboardViewController::insertEmoji);
}

void KeyboardViewController::insertEmoji(const std::string& emoji) {
    insertExact(emoji);
    if (isSecureField())
        return;
    addRecent(emoji);
    if (emojiCategory != 0)
        return;
    // The tapped cell is still handling its touch: rebuild once this event is over, not inside it.
    std::weak_ptr<KeyboardViewController> weak = weakSelf();
    foundation::MainQueue::shared().async([weak] {
        if (auto controller = weak.lock())
            controller->rebuildKeys();
    });
}

void KeyboardViewController::addRecent(const std::string& emoji) {
    std::vector<std::string> list = recentEmojis();
    std::erase(list, emoji);
    list.insert(list.begin(), emoji);
    if (static_cast<std::int64_t>(list.size()) > recentsMax)
        list.resize(static_cast<std::size_t>(recentsMax));
    recentEmojisStorage = list;
    foundation::UserDefaults::standard().setObject(recentsDefaultsKey, foundation::DefaultsValue(list));
}

const std::vector<std::string>& KeyboardViewController::recentEmojis() {
    if (recentEmojisStorage)
        return *recentEmojisStorage;
    std::vector<std::string> list;
    auto stored = foundation::UserDefaults::standard().objectForKey(recentsDefaultsKey);
    if (stored && stored->isArray()) {
        for (const auto& element : stored->asArray()) {
            // One element of another kind discards the whole value; the next insertion replaces it.
            if (!element.isString()) {
                list.clear();
                break;
            }
            // Toned emoji stored with the tone after the whole sequence come back in today's form.
            const std::string entry = ::emoji::withTonePlaced(element.asString());
            if (::emoji::isRecentEmoji(entry) && std::find(list.begin(), list.end(), entry) == list.end())
                list.push_back(entry);
        }
    }
    if (static_cast<std::int64_t>(list.size()) > recentsMax)
        list.resize(static_cast<std::size_t>(recentsMax));
    recentEmojisStorage = std::move(list);
    return *recentEmojisStorage;
}

} // namespace keyboard
