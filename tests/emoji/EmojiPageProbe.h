#pragma once

// Reads the emoji page the way a user sees it: the tabs of the category bar, the grid's rows and cells,
// and the stored recents. Works on a KeyboardFixture whose keyboard shows the emoji page.

#include <string>
#include <vector>

#include "platform/foundation/DefaultsValue.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/keyboard/KeyboardFixture.h"

namespace keyboard::testing {

inline const std::string recentsKey = "zerapi.keyboard.emoji.recents";

// What the extension's defaults hold under the recents key right now (read from the file).
inline std::optional<foundation::DefaultsValue> storedRecents() {
    return foundation::UserDefaults::standard().objectForKey(recentsKey);
}

inline foundation::DefaultsValue strings(const std::vector<std::string>& list) {
    return foundation::DefaultsValue(list);
}

struct EmojiPage {
    explicit EmojiPage(KeyboardFixture& keyboard)
        : kb(keyboard) {}

    KeyboardFixture& kb;

    // The category bar and the grid are the two views of the key area, in that order.
    ui::ScrollView& bar() const { return scrollAt(0); }
    ui::ScrollView& grid() const { return scrollAt(1); }

    ui::Button& tab(int index) const {
        auto* tab = dynamic_cast<ui::Button*>(bar().viewWithTag(1000 + index));
        EXPECT_NE(tab, nullptr) << "no tab " << index;
        return *tab;
    }
    std::vector<ui::Button*> tabs() const { return buttonsIn(bar()); }

    void tapTab(int index) { kb.tapView(tab(index)); }

    // The stack of rows inside the grid.
    ui::StackView& rowStack() const {
        for (const auto& v : grid().subviews())
            if (auto* stack = dynamic_cast<ui::StackView*>(v.get()))
                return *stack;
        ADD_FAILURE() << "the grid has no rows";
        static auto none = std::make_shared<ui::StackView>();
        return *none;
    }
    const std::vector<std::shared_ptr<ui::View>>& rows() const { return rowStack().arrangedSubviews(); }

    // The emoji of the grid, in order.
    std::vector<std::string> emoji() const {
        std::vector<std::string> out;
        for (auto* b : buttonsIn(grid()))
            out.push_back(b->titleForState().value_or(""));
        return out;
    }

    // The grid cell showing exactly this emoji (the tab titles and the emoji key do not count).
    std::shared_ptr<ui::Button> cell(const std::string& emoji) const {
        for (auto* b : buttonsIn(grid()))
            if (b->titleForState() == emoji)
                return std::static_pointer_cast<ui::Button>(b->shared_from_this());
        ADD_FAILURE() << "no grid cell for the emoji";
        return nullptr;
    }

    void tapCell(const std::string& emoji) {
        auto c = cell(emoji);
        if (c)
            kb.tapView(*c);
    }

    // Holds a finger on the cell long enough for a long press; answers where the finger is.
    ui::Point pressCell(const std::string& emoji, double seconds = 0.4) {
        auto c = cell(emoji);
        if (!c)
            return {};
        kb.scrollIntoView(*c);
        ui::Point p = kb.centerOf(*c);
        kb.touch(ui::TouchPhase::Began, p);
        kb.advance(seconds);
        return p;
    }

private:
    ui::ScrollView& scrollAt(std::size_t index) const {
        const auto& area = kb.controller->keysStack->arrangedSubviews();
        auto* scroll = index < area.size() ? dynamic_cast<ui::ScrollView*>(area[index].get()) : nullptr;
        EXPECT_NE(scroll, nullptr) << "the emoji page is not showing";
        static auto none = std::make_shared<ui::ScrollView>();
        return scroll ? *scroll : *none;
    }

    static std::vector<ui::Button*> buttonsIn(ui::View& root) {
        std::vector<ui::Button*> out;
        forEachView(root, [&](ui::View& v) {
            if (auto* b = dynamic_cast<ui::Button*>(&v))
                out.push_back(b);
        });
        return out;
    }
};

} // namespace keyboard::testing
