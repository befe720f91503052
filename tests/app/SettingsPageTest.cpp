// The app's page in the system settings, built from the schema the app ships, used as a person uses
// it: rows touched at their laid-out centres in a phone-sized window, values landing in the shared suite.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/app/SettingsViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutIssue.h"
#include "platform/ui/Window.h"

namespace {

// The schema is the app's own file in the source tree, so these tests follow any change to it.
const std::filesystem::path shippedSchema = std::filesystem::path(ZK_SOURCE_DIR) / "app" / "Settings.json";

// Visits the root, then each subtree in subview order, depth first. A caller that assigns on every
// match therefore keeps the last match in the walk.
void forEachView(ui::View& root, const std::function<void(ui::View&)>& visit) {
    visit(root);
    for (const auto& child : root.subviews())
        forEachView(*child, visit);
}

class SettingsPageTest : public ::testing::Test {
protected:
    // The folder is named with the process id, so separate test processes keep separate defaults.
    // UserDefaults is pointed at it, so every suite the page writes lands there and is removed in
    // TearDown. The layout-issue count is taken now, so TearDown can fail the test if the page
    // reported any new issue.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("zk-settings-page-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        foundation::UserDefaults::setDirectoryOverride(folder_);
        issues_ = ui::LayoutIssue::reportedCount();
    }
    void TearDown() override {
        EXPECT_EQ(ui::LayoutIssue::reportedCount(), issues_) << "the page's layout reported issues";
        window_.reset();
        foundation::UserDefaults::setDirectoryOverride(std::nullopt);
        std::filesystem::remove_all(folder_);
    }

    // Builds the page from the shipped schema as a SettingsViewController titled with the app's
    // display name. It is set as the root of a 390 x 844 window, made key and laid out, so rows
    // have frames before any lookup or touch.
    void open() {
        std::string error;
        auto schema = ui::SettingsSchema::read(shippedSchema, error);
        ASSERT_TRUE(schema) << error;
        page_ =
            std::make_shared<ui::SettingsViewController>(std::move(*schema), "Z\u1EBD\u0301rapi Keyboard");
        window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 390, 844));
        window_->setRootViewController(page_);
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
    }

    // The view with this identifier ("settings:keys"), or nullptr.
    ui::Button* row(const std::string& identifier) {
        ui::Button* found = nullptr;
        forEachView(*window_, [&](ui::View& v) {
            if (v.accessibilityIdentifier() == ui::SettingsViewController::identifierPrefix + identifier)
                found = dynamic_cast<ui::Button*>(&v);
        });
        return found;
    }

    // Lays out first, since an earlier touch may have rebuilt the rows. It then sends a began and
    // an ended touch at the row's centre in window coordinates. The centre must be inside the
    // window, so a row laid out off the screen fails rather than being tapped. drainDueWork runs
    // the work the tap queued, and the second layout lets the labels show the new value.
    void touch(const std::string& identifier) {
        window_->layoutIfNeeded();
        auto* target = row(identifier);
        ASSERT_TRUE(target) << identifier;
        auto frame = target->convertRect(target->bounds(), nullptr);
        ASSERT_TRUE(window_->bounds().contains(frame.center())) << identifier << " is off the screen";
        window_->sendTouch(1, ui::TouchPhase::Began, frame.center());
        window_->sendTouch(1, ui::TouchPhase::Ended, frame.center());
        foundation::drainDueWork();
        window_->layoutIfNeeded();
    }

    // Reads the key from the "group.zerapi.keyboard" suite and returns it only when it is a
    // string. A missing value, or one of another type, gives nullopt.
    std::optional<std::string> stored(const std::string& key) {
        auto value = foundation::UserDefaults("group.zerapi.keyboard").objectForKey(key);
        return value && value->isString() ? std::optional(value->asString()) : std::nullopt;
    }

    std::filesystem::path folder_;
    std::size_t issues_ = 0;
    std::shared_ptr<ui::SettingsViewController> page_;
    std::shared_ptr<ui::Window> window_;
};

// Each of the five rows must exist and carry its title and current value as its accessibility
// label. It must also be at least 44 points tall and lie wholly in the window. The far corner is
// tested at maxX - 1 and maxY - 1, the last point inside the frame. The labels must include the
// three group headers, the app's name, and a footer containing the smart-spacing text.
TEST_F(SettingsPageTest, ShowsEveryItemWithItsValueAndFooters) {
    open();
    const std::pair<const char*, const char*> rows[] = {
        {"keys", "Keys, Standard"},
        {"autoCapitalization", "Auto-Capitalization, On"},
        {"backspaceRepeat", "Hold \u232B to keep deleting, Off"},
        {"smartSpacing", "Smart spacing, On"},
        {"plainLettersFindTones", "Plain letters find toned words, Off"},
    };
    for (const auto& [key, label] : rows) {
        auto* r = row(key);
        ASSERT_TRUE(r) << key;
        EXPECT_EQ(r->accessibilityLabel(), label);
        auto frame = r->convertRect(r->bounds(), nullptr);
        EXPECT_GE(frame.height(), 44) << key;
        EXPECT_TRUE(window_->bounds().contains(frame.origin) &&
                    window_->bounds().contains({frame.maxX() - 1, frame.maxY() - 1}))
            << key << " is not wholly on the screen";
    }
    std::vector<std::string> texts;
    forEachView(*window_, [&](ui::View& v) {
        if (auto* label = dynamic_cast<ui::Label*>(&v))
            texts.push_back(label->text());
    });
    for (const char* text : {"LAYOUT", "TYPING", "SUGGESTIONS", "Z\u1EBD\u0301rapi Keyboard"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_NE(std::find_if(
                  texts.begin(), texts.end(),
                  [](const std::string& t) { return t.find("Smart spacing removes") != std::string::npos; }),
              texts.end());
    EXPECT_FALSE(stored("keys")) << "showing the page writes nothing";
}

// Toggles store the strings "off" and "on" and update the row's label at once. Touching keys opens
// the chooser in place of the page, with rows identified as "keys=" plus a value. Choosing "fit"
// stores it and marks it chosen, and back returns to the page showing the new value's title.
TEST_F(SettingsPageTest, TogglesAndTheChooserWriteTheSuite) {
    open();
    touch("autoCapitalization");
    EXPECT_EQ(stored("autoCapitalization"), "off");
    EXPECT_EQ(row("autoCapitalization")->accessibilityLabel(), "Auto-Capitalization, Off");
    touch("autoCapitalization");
    EXPECT_EQ(stored("autoCapitalization"), "on");
    touch("backspaceRepeat");
    EXPECT_EQ(stored("backspaceRepeat"), "on");

    touch("keys");
    EXPECT_EQ(page_->chooserKey(), "keys");
    EXPECT_FALSE(row("smartSpacing")) << "the chooser replaces the page";
    EXPECT_EQ(row("keys=standard")->accessibilityLabel(), "Standard, chosen");
    touch("keys=fit");
    EXPECT_EQ(stored("keys"), "fit");
    EXPECT_EQ(row("keys=fit")->accessibilityLabel(), "Fit the screen, chosen");
    touch("back");
    EXPECT_EQ(row("keys")->accessibilityLabel(), "Keys, Fit the screen");
}

// Values the schema does not allow are shown as the item's default. "huge" is not a keys value,
// and a boolean true is not one of the toggle's strings, so both rows show their defaults. The
// first touch then turns the shown On into "off", as though nothing had been stored.
TEST_F(SettingsPageTest, AStoredValueTheItemDoesNotTakeShowsTheDefault) {
    foundation::UserDefaults suite("group.zerapi.keyboard");
    suite.setObject("keys", "huge");
    suite.setObject("smartSpacing", true);
    open();
    EXPECT_EQ(row("keys")->accessibilityLabel(), "Keys, Standard");
    EXPECT_EQ(row("smartSpacing")->accessibilityLabel(), "Smart spacing, On");
    touch("smartSpacing");
    EXPECT_EQ(stored("smartSpacing"), "off");
}

// The whole message is compared, so each fault must name its path in the JSON, zero-based. In the
// title case, groups[1] is faulted for its numeric title, while groups[0], with no title, passes.
// A duplicate key is reported at the second item that uses it.
TEST(SettingsSchema, FaultsNameTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "not a JSON object"},
        {R"({"groups": []})", "suite: missing"},
        {R"({"suite": "s", "groups": {}})", "groups: expected an array"},
        {R"({"suite": "s", "groups": [{"items": [{"type": "slider", "key": "k", "title": "K", "default": "1"}]}]})",
         "groups[0].items[0].type: \"slider\" is neither toggle nor multipleChoice"},
        {R"({"suite": "s", "groups": [{"items": [{"type": "toggle", "key": "k", "title": "K", "default": "yes"}]}]})",
         "groups[0].items[0].default: \"yes\" is not one of the values"},
        {R"({"suite": "s", "groups": [{"items": [{"type": "multipleChoice", "key": "k", "title": "K",
             "default": "a", "values": ["a", "b"], "titles": ["A"]}]}]})",
         "groups[0].items[0].titles: 1 titles for 2 values"},
        {R"({"suite": "s", "groups": [{"items": []}, {"title": 3, "items": []}]})",
         "groups[1].title: expected a string"},
        {R"({"suite": "s", "groups": [{"items": [{"type": "toggle", "key": "k", "title": "K", "default": "on"},
             {"type": "toggle", "key": "k", "title": "L", "default": "on"}]}]})",
         "groups[0].items[1].key: \"k\" is already used"},
    };
    for (const auto& [json, message] : cases) {
        std::string error;
        EXPECT_FALSE(ui::SettingsSchema::parse(json, error)) << json;
        EXPECT_EQ(error, message) << json;
    }
}

} // namespace
