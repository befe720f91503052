#pragma once

// The keyboard's preferences as a host stores them for a script line or a --pref option: in the suite the
// app's settings page writes, checked against the app's settings schema when it is installed (the app's
// bundle, ZerapiKeyboard.bundle, beside the keyboard's).

#include <filesystem>
#include <string>

namespace script {

// The app's bundle beside the keyboard's bundle folder.
std::filesystem::path appBundleBeside(const std::filesystem::path& keyboardBundle);

// The suite the app's settings schema names (the keyboard's shared suite when there is none).
std::string preferencesSuite(const std::filesystem::path& appBundle);

// Stores a preference as the settings page would. With the app's schema installed, a key or value it does
// not have is refused with a message listing what it takes.
bool storePreference(const std::filesystem::path& appBundle, const std::string& key, const std::string& value,
                     std::string& error);

} // namespace script
