/*
 * Draws an application's settings page from a SettingsSchema and writes the user's choices to the
 * schema's user-defaults suite. rebuild discards the whole page and builds it again: a bar, then a
 * scroll view that holds either the main page of grouped rows or, when chooserKey_ names an item,
 * that item's list of choices. Each tap handler (toggle, choose, openChooser, closeChooser)
 * changes a stored value or chooserKey_ and then calls rebuild. The page therefore always reflects
 * value(), which reads the stored value and falls back to the item's default.
 */
#include "platform/app/SettingsViewController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"

namespace ui {

namespace {

// The grouped look of the system's settings.
const Color pageBackground = Color::dynamic({0.949, 0.949, 0.969}, {0, 0, 0});
const Color cardBackground = Color::dynamic({1, 1, 1}, {0.110, 0.110, 0.118});
const Color separatorColour = Color::dynamic({0.776, 0.776, 0.784}, {0.220, 0.220, 0.227});
const Color switchOn = Color::dynamic({0.204, 0.780, 0.349}, {0.188, 0.820, 0.345});
const Color switchOff = Color::dynamic({0.914, 0.914, 0.922}, {0.224, 0.224, 0.239});

constexpr double pageMargin = 16;
constexpr double rowHeight = 44;
constexpr double rowInset = 16;
constexpr double cardRadius = 10;
// The page draws its own 44-point bar, starting at the safe area's top.
constexpr double barHeight = 44;
constexpr double switchWidth = 51;
constexpr double switchHeight = 31;
constexpr double knobSize = 27;
constexpr double knobInset = 2;

std::shared_ptr<Label> makeLabel(const std::string& text, double size, const Color& colour,
                                 FontWeight weight = FontWeight::Regular) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Font::systemFont(size, weight));
    label->setTextColor(colour);
    // Labels ignore touches so that taps reach the row button beneath them.
    label->setUserInteractionEnabled(false);
    return label;
}

// Changes only ASCII a to z. Every other byte, including bytes of multi-byte characters, stays as
// it is.
std::string upper(const std::string& text) {
    std::string out = text;
    for (auto& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// view in a container that keeps it leading and trailing points from its sides.
std::shared_ptr<View> inset(const std::shared_ptr<View>& view, double leading, double trailing) {
    // The container also ignores touches. Its height follows the view's, and its width is the
    // view's width plus both insets.
    auto container = std::make_shared<View>();
    container->setUserInteractionEnabled(false);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(view);
    // The trailing constant is negated because it is measured inward from the container's trailing
    // edge.
    LayoutConstraint::activate({
        view->leadingAnchor().equalTo(container->leadingAnchor(), leading),
        view->trailingAnchor().equalTo(container->trailingAnchor(), -trailing),
        view->topAnchor().equalTo(container->topAnchor()),
        view->bottomAnchor().equalTo(container->bottomAnchor()),
    });
    return container;
}

// A switch: a rounded track with a white knob at its end for on, at its start for off.
std::shared_ptr<View> makeSwitch(bool on) {
    auto track = std::make_shared<View>();
    // The switch is only drawn; the row it sits in takes the tap.
    track->setUserInteractionEnabled(false);
    track->setBackgroundColor(on ? switchOn : switchOff);
    // Half the height makes the track's ends fully round: 31 / 2 = 15.5.
    track->layer().setCornerRadius(switchHeight / 2);
    auto knob = std::make_shared<View>();
    knob->setBackgroundColor(Color::white());
    knob->layer().setCornerRadius(knobSize / 2);
    knob->layer().setShadowColor(Color::black());
    knob->layer().setShadowOpacity(0.15);
    knob->layer().setShadowRadius(2);
    knob->layer().setShadowOffset({0, 1});
    knob->setTranslatesAutoresizingMaskIntoConstraints(false);
    track->addSubview(knob);
    track->setTranslatesAutoresizingMaskIntoConstraints(false);
    // When off, the knob's leading edge is 2 points in. When on, it is 51 - 27 - 2 = 22 points in,
    // which leaves 2 points at the end. Centring leaves (31 - 27) / 2 = 2 points above and below.
    LayoutConstraint::activate({
        track->widthAnchor().equalToConstant(switchWidth),
        track->heightAnchor().equalToConstant(switchHeight),
        knob->widthAnchor().equalToConstant(knobSize),
        knob->heightAnchor().equalToConstant(knobSize),
        knob->centerYAnchor().equalTo(track->centerYAnchor()),
        knob->leadingAnchor().equalTo(track->leadingAnchor(),
                                      on ? switchWidth - knobSize - knobInset : knobInset),
    });
    return track;
}

} // namespace

SettingsViewController::SettingsViewController(SettingsSchema schema, std::string title)
    : schema_(std::move(schema))
    , title_(std::move(title)) {
    // Setting the title lets a container such as NavigationController show it.
    setTitle(title_);
}

void SettingsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(pageBackground);
    rebuild();
}

void SettingsViewController::traitCollectionDidChange(const TraitCollection* previous) {
    ViewController::traitCollectionDidChange(previous);
    // Every colour of the page adapts by itself; only a redraw is needed.
    if (isViewLoaded())
        view()->setNeedsDisplay();
}

// When the view is already loaded, a rebuild adds or removes the Done button. Otherwise the
// rebuild in viewDidLoad picks up the handler.
void SettingsViewController::setDoneHandler(std::function<void()> handler) {
    doneHandler_ = std::move(handler);
    if (isViewLoaded())
        rebuild();
}

std::string SettingsViewController::value(const SettingsSchema::Item& item) const {
    auto stored = foundation::UserDefaults(schema_.suite()).objectForKey(item.key);
    // A stored value is used only if it is a string the item takes. A missing, non-string or
    // unknown value shows the default instead.
    if (stored && stored->isString() && item.takes(stored->asString()))
        return stored->asString();
    return item.defaultValue;
}

void SettingsViewController::rebuild() {
    const auto& root = view();
    // Removing the previous page takes all of its rows and buttons with it.
    if (page_)
        page_->removeFromSuperview();
    auto page = std::make_shared<View>();
    page->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(page);
    // The page starts under the safe area's top but runs down to the root's bottom, past the
    // bottom safe area.
    LayoutConstraint::activate({
        page->leadingAnchor().equalTo(root->safeAreaLayoutGuide().leadingAnchor()),
        page->trailingAnchor().equalTo(root->safeAreaLayoutGuide().trailingAnchor()),
        page->topAnchor().equalTo(root->safeAreaLayoutGuide().topAnchor()),
        page->bottomAnchor().equalTo(root->bottomAnchor()),
    });
    page_ = page;

    // The bar: the page's title in the middle, the way back on the left, Done on the right.
    auto bar = std::make_shared<View>();
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    page->addSubview(bar);
    // A chooserKey_ that names no item gives nullptr, and the main page is built instead.
    const SettingsSchema::Item* chooserItem = chooserKey_ ? schema_.item(*chooserKey_) : nullptr;
    auto barTitle =
        makeLabel(chooserItem ? chooserItem->title : title_, 17, Color::label(), FontWeight::Semibold);
    barTitle->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->addSubview(barTitle);
    LayoutConstraint::activate({
        bar->leadingAnchor().equalTo(page->leadingAnchor()),
        bar->trailingAnchor().equalTo(page->trailingAnchor()),
        bar->topAnchor().equalTo(page->topAnchor()),
        bar->heightAnchor().equalToConstant(barHeight),
        barTitle->centerXAnchor().equalTo(bar->centerXAnchor()),
        barTitle->centerYAnchor().equalTo(bar->centerYAnchor()),
    });
    // shared_from_this requires the controller to be owned by a shared_ptr. Each action is
    // registered with this pointer and receives the controller as its argument.
    auto self = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    // Captures bar and self by reference, which holds only because the lambda is called before
    // rebuild returns.
    auto barButton = [&](const std::string& text, const std::string& identifier, bool leading,
                         std::function<void(SettingsViewController&)> action) {
        auto button = Button::make(ButtonType::System);
        button->setTitle(text, ControlState::Normal);
        button->titleLabel()->setFont(
            Font::systemFont(17, leading ? FontWeight::Regular : FontWeight::Semibold));
        button->setAccessibilityIdentifier(std::string(identifierPrefix) + identifier);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        bar->addSubview(button);
        // A leading button sits 8 points from the bar's start, and a trailing one sits pageMargin
        // from its end.
        LayoutConstraint::activate({
            leading ? button->leadingAnchor().equalTo(bar->leadingAnchor(), 8)
                    : button->trailingAnchor().equalTo(bar->trailingAnchor(), -pageMargin),
            button->centerYAnchor().equalTo(bar->centerYAnchor()),
            button->heightAnchor().equalToConstant(rowHeight),
        });
        button->addAction({self, std::move(action)});
    };
    // The back button appears only on a chooser page and carries the page's own title, as in "‹
    // Settings".
    if (chooserItem)
        barButton("\u2039 " + title_, "back", true,
                  [](SettingsViewController& settings) { settings.closeChooser(); });
    if (doneHandler_)
        barButton("Done", "done", false, [](SettingsViewController& settings) {
            // The handler is read when the button is tapped, not when the button was built.
            if (settings.doneHandler_)
                settings.doneHandler_();
        });

    auto scroll = std::make_shared<ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    page->addSubview(scroll);
    auto content = std::make_shared<StackView>();
    content->setAxis(LayoutAxis::Vertical);
    content->setSpacing(28); // between groups
    content->setAlignment(StackViewAlignment::Fill);
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(content);
    // The content's edges pin to the content guide, which sets the scrollable size. Its width pins
    // to the frame guide.
    const auto& guide = scroll->contentLayoutGuide();
    LayoutConstraint::activate({
        scroll->leadingAnchor().equalTo(page->leadingAnchor()),
        scroll->trailingAnchor().equalTo(page->trailingAnchor()),
        scroll->topAnchor().equalTo(page->topAnchor(), barHeight),
        scroll->bottomAnchor().equalTo(page->bottomAnchor()),
        content->leadingAnchor().equalTo(guide.leadingAnchor(), pageMargin),
        content->trailingAnchor().equalTo(guide.trailingAnchor(), -pageMargin),
        content->topAnchor().equalTo(guide.topAnchor(), pageMargin),
        content->bottomAnchor().equalTo(guide.bottomAnchor(), -pageMargin),
        // Never sideways: as wide as what is visible, less the margins.
        content->widthAnchor().equalTo(scroll->frameLayoutGuide().widthAnchor(), -2 * pageMargin),
    });

    if (chooserItem)
        buildChooser(*content, *chooserItem);
    else
        buildMainPage(*content);
}

std::shared_ptr<Button> SettingsViewController::makeRow(const std::string& identifier,
                                                        const std::string& title) {
    // A custom button serves as the whole tappable row; callers add their accessory views and
    // actions.
    auto row = Button::make(ButtonType::Custom);
    row->setAccessibilityIdentifier(std::string(identifierPrefix) + identifier);
    // The accessibility label starts as the title; callers append the current value or "chosen".
    row->setAccessibilityLabel(title);
    // At least 44 points, so a row can grow taller but never shorter.
    row->heightAnchor().greaterThanOrEqualToConstant(rowHeight)->setActive(true);
    auto label = makeLabel(title, 17, Color::label());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(label);
    LayoutConstraint::activate({
        label->leadingAnchor().equalTo(row->leadingAnchor(), rowInset),
        label->centerYAnchor().equalTo(row->centerYAnchor()),
    });
    return row;
}

std::shared_ptr<View> SettingsViewController::makeGroup(const std::string& title, const std::string& footer,
                                                        const std::vector<std::shared_ptr<View>>& rows) {
    // The group stacks an optional header, the card and an optional footer, 6 points apart.
    auto group = std::make_shared<StackView>();
    group->setAxis(LayoutAxis::Vertical);
    group->setSpacing(6);
    group->setAlignment(StackViewAlignment::Fill);
    if (!title.empty()) {
        auto header = makeLabel(upper(title), 13, Color::secondaryLabel());
        // Zero lines lets a long header wrap.
        header->setNumberOfLines(0);
        group->addArrangedSubview(inset(header, rowInset, rowInset));
    }
    auto card = std::make_shared<StackView>();
    card->setAxis(LayoutAxis::Vertical);
    card->setAlignment(StackViewAlignment::Fill);
    card->setBackgroundColor(cardBackground);
    card->layer().setCornerRadius(cardRadius);
    // Clipping keeps the row backgrounds inside the card's rounded corners.
    card->setClipsToBounds(true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Separators go only between rows: three rows get two hairlines, and one row gets none.
        if (i > 0) {
            // A hairline from the text's start to the card's end, as grouped lists draw them.
            auto line = std::make_shared<View>();
            line->setBackgroundColor(separatorColour);
            line->heightAnchor().equalToConstant(0.5)->setActive(true);
            card->addArrangedSubview(inset(line, rowInset, 0));
        }
        card->addArrangedSubview(rows[i]);
    }
    group->addArrangedSubview(card);
    if (!footer.empty()) {
        auto note = makeLabel(footer, 13, Color::secondaryLabel());
        note->setNumberOfLines(0);
        group->addArrangedSubview(inset(note, rowInset, rowInset));
    }
    return group;
}

void SettingsViewController::buildMainPage(StackView& content) {
    // Each group of the schema becomes one card, and each item becomes one row with an accessory
    // at its end.
    auto self = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    for (const auto& group : schema_.groups()) {
        std::vector<std::shared_ptr<View>> rows;
        for (const auto& item : group.items) {
            auto row = makeRow(item.key, item.title);
            std::shared_ptr<View> accessory;
            // value() always answers a value the item takes, so the title lookups below find one.
            std::string current = value(item);
            if (item.type == SettingsSchema::ItemType::toggle) {
                // The switch shows on only for "on"; the row then reads as, for example, "Sounds,
                // On".
                accessory = makeSwitch(current == SettingsSchema::toggleOn);
                row->setAccessibilityLabel(item.title + ", " + *item.titleForValue(current));
            } else {
                std::string shown = item.titleForValue(current).value_or(current);
                // A multiple-choice row shows the current choice's title and a chevron; tapping it
                // opens that item's chooser.
                accessory = makeLabel(shown + "  \u203A", 17, Color::secondaryLabel());
                row->setAccessibilityLabel(item.title + ", " + shown);
            }
            accessory->setTranslatesAutoresizingMaskIntoConstraints(false);
            row->addSubview(accessory);
            LayoutConstraint::activate({
                accessory->trailingAnchor().equalTo(row->trailingAnchor(), -rowInset),
                accessory->centerYAnchor().equalTo(row->centerYAnchor()),
            });
            // The key and type are copied into the action so that it does not refer to the
            // schema's item.
            const std::string key = item.key;
            const bool isToggle = item.type == SettingsSchema::ItemType::toggle;
            row->addAction({self, [key, isToggle](SettingsViewController& settings) {
                                if (isToggle)
                                    settings.toggle(key);
                                else
                                    settings.openChooser(key);
                            }});
            rows.push_back(row);
        }
        content.addArrangedSubview(makeGroup(group.title, group.footer, rows));
    }
}

// Lists every value of the item in schema order, with a tick on the current one. The group's
// header is the item's title, and the group has no footer.
void SettingsViewController::buildChooser(StackView& content, const SettingsSchema::Item& item) {
    auto self = std::static_pointer_cast<SettingsViewController>(shared_from_this());
    std::string current = value(item);
    std::vector<std::shared_ptr<View>> rows;
    for (std::size_t i = 0; i < item.values.size(); ++i) {
        const std::string choice = item.values[i];
        // Identifiers join key and value: key "theme" and value "dark" give "theme=dark" after the
        // prefix.
        auto row = makeRow(item.key + "=" + choice, item.titles[i]);
        if (choice == current) {
            auto tick = makeLabel("\u2713", 17, Color::systemBlue(), FontWeight::Semibold);
            tick->setTranslatesAutoresizingMaskIntoConstraints(false);
            row->addSubview(tick);
            LayoutConstraint::activate({
                tick->trailingAnchor().equalTo(row->trailingAnchor(), -rowInset),
                tick->centerYAnchor().equalTo(row->centerYAnchor()),
            });
            row->setAccessibilityLabel(item.titles[i] + ", chosen");
        }
        const std::string key = item.key;
        row->addAction(
            {self, [key, choice](SettingsViewController& settings) { settings.choose(key, choice); }});
        rows.push_back(row);
    }
    content.addArrangedSubview(makeGroup(item.title, {}, rows));
}

void SettingsViewController::toggle(const std::string& key) {
    const auto* item = schema_.item(key);
    if (!item)
        return;
    // Flips the shown value, so a missing or invalid stored value counts as the default: with
    // default "on", the first tap stores "off".
    bool on = value(*item) == SettingsSchema::toggleOn;
    foundation::UserDefaults(schema_.suite())
        .setObject(key, on ? SettingsSchema::toggleOff : SettingsSchema::toggleOn);
    rebuild();
}

void SettingsViewController::choose(const std::string& key, const std::string& choice) {
    const auto* item = schema_.item(key);
    // Unknown keys, and values the item does not take, are ignored and nothing is written.
    if (!item || !item->takes(choice))
        return;
    foundation::UserDefaults(schema_.suite()).setObject(key, choice);
    // chooserKey_ stays set, so the chooser is rebuilt with the tick on the new choice.
    rebuild();
}

void SettingsViewController::openChooser(const std::string& key) {
    // Replaces any open chooser; the rebuild shows this item's choices.
    chooserKey_ = key;
    rebuild();
}

void SettingsViewController::closeChooser() {
    // Returns to the main page, whose rows now show the values just chosen.
    chooserKey_.reset();
    rebuild();
}

} // namespace ui
