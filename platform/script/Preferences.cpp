/*
 * Resolves which preferences suite the keyboard reads and stores a script's preference there,
 * reading the app's settings schema from its bundle on every call. When the schema cannot be read,
 * its error is dropped and the default suite is used with no key or value check.
 */
#include "platform/script/Preferences.h"

#include <optional>

#include "platform/app/SettingsSchema.h"
#include "platform/foundation/UserDefaults.h"

namespace script {
namespace {

// The suite the keyboard reads its preferences from, when the app's schema is not installed to say so.
constexpr const char* defaultSuite = "group.zerapi.keyboard";

std::optional<ui::SettingsSchema> readSchema(const std::filesystem::path& appBundle, std::string& error) {
    return ui::SettingsSchema::read(ui::SettingsSchema::pathInBundle(appBundle), error);
}

} // namespace

// The app bundle is found only by name as a sibling in the keyboard bundle's parent folder;
// nothing here checks that it exists.
std::filesystem::path appBundleBeside(const std::filesystem::path& keyboardBundle) {
    return keyboardBundle.parent_path() / "ZerapiKeyboard.bundle";
}

std::string preferencesSuite(const std::filesystem::path& appBundle) {
    std::string error;
    auto schema = readSchema(appBundle, error);
    return schema ? schema->suite() : std::string(defaultSuite);
}

bool storePreference(const std::filesystem::path& appBundle, const std::string& key, const std::string& value,
                     std::string& error) {
    std::string schemaError;
    std::string suite = defaultSuite;
    if (auto schema = readSchema(appBundle, schemaError)) {
        suite = schema->suite();
        const auto* item = schema->item(key);
        // An unknown key is refused with every key listed in the schema's group and item order,
        // e.g. one of a, b, c.
        if (!item) {
            std::string known;
            for (const auto& group : schema->groups())
                for (const auto& each : group.items)
                    known += (known.empty() ? "" : ", ") + each.key;
            error = "unknown preference \"" + key + "\" (one of " + known + ")";
            return false;
        }
        // A refused value names the key and every value its item lists, e.g. size takes small,
        // large, not "huge".
        if (!item->takes(value)) {
            std::string values;
            for (const auto& each : item->values)
                values += (values.empty() ? "" : ", ") + each;
            error = key + " takes " + values + ", not \"" + value + "\"";
            return false;
        }
    }
    // A value is written only when it passed the schema's checks or no schema could be read.
    foundation::UserDefaults(suite).setObject(key, value);
    return true;
}

} // namespace script
