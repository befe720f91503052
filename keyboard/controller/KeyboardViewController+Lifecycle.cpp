#include "keyboard/controller/KeyboardViewController.h"

namespace keyboard {

namespace {
constexpr double initialKeyboardHeight = 336.0;
} // namespace

bool KeyboardViewController::needsInputModeSwitchKey() const {
    return true;
}

void KeyboardViewController::viewDidLoad() {
    host::InputViewController::viewDidLoad();

    // The host may need the keyboard shorter than the preset (a small window): the height yields to
    // any required constraint.
    heightConstraint = view()->heightAnchor().equalToConstant(initialKeyboardHeight);
    heightConstraint->setPriority(ui::Priority::DefaultHigh);
    heightConstraint->setActive(true);

    readPreferences();
    observePreferences();
    buildUI();
    applyTheme();
    refreshInputTraits();
    loadSuggestionsAsync();
}

void KeyboardViewController::viewWillAppear(bool animated) {
    host::InputViewController::viewWillAppear(animated);
    readPreferences();
    spaceAfterCandidate = false;
    refreshInputTraits();
    // A numeric field forces the symbols page; otherwise the page the user last chose stays.
    if (isNumericInputType())
        page = Page::symbols;
    updateKeyboardHeight();
    rebuildKeys();
}

void KeyboardViewController::viewWillTransition(ui::Size size, ui::TransitionCoordinator& coordinator) {
    host::InputViewController::viewWillTransition(size, coordinator);
    // A pending animation must never keep a dismissed keyboard alive.
    auto weak = weakSelf();
    auto update = [weak] {
        if (auto self = weak.lock())
            self->updateKeyboardHeight();
    };
    coordinator.animateAlongsideTransition(update, update);
}

void KeyboardViewController::traitCollectionDidChange(const ui::TraitCollection* previous) {
    host::InputViewController::traitCollectionDidChange(previous);
    // A host may set the traits before it first asks for the view; there is nothing to recolour yet, and
    // the load sequence themes and builds everything itself.
    if (!isViewLoaded())
        return;
    applyTheme();
    updateKeyboardHeight();
    if (previous && previous->userInterfaceStyle == traitCollection().userInterfaceStyle)
        return;
    // Key and candidate colours are fixed when they are made, so a new style needs new ones.
    rebuildKeys();
    // The same hits again in the new colours, so that the bar still agrees with the meaning line.
    renderCandidates(std::vector<MatchItem>(shownMatches), composing);
}

void KeyboardViewController::textWillChange(const host::TextInput*) {}

// The composed word, the page and the shift state are deliberately left alone: only the field's
// traits are read again.
void KeyboardViewController::textDidChange(const host::TextInput*) {
    // The host moved the cursor or changed the text: the space a candidate added may be gone.
    spaceAfterCandidate = false;
    refreshInputTraits();
}

} // namespace keyboard
