// The keyboard extension's entry points, as the text input host finds them in the module
// (see platform/module/ModuleInterface.h for the contract).

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "keyboard/controller/KeyboardViewController.h"
#include "platform/module/ModuleInterface.h"

namespace {

// Exposes the keyboard controller to the text input host through three C entry points: one reports
// the interface version, one builds a KeyboardViewController for the matching principal class
// name, and one renders a named piece of a controller's state as JSON. describe maps each query
// name to a value, and an unknown name yields a discarded value that zk_module_describe turns into
// false. Exceptions never cross the C boundary, since both builders catch them and return false.
constexpr const char* kPrincipalClass = "KeyboardViewController";

nlohmann::json describe(keyboard::KeyboardViewController& c, const std::string& what) {
    using nlohmann::json;
    using Page = keyboard::KeyboardViewController::Page;
    if (what == "composing")
        return c.composing;
    if (what == "page")
        return c.page == Page::letters ? "letters" : c.page == Page::symbols ? "symbols" : "emoji";
    if (what == "shift")
        return c.caps ? "caps" : c.shift ? "shift" : "off";
    if (what == "return")
        return c.returnKeyTitle;
    // JSON null until the controller has a height constraint.
    if (what == "height")
        return c.heightConstraint ? json(c.heightConstraint->constant()) : json(nullptr);
    // May load the recents from user defaults on the first call, filling the controller's cache.
    if (what == "recents")
        return c.recentEmojis();
    if (what == "prefs") {
        json prefs = json::object();
        for (const auto& [key, value] : c.preferences.storedForm())
            prefs[key] = value.asString();
        return prefs;
    }
    if (what == "popup") {
        // JSON null while no variation popup is open.
        if (!c.variationPopup)
            return nullptr;
        return json{{"values", c.variationValues}, {"selected", c.variationSelectedIndex}};
    }
    return json::value_t::discarded;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int zk_module_interface_version() {
    return module::kModuleInterfaceVersion;
}

__attribute__((visibility("default"))) bool
zk_module_create_controller(const char* principalClass, std::shared_ptr<host::InputViewController>* out) {
    // The name must match exactly; a null or different name creates nothing.
    if (!principalClass || !out || std::string(principalClass) != kPrincipalClass)
        return false;
    try {
        *out = std::make_shared<keyboard::KeyboardViewController>();
        return true;
    } catch (...) {
        return false;
    }
}

__attribute__((visibility("default"))) bool zk_module_describe(const host::InputViewController* controller,
                                                               const char* what, std::string* out) {
    // The host only passes controllers this module made; the cast is checked all the same.
    auto* c =
        dynamic_cast<keyboard::KeyboardViewController*>(const_cast<host::InputViewController*>(controller));
    if (!c || !what || !out)
        return false;
    try {
        auto value = describe(*c, what);
        if (value.is_discarded())
            return false;
        *out = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return true;
    } catch (...) {
        return false;
    }
}

} // extern "C"
