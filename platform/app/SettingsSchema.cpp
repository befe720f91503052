/*
 * Validates and loads a settings schema from JSON text or from a file. Reader reads typed members
 * of one JSON object and, on the first fault, writes a message with the member's path into the
 * shared error string. parseItem uses a Reader for each item, and parse walks the groups and
 * checks that item keys are unique across the whole schema. read loads a file and puts its path in
 * front of any message.
 */
#include "platform/app/SettingsSchema.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ui {

namespace {

using Json = nlohmann::json;

// Reads one member of an object, with the path of the member in faults.
class Reader {
public:
    Reader(const Json& object, std::string path, std::string& error)
        : object_(object)
        , path_(std::move(path))
        , error_(error) {}

    // A missing optional member succeeds and leaves out untouched. A present member of the wrong
    // type fails even when it is optional.
    bool string(const char* name, std::string& out, bool required = true) {
        auto found = object_.find(name);
        if (found == object_.end()) {
            if (required)
                error_ = at(name) + ": missing";
            return !required;
        }
        if (!found->is_string()) {
            error_ = at(name) + ": expected a string";
            return false;
        }
        out = found->get<std::string>();
        return true;
    }

    // Appends to out rather than replacing it. A missing member, a non-array, an empty array and a
    // non-string element all give the same message.
    bool strings(const char* name, std::vector<std::string>& out) {
        auto found = object_.find(name);
        if (found == object_.end() || !found->is_array() || found->empty()) {
            error_ = at(name) + ": expected a non-empty array of strings";
            return false;
        }
        for (const auto& element : *found) {
            if (!element.is_string()) {
                error_ = at(name) + ": expected a non-empty array of strings";
                return false;
            }
            out.push_back(element.get<std::string>());
        }
        return true;
    }

    const Json* array(const char* name) {
        auto found = object_.find(name);
        if (found == object_.end() || !found->is_array()) {
            error_ = at(name) + ": expected an array";
            return nullptr;
        }
        return &*found;
    }

    // Joins the member name to the path: path "groups[0].items[2]" and name "key" give
    // "groups[0].items[2].key". At the top level the result is the name alone.
    std::string at(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

private:
    const Json& object_;
    std::string path_;
    std::string& error_;
};

bool parseItem(const Json& json, const std::string& path, SettingsSchema::Item& item, std::string& error) {
    if (!json.is_object()) {
        error = path + ": expected an object";
        return false;
    }
    Reader reader(json, path, error);
    std::string type;
    // Stops at the first missing or non-string member and leaves that member's message in error.
    if (!reader.string("type", type) || !reader.string("key", item.key) ||
        !reader.string("title", item.title) || !reader.string("default", item.defaultValue))
        return false;
    if (item.key.empty()) {
        error = reader.at("key") + ": empty";
        return false;
    }
    if (type == "toggle") {
        item.type = SettingsSchema::ItemType::toggle;
        // A toggle's values and titles are fixed; any "values" or "titles" in its JSON are
        // ignored.
        item.values = {SettingsSchema::toggleOn, SettingsSchema::toggleOff};
        item.titles = {"On", "Off"};
    } else if (type == "multipleChoice") {
        item.type = SettingsSchema::ItemType::multipleChoice;
        if (!reader.strings("values", item.values) || !reader.strings("titles", item.titles))
            return false;
        if (item.titles.size() != item.values.size()) {
            error = reader.at("titles") + ": " + std::to_string(item.titles.size()) + " titles for " +
                    std::to_string(item.values.size()) + " values";
            return false;
        }
        // Duplicates shrink the set: ["a", "b", "a"] gives a set of 2 for 3 values.
        if (std::set<std::string>(item.values.begin(), item.values.end()).size() != item.values.size()) {
            error = reader.at("values") + ": a value appears twice";
            return false;
        }
    } else {
        error = reader.at("type") + ": \"" + type + "\" is neither toggle nor multipleChoice";
        return false;
    }
    // This check runs after the values are set, so a toggle's default must be "on" or "off" and a
    // multiple-choice default must be one of its own values.
    if (!item.takes(item.defaultValue)) {
        error = reader.at("default") + ": \"" + item.defaultValue + "\" is not one of the values";
        return false;
    }
    return true;
}

} // namespace

std::optional<std::string> SettingsSchema::Item::titleForValue(std::string_view value) const {
    // Titles line up with values by index, which parseItem ensures by comparing their counts; the
    // first matching value wins.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return titles[i];
    return std::nullopt;
}

std::optional<SettingsSchema> SettingsSchema::parse(std::string_view text, std::string& error) {
    // With exceptions turned off, invalid JSON yields a discarded value instead of throwing.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    SettingsSchema schema;
    Reader reader(json, "", error);
    if (!reader.string("suite", schema.suite_))
        return std::nullopt;
    const Json* groups = reader.array("groups");
    if (!groups)
        return std::nullopt;
    // Keys are collected across every group, so the same key in two different groups is also
    // rejected.
    std::set<std::string> keys;
    for (std::size_t g = 0; g < groups->size(); ++g) {
        const Json& groupJson = (*groups)[g];
        std::string path = "groups[" + std::to_string(g) + "]";
        if (!groupJson.is_object()) {
            error = path + ": expected an object";
            return std::nullopt;
        }
        Group group;
        Reader groupReader(groupJson, path, error);
        if (!groupReader.string("title", group.title, false) ||
            !groupReader.string("footer", group.footer, false))
            return std::nullopt;
        const Json* items = groupReader.array("items");
        if (!items)
            return std::nullopt;
        for (std::size_t i = 0; i < items->size(); ++i) {
            Item item;
            std::string itemPath = path + ".items[" + std::to_string(i) + "]";
            if (!parseItem((*items)[i], itemPath, item, error))
                return std::nullopt;
            if (!keys.insert(item.key).second) {
                error = itemPath + ".key: \"" + item.key + "\" is already used";
                return std::nullopt;
            }
            group.items.push_back(std::move(item));
        }
        schema.groups_.push_back(std::move(group));
    }
    // Reached only when every group and item parsed. An empty groups array gives a schema with no
    // groups.
    return schema;
}

std::optional<SettingsSchema> SettingsSchema::read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto schema = parse(text.str(), error);
    if (!schema)
        error = file.string() + ": " + error;
    return schema;
}

std::filesystem::path SettingsSchema::pathInBundle(const std::filesystem::path& bundleFolder) {
    return bundleFolder / "resources" / "Settings.json";
}

// A linear search over every group; because parse keeps keys unique, at most one item matches.
const SettingsSchema::Item* SettingsSchema::item(std::string_view key) const {
    for (const auto& group : groups_)
        for (const auto& item : group.items)
            if (item.key == key)
                return &item;
    return nullptr;
}

} // namespace ui
