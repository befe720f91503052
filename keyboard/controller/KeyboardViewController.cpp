#include "keyboard/controller/KeyboardViewController.h"

#include "keyboard/controller/KeyAreaStack.h"
#include "keyboard/controller/KeyTables.h"
#include "keyboard/emoji/EmojiTables.h"

namespace keyboard {

namespace {

std::set<std::string> makeSet(const std::vector<std::string>& list) {
    return {list.begin(), list.end()};
}

} // namespace

// Both initialisers bring every property to the same initial values (the member initialisers and the
// tables below, in declaration order). The host's base controller takes no nib or bundle: there is no
// interface file to load, so the arguments are accepted and not used.
KeyboardViewController::KeyboardViewController(std::optional<std::string> /*nibName*/,
                                               const foundation::Bundle* /*bundle*/)
    : host::InputViewController()
    , row1(KeyTables::row1())
    , row2(KeyTables::row2())
    , row3(KeyTables::row3())
    , specialRow(KeyTables::specialRow())
    , numberRow(KeyTables::numberRow())
    , symbolRow(KeyTables::symbolRow())
    , punctuationRow(KeyTables::punctuationRow())
    , currencyRow(KeyTables::currencyRow())
    , vowelBases(KeyTables::vowelBases())
    , emojiCategoryLabels(emoji::categoryLabels())
    , emojiCategories(emoji::categories())
    , skinToneModifiers(emoji::skinToneModifiers())
    , skinToneBases(makeSet(emoji::skinToneBases()))
    , variations(KeyTables::variations())
    , rootStack(std::make_shared<KeyAreaStack>(suggestionBarTag, rootInset))
    , suggestionsLabel(std::make_shared<ui::Label>())
    , meaningLabel(std::make_shared<ui::Label>())
    , candidatesScroll(std::make_shared<ui::ScrollView>())
    , candidatesStack(std::make_shared<ui::StackView>())
    , keysScroll(std::make_shared<ui::ScrollView>())
    , keysStack(std::make_shared<ui::StackView>())
    , bottomScroll(std::make_shared<ui::ScrollView>())
    , bottomStack(std::make_shared<ui::StackView>()) {}

// No property is read from the coder.
KeyboardViewController::KeyboardViewController(const Coder&)
    : KeyboardViewController(std::nullopt, nullptr) {}

KeyboardViewController::~KeyboardViewController() = default;

std::weak_ptr<KeyboardViewController> KeyboardViewController::weakSelf() {
    return sharedSelf();
}

std::shared_ptr<KeyboardViewController> KeyboardViewController::sharedSelf() {
    return std::static_pointer_cast<KeyboardViewController>(shared_from_this());
}

bool KeyboardViewController::isDark() const {
    return traitCollection().isDark();
}

ui::Color KeyboardViewController::themed(const ui::Color& light, const ui::Color& dark) const {
    return isDark() ? dark : light;
}

ui::Color KeyboardViewController::themed(const palette::Pair& pair) const {
    return themed(pair.light, pair.dark);
}

} // namespace keyboard
