/*
 * Locates the buttons a script names in a hosted keyboard's view tree and reports the keyboard's
 * state as JSON text. Each lookup first checks that a controller, a window and a loaded view
 * exist, then lays the window out so frames are current. It walks the tree depth-first in subview
 * order and keeps only buttons whose chain up to the controller's view is neither hidden nor fully
 * transparent. Found keys are scrolled into view through every enclosing scroll view. describe
 * answers the field's text, haptics and recents without a view, reads keys, frames and the
 * suggestion bar from the tree, and asks the module for the rest.
 */
#include "platform/script/KeyboardInspector.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/InputViewController.h"
#include "platform/host/TextDocument.h"
#include "platform/module/KeyboardModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SelectionFeedbackGenerator.h"
#include "platform/ui/StackView.h"
#include "platform/ui/Window.h"

namespace script {
namespace {

constexpr const char* kRecentsKey = "zerapi.keyboard.emoji.recents";
constexpr int kSuggestionBarTag = 900;

// Walks up from the view and fails at the first hidden or fully transparent view; root itself is
// checked before the walk stops there. A chain that ends without meeting root counts as shown when
// nothing on it was hidden.
bool isShownOnScreen(const ui::View& view, const ui::View* root) {
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0)
            return false;
        if (v == root)
            return true;
    }
    return true;
}

// Pre-order: a parent is visited before its subviews, and subviews in their stored order.
// findKey's index and the frames list both follow this order.
template <class F> void walk(ui::View& view, F&& visit) {
    visit(view);
    for (const auto& sub : view.subviews())
        walk(*sub, visit);
}

// The plain Normal title wins over the attributed one. A button with neither has no title and is
// passed over by every caller here.
std::optional<std::string> buttonTitle(const ui::Button& button) {
    if (auto title = button.titleForState(ui::ControlState::Normal))
        return title;
    if (auto attributed = button.attributedTitleForState(ui::ControlState::Normal))
        return attributed->string();
    return std::nullopt;
}

// With no newline, find gives npos and the whole string is kept.
std::string firstLine(const std::string& s) {
    return s.substr(0, s.find('\n'));
}

} // namespace

// Gives one bullet per character as counted by foundation::text::characterCount, so the output
// shows only the text's length.
std::string KeyboardInspector::masked(std::string_view text) {
    std::string out;
    for (std::size_t i = 0, n = foundation::text::characterCount(text); i < n; ++i)
        out += "\u2022";
    return out;
}

bool KeyboardInspector::hasView() const {
    return controller_ && window_ && controller_->isViewLoaded();
}

// Fails while the keyboard is not shown. seen counts only shown buttons with the matching title,
// so index 1 over three keys titled a picks the second in tree order. Once found is set, no later
// button can match, though the walk still visits the rest of the tree.
ui::Button* KeyboardInspector::findKey(std::string_view title, std::size_t index) const {
    if (!hasView() || !shown_)
        return nullptr;
    window_->layoutIfNeeded();
    const ui::View* root = controller_->view().get();
    ui::Button* found = nullptr;
    std::size_t seen = 0;
    walk(*controller_->view(), [&](ui::View& v) {
        auto* button = dynamic_cast<ui::Button*>(&v);
        if (found || !button || !isShownOnScreen(*button, root))
            return;
        if (buttonTitle(*button) == title && seen++ == index)
            found = button;
    });
    if (found)
        scrollIntoView(*found);
    return found;
}

// Unlike findKey, no title is compared: viewWithTag picks the view, and it must be a shown button
// or nullptr is returned.
ui::Button* KeyboardInspector::findTag(std::int64_t tag) const {
    if (!hasView() || !shown_)
        return nullptr;
    window_->layoutIfNeeded();
    auto* button = dynamic_cast<ui::Button*>(controller_->view()->viewWithTag(tag));
    if (!button || !isShownOnScreen(*button, controller_->view().get()))
        return nullptr;
    scrollIntoView(*button);
    return button;
}

// Neither shown_ nor visibility is checked here, so hidden candidates are included. The list is in
// tree order within the bar (tag 900), and a missing bar gives an empty list.
std::vector<ui::Button*> KeyboardInspector::candidateButtons() const {
    std::vector<ui::Button*> buttons;
    if (!hasView())
        return buttons;
    window_->layoutIfNeeded();
    if (auto* bar = controller_->view()->viewWithTag(kSuggestionBarTag))
        walk(*bar, [&](ui::View& v) {
            if (auto* b = dynamic_cast<ui::Button*>(&v))
                buttons.push_back(b);
        });
    return buttons;
}

// Enclosing scroll views are handled from inner to outer. The view's rect is taken in the scroll
// view's own coordinates, where bounds start at the content offset, and an axis is recentred only
// when the rect sticks out on it. For example, with visible x from 0 to 320 and a key whose mid x
// is 500, offset.x becomes 340. Layout runs before each conversion so that an inner scroll just
// moved is accounted for, and once more at the end so callers read final frames.
bool KeyboardInspector::scrollIntoView(ui::View& view) const {
    bool moved = false;
    for (ui::View* v = view.superview(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(v);
        if (!scroll)
            continue;
        if (window_)
            window_->layoutIfNeeded();
        auto rect = view.convertRect(view.bounds(), scroll); // in content coordinates
        auto visible = scroll->bounds();
        auto offset = scroll->contentOffset();
        if (rect.minX() < visible.minX() || rect.maxX() > visible.maxX())
            offset.x = rect.midX() - visible.width() / 2;
        if (rect.minY() < visible.minY() || rect.maxY() > visible.maxY())
            offset.y = rect.midY() - visible.height() / 2;
        if (offset != scroll->contentOffset()) {
            scroll->setContentOffset(offset);
            moved = true;
        }
    }
    if (window_)
        window_->layoutIfNeeded();
    return moved;
}

// Converting to nullptr gives window coordinates, the same screen points that keys and frames
// report.
ui::Point KeyboardInspector::centreOnScreen(const ui::View& view) const {
    if (window_)
        window_->layoutIfNeeded();
    return view.convertRect(view.bounds(), nullptr).center();
}

// A function-local static built once. describe uses it to refuse unknown names, though document,
// before, haptics and recents are answered before that check.
const std::vector<std::string>& KeyboardInspector::describableAspects() {
    static const std::vector<std::string> aspects = {
        "document", "before", "composing", "page",   "shift",   "keys",   "candidates", "meaning", "heading",
        "hint",     "popup",  "recents",   "height", "haptics", "return", "frames",     "prefs"};
    return aspects;
}

std::optional<std::string> KeyboardInspector::describe(std::string_view what) const {
    using nlohmann::json;
    auto aspect = [&]() -> std::optional<json> {
        // secure only affects document and before, which get one bullet per character.
        const bool secure = document_.isSecureTextEntry();
        auto shown = [&](std::string text) { return secure ? masked(text) : text; };
        if (what == "document")
            return json(shown(document_.text()));
        if (what == "before")
            return json(shown(std::string(document_.textBeforeCursor())));
        if (what == "haptics")
            return json(ui::SelectionFeedbackGenerator::count());
        if (what == "recents") {
            // The module's own JSON comes first when there is a controller. Otherwise the stored
            // list is read from the defaults named by the module's bundle identifier, keeping only
            // string items, so a missing or non-array value gives [].
            if (controller_)
                if (auto described = module_.describe(*controller_, what))
                    return json::parse(*described, nullptr, false);
            json out = json::array();
            auto value =
                foundation::UserDefaults(module_.manifest().bundleIdentifier).objectForKey(kRecentsKey);
            if (value && value->isArray())
                for (const auto& item : value->asArray())
                    if (item.isString())
                        out.push_back(item.asString());
            return out;
        }
        auto known = describableAspects();
        if (std::find(known.begin(), known.end(), what) == known.end())
            return std::nullopt;
        // Known keyboard aspects answer JSON null, not nullopt, before the first appearance.
        if (!hasView())
            return json(nullptr);
        window_->layoutIfNeeded();
        ui::View& root = *controller_->view();

        if (what == "keys") {
            // Visible keys grouped into rows by their top edge on screen, each row left to right.
            std::vector<std::pair<ui::Rect, std::string>> keys;
            auto* bar = root.viewWithTag(kSuggestionBarTag);
            walk(root, [&](ui::View& v) {
                auto* button = dynamic_cast<ui::Button*>(&v);
                if (!button || !isShownOnScreen(*button, &root) || (bar && button->isDescendantOf(bar)) ||
                    !ui::visiblePart(*button))
                    return;
                // A button is left out if any of its ancestors does not take user interaction;
                // this is how popup cells are kept out.
                for (const ui::View* a = button; a; a = a->superview())
                    if (!a->isUserInteractionEnabled())
                        return; // popup cells: see `popup`
                if (auto title = buttonTitle(*button))
                    keys.emplace_back(button->convertRect(button->bounds(), nullptr), *title);
            });
            // Tops within half a point count as one row, and x then decides the order; stable_sort
            // keeps tree order for exact ties.
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                if (std::abs(a.first.minY() - b.first.minY()) > 0.5)
                    return a.first.minY() < b.first.minY();
                return a.first.minX() < b.first.minX();
            });
            json rows = json::array();
            // A new row opens whenever a key's top is more than half a point from the current
            // row's first top, and -1e9 forces a row for the first key. Tops of 10.0, 10.3 and 54
            // make two rows.
            double rowTop = -1e9;
            for (const auto& [frame, title] : keys) {
                if (std::abs(frame.minY() - rowTop) > 0.5) {
                    rows.push_back(json::array());
                    rowTop = frame.minY();
                }
                rows.back().push_back(title);
            }
            return rows;
        }
        if (what == "frames") {
            // Every key, cell and candidate that can be seen at least in part, in tree order, in screen
            // points.
            json frames = json::array();
            walk(root, [&](ui::View& v) {
                auto* button = dynamic_cast<ui::Button*>(&v);
                if (!button || !isShownOnScreen(*button, &root))
                    return;
                auto visible = ui::visiblePart(*button);
                auto title = buttonTitle(*button);
                if (!visible || !title)
                    return;
                const ui::Rect frame = button->convertRect(button->bounds(), nullptr);
                // whole allows a hundredth of a point for rounding: a 40-point key with 39.995
                // points visible counts as whole, one with 39.9 does not.
                constexpr double tolerance = 0.01;
                const bool whole = visible->width() >= frame.width() - tolerance &&
                                   visible->height() >= frame.height() - tolerance;
                // Titles are cut to their first line, so multi-line cells report only that line.
                frames.push_back({{"title", firstLine(*title)},
                                  {"x", frame.minX()},
                                  {"y", frame.minY()},
                                  {"width", frame.width()},
                                  {"height", frame.height()},
                                  {"whole", whole}});
            });
            return frames;
        }
        // The suggestion bar: a container (tag 900) whose inner stack holds the heading, the candidate
        // strip and the meaning line.
        auto* bar = root.viewWithTag(kSuggestionBarTag);
        // inner is the bar's first StackView child, and its arranged subviews are read by
        // position: heading at 0, candidate strip at 1, meaning at 2. A missing bar, stack or
        // position yields null.
        ui::StackView* inner = nullptr;
        if (bar)
            for (const auto& sub : bar->subviews())
                if ((inner = dynamic_cast<ui::StackView*>(sub.get())))
                    break;
        auto arranged = [&](std::size_t i) -> ui::View* {
            return inner && inner->arrangedSubviews().size() > i ? inner->arrangedSubviews()[i].get()
                                                                 : nullptr;
        };
        // A view that is not a Label, including a missing one, reads as null.
        auto labelText = [](ui::View* v) -> json {
            auto* label = dynamic_cast<ui::Label*>(v);
            return label ? json(label->text()) : json(nullptr);
        };
        if (what == "heading")
            return labelText(arranged(0));
        if (what == "meaning")
            return labelText(arranged(2));
        if (what == "candidates" || what == "hint") {
            json words = json::array();
            json hint = nullptr;
            if (auto* strip = arranged(1))
                walk(*strip, [&](ui::View& v) {
                    // Buttons give the candidate words. The hint is the first Label in the strip
                    // whose superview is not a Button, which leaves out the buttons' own title
                    // labels.
                    if (auto* b = dynamic_cast<ui::Button*>(&v)) {
                        if (auto title = buttonTitle(*b))
                            words.push_back(firstLine(*title));
                    } else if (auto* l = dynamic_cast<ui::Label*>(&v);
                               l && hint.is_null() && !dynamic_cast<ui::Button*>(l->superview())) {
                        hint = l->text();
                    }
                });
            // Both aspects share one walk; a missing strip gives [] for candidates and null for
            // hint.
            return what == "candidates" ? words : hint;
        }
        // The rest is the controller's own state, which only the module can tell.
        if (auto described = module_.describe(*controller_, what)) {
            // Module text that is not valid JSON is ignored rather than failing, which leaves the
            // fallbacks below.
            auto value = json::parse(*described, nullptr, false);
            if (!value.is_discarded())
                return value;
        }
        // height falls back to the controller's preferred content height when the module does not
        // describe it.
        if (what == "height")
            return json(controller_->preferredContentSize().height);
        return json(nullptr);
    }();
    if (!aspect)
        return std::nullopt;
    // Produces compact output with no indentation; error_handler_t::replace substitutes invalid
    // UTF-8 in strings instead of throwing.
    return aspect->dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace script
