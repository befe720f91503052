#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/app/SettingsSchema.h"
#include "platform/ui/ViewController.h"

namespace ui {

class Button;
class StackView;

// An application's page in the system's settings, built from its settings schema: the groups as
// rounded cards of rows with their titles above and footers below, a switch for each toggle, and for
// each multiple-choice item a row showing the chosen value's title that opens a chooser (the values,
// the chosen one ticked, and a way back).
//
// Values are read from and written to the schema's user-defaults suite as the user changes them; a
// stored value the item does not take shows the item's default. The page keeps no value of its own.
class SettingsViewController : public ViewController {
public:
    SettingsViewController(SettingsSchema schema, std::string title);

    void viewDidLoad() override;
    void traitCollectionDidChange(const TraitCollection* previous) override;

    // With a handler, the page has a "Done" button that calls it (a host closing the page).
    void setDoneHandler(std::function<void()> handler);

    const SettingsSchema& schema() const { return schema_; }
    // The value the page shows for an item: the stored one if the item takes it, else the default.
    std::string value(const SettingsSchema::Item& item) const;
    // The multiple-choice item whose chooser is open, if any.
    const std::optional<std::string>& chooserKey() const { return chooserKey_; }

    // Row identifiers for the host's tools: "settings:KEY" for an item's row, "settings:KEY=VALUE" for a
    // value in a chooser, "settings:back" and "settings:done".
    static constexpr const char* identifierPrefix = "settings:";

private:
    void rebuild();
    void buildMainPage(StackView& content);
    void buildChooser(StackView& content, const SettingsSchema::Item& item);
    std::shared_ptr<View> makeGroup(const std::string& title, const std::string& footer,
                                    const std::vector<std::shared_ptr<View>>& rows);
    std::shared_ptr<Button> makeRow(const std::string& identifier, const std::string& title);
    void toggle(const std::string& key);
    void choose(const std::string& key, const std::string& value);
    void openChooser(const std::string& key);
    void closeChooser();

    SettingsSchema schema_;
    std::string title_;
    std::function<void()> doneHandler_;
    std::optional<std::string> chooserKey_;
    std::shared_ptr<View> page_; // the current page's views under the root view
};

} // namespace ui
