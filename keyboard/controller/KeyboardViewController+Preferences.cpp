#include "keyboard/controller/KeyboardViewController.h"

#include "platform/foundation/UserDefaults.h"

// The user's choices live in the suite the container app's settings page writes. They are read each time
// the keyboard is about to appear and whenever the suite changes while it is loaded; what cannot be read
// (a missing file, a corrupt one, an unknown value) leaves the default in place.
namespace keyboard {

bool KeyboardViewController::readPreferences() {
    foundation::UserDefaults suite(Preferences::suiteName);
    Preferences read = Preferences{}.updatedFrom(suite.dictionaryRepresentation());
    if (read == preferences)
        return false;
    preferences = read;
    return true;
}

void KeyboardViewController::observePreferences() {
    auto weak = weakSelf();
    preferencesObservation =
        foundation::UserDefaults(Preferences::suiteName).addObserver([weak](const std::string&) {
            if (auto self = weak.lock())
                self->preferencesDidChange();
        });
}

void KeyboardViewController::preferencesDidChange() {
    if (!readPreferences() || !isViewLoaded())
        return;
    // A choice that stops the ⌫ repeat stops a running one too.
    if (!preferences.backspaceRepeat)
        backspaceReleased();
    updateKeyboardHeight();
    rebuildKeys();
}

} // namespace keyboard
