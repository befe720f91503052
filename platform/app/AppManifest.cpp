/*
 * Turns manifest JSON into an AppManifest, or into nullopt plus one message naming the first fault
 * found. parse checks nesting depth on the raw text, parses without exceptions, then reads in
 * order the three required top-level strings, the scene manifest with its role-keyed configuration
 * lists, and the optional extensions array, stopping at the first fault. read loads a file, runs
 * parse and puts the path in front of any message. sceneDelegateClassName searches the role and
 * entry pairs that parse collected.
 */
#include "platform/app/AppManifest.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonNesting.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// A required string member; empty and false when absent or of another type.
bool readString(const Json& object, const char* key, std::string& out, std::string& error,
                std::string_view where) {
    // Three cases fail alike: the key is absent, it is not a string, or it is an empty string. out
    // is left untouched on failure, and the message starts with where, e.g. "manifest:
    // \"displayName\" must be a non-empty string".
    auto found = object.find(key);
    if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
        error = std::string(where) + ": \"" + key + "\" must be a non-empty string";
        return false;
    }
    out = found->get<std::string>();
    return true;
}

} // namespace

std::optional<AppManifest> AppManifest::parse(std::string_view json, std::string& error) {
    // The depth check reads the raw text before nlohmann parses it, and the message reports the
    // limit from maxJsonNesting.
    if (foundation::jsonNestsDeeperThan(json)) {
        error = "manifest nests deeper than " + std::to_string(foundation::maxJsonNesting) + " levels";
        return std::nullopt;
    }
    // With exceptions off, malformed text comes back as a discarded value instead of throwing,
    // which the next check turns into a message.
    Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        error = "manifest is not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "manifest must be a JSON object";
        return std::nullopt;
    }
    AppManifest manifest;
    // Short-circuiting stops at the first missing string, so error names only that one and the
    // later keys are not read.
    if (!readString(root, "bundleIdentifier", manifest.bundleIdentifier_, error, "manifest") ||
        !readString(root, "displayName", manifest.displayName_, error, "manifest") ||
        !readString(root, "executable", manifest.executable_, error, "manifest"))
        return std::nullopt;

    auto scenes = root.find("sceneManifest");
    if (scenes == root.end() || !scenes->is_object()) {
        error = "manifest: \"sceneManifest\" must be an object";
        return std::nullopt;
    }
    // The key is optional: when absent the default false stays, but when present it must be a
    // boolean.
    if (auto multiple = scenes->find("supportsMultipleScenes"); multiple != scenes->end()) {
        if (!multiple->is_boolean()) {
            error = "sceneManifest: \"supportsMultipleScenes\" must be true or false";
            return std::nullopt;
        }
        manifest.supportsMultipleScenes_ = multiple->get<bool>();
    }
    auto configurations = scenes->find("sceneConfigurations");
    if (configurations == scenes->end() || !configurations->is_object()) {
        error = "sceneManifest: \"sceneConfigurations\" must be an object";
        return std::nullopt;
    }
    // Every key must name a known role, so one unknown key rejects the whole manifest. Within a
    // role, entries keep array order and duplicate names are kept, so lookup finds the first of
    // them.
    for (const auto& [key, list] : configurations->items()) {
        auto role = sceneSessionRoleFromManifestKey(key);
        if (!role) {
            error = "sceneConfigurations: unknown session role \"" + key + "\"";
            return std::nullopt;
        }
        if (!list.is_array()) {
            error = "sceneConfigurations: \"" + key + "\" must be an array";
            return std::nullopt;
        }
        for (const auto& item : list) {
            if (!item.is_object()) {
                error = "sceneConfigurations: \"" + key + "\" must hold objects";
                return std::nullopt;
            }
            SceneConfigurationEntry entry;
            // This prefixes errors for this role, e.g. "sceneConfigurations.windowApplication:
            // \"name\" must be a non-empty string".
            std::string where = "sceneConfigurations." + key;
            if (!readString(item, "name", entry.name, error, where) ||
                !readString(item, "delegateClassName", entry.delegateClassName, error, where))
                return std::nullopt;
            manifest.configurations_.emplace_back(*role, std::move(entry));
        }
    }

    // Without "extensions" the list stays empty, but a present value must be an array of objects.
    if (auto extensions = root.find("extensions"); extensions != root.end()) {
        if (!extensions->is_array()) {
            error = "manifest: \"extensions\" must be an array";
            return std::nullopt;
        }
        for (const auto& item : *extensions) {
            Extension extension;
            if (!item.is_object() ||
                !readString(item, "bundleName", extension.bundleName, error, "extensions") ||
                !readString(item, "extensionPoint", extension.extensionPoint, error, "extensions")) {
                // For a non-object item, short-circuiting skipped readString, so the message is
                // set here. Otherwise readString has already written it.
                if (!item.is_object())
                    error = "manifest: \"extensions\" must hold objects";
                return std::nullopt;
            }
            manifest.extensions_.push_back(std::move(extension));
        }
    }
    return manifest;
}

std::optional<AppManifest> AppManifest::read(const std::filesystem::path& file, std::string& error) {
    auto text = foundation::readWholeFile(file);
    if (!text) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    auto manifest = parse(*text, error);
    // The path goes in front of parse's message, e.g. "<path>: manifest is not valid JSON".
    if (!manifest)
        error = file.string() + ": " + error;
    return manifest;
}

std::optional<std::string> AppManifest::sceneDelegateClassName(SceneSessionRole role,
                                                               std::string_view configurationName) const {
    // This is a linear scan needing the role and an exact name match. The first match wins, and
    // nullopt comes back when none matches.
    for (const auto& [entryRole, entry] : configurations_) {
        if (entryRole == role && entry.name == configurationName)
            return entry.delegateClassName;
    }
    return std::nullopt;
}

} // namespace ui
