#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/SettingsViewController.h"
#include "platform/foundation/MainQueue.h"
#include "platform/script/Preferences.h"
#include "platform/sim/Simulator.h"
#include "platform/ui/Window.h"

// The settings page of the app installed with the keyboard, as the system's settings show it: built
// from the app's schema, writing the suite that the keyboard reads.
namespace sim {

namespace {

// The page is titled with the app's name, from its manifest.
std::string appName(const std::filesystem::path& appBundle) {
    std::ifstream in(appBundle / "manifest.json");
    auto manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_object() && manifest.contains("displayName") && manifest["displayName"].is_string())
        return manifest["displayName"].get<std::string>();
    return "Settings";
}

std::optional<ui::SettingsSchema> readSchema(const std::filesystem::path& appBundle, std::string& error) {
    return ui::SettingsSchema::read(ui::SettingsSchema::pathInBundle(appBundle), error);
}

} // namespace

bool Simulator::openSettings(std::string& error) {
    if (settingsWindow_)
        return true;
    auto schema = readSchema(appBundle_, error);
    if (!schema)
        return false;
    touchCancel();
    settingsHidKeyboard_ = shown_;
    if (shown_)
        disappear();
    auto size = screenSize();
    settingsWindow_ = std::make_shared<ui::Window>(ui::Rect(0, 0, size.width, size.height));
    settingsWindow_->setTraitCollection(
        ui::TraitCollection::withStyle(dark_ ? ui::UserInterfaceStyle::Dark : ui::UserInterfaceStyle::Light));
    auto page = std::make_shared<ui::SettingsViewController>(std::move(*schema), appName(appBundle_));
    page->setDoneHandler([this] { closeSettings(); });
    settingsWindow_->setRootViewController(page);
    settingsWindow_->layoutIfNeeded();
    dirty_ = true;
    return true;
}

void Simulator::closeSettings() {
    if (!settingsWindow_)
        return;
    // The page may be closing from inside its own Done button: let the window go once that is over.
    auto closing = std::move(settingsWindow_);
    touchInSettings_ = false;
    dirty_ = true;
    foundation::MainQueue::shared().async([closing]() mutable { closing.reset(); });
    if (settingsHidKeyboard_)
        appear();
    settingsHidKeyboard_ = false;
}

std::string Simulator::preferencesSuite() const {
    return script::preferencesSuite(appBundle_);
}

bool Simulator::setPreference(const std::string& key, const std::string& value, std::string& error) {
    if (!script::storePreference(appBundle_, key, value, error))
        return false;
    dirty_ = true;
    return true;
}

} // namespace sim
