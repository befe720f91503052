#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// An application's settings schema, <bundle>/resources/Settings.json, from which the system builds the
// application's page in its settings:
//
//   {
//     "suite": "group.example",                       the user-defaults suite the values live in
//     "groups": [
//       { "title": "...", "footer": "...",             both optional
//         "items": [
//           { "type": "toggle", "key": "k", "title": "...", "default": "on" },          stores "on" / "off"
//           { "type": "multipleChoice", "key": "k", "title": "...", "default": "a",
//             "values": ["a", "b"], "titles": ["A", "B"] }                              stores one of values
//         ] }
//     ]
//   }
//
// A schema is all or nothing: parse() answers nullopt with a message naming the first fault and where
// it is ("groups[1].items[0].default: \"maybe\" is not one of the values").
class SettingsSchema {
public:
    enum class ItemType { toggle, multipleChoice };

    struct Item {
        ItemType type = ItemType::toggle;
        std::string key;
        std::string title;
        std::string defaultValue;
        std::vector<std::string> values; // a toggle's are "on" and "off"
        std::vector<std::string> titles; // one per value

        // The title shown for a stored value; nullopt for a value the item does not take.
        std::optional<std::string> titleForValue(std::string_view value) const;
        bool takes(std::string_view value) const { return titleForValue(value).has_value(); }
    };

    struct Group {
        std::string title;
        std::string footer;
        std::vector<Item> items;
    };

    static constexpr const char* toggleOn = "on";
    static constexpr const char* toggleOff = "off";

    static std::optional<SettingsSchema> parse(std::string_view json, std::string& error);
    static std::optional<SettingsSchema> read(const std::filesystem::path& file, std::string& error);
    // Where a bundle keeps its schema.
    static std::filesystem::path pathInBundle(const std::filesystem::path& bundleFolder);

    const std::string& suite() const { return suite_; }
    const std::vector<Group>& groups() const { return groups_; }
    // The item stored under key, or nullptr.
    const Item* item(std::string_view key) const;

private:
    std::string suite_;
    std::vector<Group> groups_;
};

} // namespace ui
