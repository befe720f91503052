#include "platform/sim/Simulator.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <pango/pangocairo.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/InputViewController.h"
#include "platform/host/KeyboardHost.h"
#include "platform/host/TextDocument.h"
#include "platform/module/KeyboardModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shadow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SelectionFeedbackGenerator.h"
#include "platform/ui/StackView.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Window.h"

namespace sim {
namespace {

constexpr const char* kRecentsKey = "zerapi.keyboard.emoji.recents";
constexpr int kSuggestionBarTag = 900;
// The host app's text field, in points from the top of the screen.
constexpr double kFieldTop = 64, kFieldMargin = 16, kFieldPadding = 10, kFieldHeight = 132;
constexpr double kFieldFontSize = 17;

bool isShownOnScreen(const ui::View& view, const ui::View* root) {
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0)
            return false;
        if (v == root)
            return true;
    }
    return true;
}

template <class F> void walk(ui::View& view, F&& visit) {
    visit(view);
    for (const auto& sub : view.subviews())
        walk(*sub, visit);
}

std::optional<std::string> buttonTitle(const ui::Button& button) {
    if (auto title = button.titleForState(ui::ControlState::Normal))
        return title;
    if (auto attributed = button.attributedTitleForState(ui::ControlState::Normal))
        return attributed->string();
    return std::nullopt;
}

std::string firstLine(const std::string& s) {
    return s.substr(0, s.find('\n'));
}

std::string masked(std::string_view text) {
    std::string out;
    for (std::size_t i = 0, n = foundation::text::characterCount(text); i < n; ++i)
        out += "\u2022";
    return out;
}

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t characters) {
    std::size_t offset = 0, i = 0;
    for (auto c : foundation::text::characters(text)) {
        if (i++ == characters)
            break;
        offset += c.size();
    }
    return offset;
}

void setRGB(cairo_t* cr, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
}

} // namespace

std::unique_ptr<Simulator> Simulator::create(const SimulatorOptions& options, std::string& error) {
    std::unique_ptr<Simulator> sim(new Simulator());
    sim->module_ = module::KeyboardModule::load(options.bundleFolder, error);
    if (!sim->module_)
        return nullptr;

    auto bundleFolder = options.bundleFolder;
    sim->appBundle_ = options.bundleFolder.parent_path() / "ZerapiKeyboard.bundle";
    if (options.lexicon) {
        if (!foundation::readWholeFile(*options.lexicon)) {
            error = "cannot read the lexicon " + options.lexicon->string();
            return nullptr;
        }
        sim->lexiconCopy_ = LexiconCopy::make(options.bundleFolder, *options.lexicon, error);
        if (!sim->lexiconCopy_)
            return nullptr;
        bundleFolder = sim->lexiconCopy_->bundleFolder();
    }
    foundation::Bundle::setMain(foundation::Bundle(bundleFolder, sim->module_->manifest().bundleIdentifier));
    if (options.defaultsDirectory)
        foundation::UserDefaults::setDirectoryOverride(*options.defaultsDirectory);
    if (!options.preferenceDefaults.empty())
        foundation::UserDefaults(sim->preferencesSuite()).registerDefaults(options.preferenceDefaults);

    if (options.virtualTime) {
        sim->clock_ = std::make_shared<foundation::ManualClock>(0.0);
        foundation::MainQueue::shared().setClock(sim->clock_);
    }
    // `print haptics` counts this session's selection haptics.
    ui::SelectionFeedbackGenerator::resetCount();
    sim->device_ = options.device;
    sim->landscape_ = options.landscape;
    sim->dark_ = options.dark;
    sim->document_ = std::make_shared<host::TextDocument>();
    Simulator* self = sim.get();
    // The keyboard host tells the keyboard about host-side changes; the screen only redraws.
    sim->document_->addObserver(
        [self](const host::TextDocument&, const host::DocumentChange&) { self->dirty_ = true; });
    sim->applyScreen();
    return sim;
}

Simulator::~Simulator() {
    window_.reset();
    controller_.reset();
    host_.reset();
    if (clock_) {
        foundation::MainQueue::shared().reset();
        foundation::MainQueue::shared().setClock(std::make_shared<foundation::SystemClock>());
    }
}

ui::Size Simulator::screenSize() const {
    return landscape_ ? ui::Size{device_.height, device_.width} : ui::Size{device_.width, device_.height};
}

static ui::TraitCollection traitsFor(bool dark) {
    return ui::TraitCollection::withStyle(dark ? ui::UserInterfaceStyle::Dark
                                               : ui::UserInterfaceStyle::Light);
}

void Simulator::applyScreen() {
    auto size = screenSize();
    ui::Screen::main().setBounds({0, 0, size.width, size.height});
    ui::Screen::main().setScale(2);
    dirty_ = true;
}

void Simulator::placeKeyboard() {
    // The keyboard may change the height it asks for after it appeared (a trait change), which the
    // host follows.
    if (host_ && controller_->isViewLoaded())
        host_->layoutIfNeeded();
}

ui::Rect Simulator::keyboardFrame() const {
    if (host_)
        return host_->keyboardFrame();
    auto size = screenSize();
    const double height = std::min(host::KeyboardHost::kDefaultKeyboardHeight, size.height);
    return {0, size.height - height, size.width, height};
}

void Simulator::setDark(bool dark) {
    dark_ = dark;
    applyScreen();
    if (host_)
        host_->setTraitCollection(traitsFor(dark_));
    if (settingsWindow_)
        settingsWindow_->setTraitCollection(traitsFor(dark_));
    placeKeyboard();
}

void Simulator::rotate() {
    landscape_ = !landscape_;
    transitionToScreen();
}

void Simulator::setDevice(const Device& device) {
    device_ = device;
    transitionToScreen();
}

void Simulator::transitionToScreen() {
    if (touching_)
        touchCancel();
    applyScreen();
    if (!host_)
        return;
    host_->transition(screenSize());
    placeKeyboard();
}

void Simulator::setFieldText(std::string text, std::optional<std::size_t> cursor) {
    document_->setText(std::move(text));
    if (cursor)
        document_->setCursor(*cursor);
}

void Simulator::setCursor(std::size_t characters) {
    document_->setCursor(characters);
}
void Simulator::setKeyboardType(std::optional<host::KeyboardType> type) {
    document_->setKeyboardType(type);
}
void Simulator::setReturnKeyType(std::optional<host::ReturnKeyType> type) {
    document_->setReturnKeyType(type);
}
void Simulator::setSecure(bool secure) {
    document_->setSecureTextEntry(secure);
}

void Simulator::appear() {
    if (shown_)
        return;
    if (!host_) {
        // One controller per activation of the keyboard; it lives until the simulator ends.
        auto controller = module_->makeController();
        if (!controller)
            return;
        host_ = std::make_unique<host::KeyboardHost>(controller, document_);
        controller_ = controller;
    }
    if (controller_->isViewLoaded())
        controller_->view()->setHidden(false);
    host_->present(screenSize(), traitsFor(dark_));
    window_ = host_->window();
    shown_ = true;
    placeKeyboard();
    dirty_ = true;
}

void Simulator::disappear() {
    if (!shown_ || !host_)
        return;
    if (touching_)
        touchCancel();
    host_->dismiss();
    controller_->view()->setHidden(true);
    shown_ = false;
    dirty_ = true;
}

ui::Rect Simulator::fieldFrame() const {
    return {kFieldMargin, kFieldTop, screenSize().width - 2 * kFieldMargin, kFieldHeight};
}

// The field's text as drawn (bullets in a secure field) and its Pango layout, in field coordinates.
struct FieldText {
    std::string shown;
    bool secure = false;
    ui::TextLayout::LayoutPtr layout;
};

static FieldText layoutField(cairo_t* cr, const host::TextDocument& document, double width, bool dark) {
    FieldText field;
    field.secure = document.isSecureTextEntry();
    field.shown = field.secure ? masked(document.text()) : document.text();
    ui::TextLayout::Style style;
    style.font = ui::Font::systemFont(kFieldFontSize);
    style.color = dark ? ui::Color(0.95, 0.95, 0.97) : ui::Color(0.1, 0.1, 0.12);
    style.alignment = ui::TextAlignment::Left;
    style.numberOfLines = 0;
    style.width = width;
    field.layout = ui::TextLayout::makeLayout(cr, ui::AttributedString(field.shown), style, traitsFor(dark));
    return field;
}

static cairo_t* scratchContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    return cairo_create(surface);
}

std::size_t Simulator::characterIndexAt(ui::Point p) const {
    auto frame = fieldFrame();
    cairo_t* cr = scratchContext();
    auto field = layoutField(cr, *document_, frame.width() - 2 * kFieldPadding, dark_);
    cairo_destroy(cr);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(
        field.layout.get(), static_cast<int>((p.x - frame.minX() - kFieldPadding) * PANGO_SCALE),
        static_cast<int>((p.y - frame.minY() - kFieldPadding) * PANGO_SCALE), &index, &trailing);
    std::size_t characters = foundation::text::characterCount(
        std::string_view(field.shown).substr(0, static_cast<std::size_t>(index)));
    return characters + (trailing > 0 ? 1 : 0);
}

void Simulator::touchDown(ui::Point p) {
    if (touching_)
        touchUp();
    touching_ = true;
    touchPoint_ = p;
    dirty_ = true;
    touchInSettings_ = settingsWindow_ != nullptr;
    if (touchInSettings_) {
        settingsWindow_->sendTouch(nextTouchId_, ui::TouchPhase::Began, p);
        return;
    }
    if (shown_ && keyboardFrame().contains(p)) {
        touchInKeyboard_ = true;
        window_->sendTouch(nextTouchId_, ui::TouchPhase::Began, p);
        return;
    }
    touchInKeyboard_ = false;
    selecting_ = fieldFrame().contains(p);
    if (selecting_) {
        selectionAnchor_ = characterIndexAt(p);
        document_->setCursor(selectionAnchor_);
    }
}

void Simulator::touchMove(ui::Point p) {
    if (!touching_)
        return;
    touchPoint_ = p;
    dirty_ = true;
    if (touchInSettings_ && settingsWindow_) {
        settingsWindow_->sendTouch(nextTouchId_, ui::TouchPhase::Moved, p);
    } else if (touchInKeyboard_) {
        window_->sendTouch(nextTouchId_, ui::TouchPhase::Moved, p);
    } else if (selecting_) {
        std::size_t at = characterIndexAt(p);
        std::size_t from = std::min(at, selectionAnchor_), to = std::max(at, selectionAnchor_);
        if (document_->selection() != host::TextRange{from, to - from})
            document_->select({from, to - from});
    }
}

void Simulator::touchUp() {
    if (!touching_)
        return;
    if (touchInSettings_ && settingsWindow_)
        settingsWindow_->sendTouch(nextTouchId_, ui::TouchPhase::Ended, *touchPoint_);
    else if (touchInKeyboard_)
        window_->sendTouch(nextTouchId_, ui::TouchPhase::Ended, *touchPoint_);
    touching_ = false;
    touchInKeyboard_ = selecting_ = false;
    touchPoint_.reset();
    ++nextTouchId_;
    dirty_ = true;
}

void Simulator::touchCancel() {
    if (!touching_)
        return;
    if (touchInSettings_ && settingsWindow_)
        settingsWindow_->sendTouch(nextTouchId_, ui::TouchPhase::Cancelled, *touchPoint_);
    else if (touchInKeyboard_)
        window_->sendTouch(nextTouchId_, ui::TouchPhase::Cancelled, *touchPoint_);
    touching_ = false;
    touchInKeyboard_ = selecting_ = false;
    touchPoint_.reset();
    ++nextTouchId_;
    dirty_ = true;
}

ui::Button* Simulator::findKey(std::string_view title, std::size_t index) {
    if (!controller_ || !controller_->isViewLoaded() || !shown_)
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

ui::Button* Simulator::findTag(std::int64_t tag) {
    if (!controller_ || !controller_->isViewLoaded() || !shown_)
        return nullptr;
    window_->layoutIfNeeded();
    auto* button = dynamic_cast<ui::Button*>(controller_->view()->viewWithTag(tag));
    if (!button || !isShownOnScreen(*button, controller_->view().get()))
        return nullptr;
    scrollIntoView(*button);
    return button;
}

std::vector<ui::Button*> Simulator::candidateButtons() {
    std::vector<ui::Button*> buttons;
    if (!controller_ || !controller_->isViewLoaded())
        return buttons;
    window_->layoutIfNeeded();
    if (auto* bar = controller_->view()->viewWithTag(kSuggestionBarTag))
        walk(*bar, [&](ui::View& v) {
            if (auto* b = dynamic_cast<ui::Button*>(&v))
                buttons.push_back(b);
        });
    return buttons;
}

void Simulator::scrollIntoView(ui::View& view) {
    for (ui::View* v = view.superview(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(v);
        if (!scroll)
            continue;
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
            dirty_ = true;
        }
    }
    window_->layoutIfNeeded();
}

ui::Point Simulator::centreOnScreen(const ui::View& view) {
    window_->layoutIfNeeded();
    return view.convertRect(view.bounds(), nullptr).center();
}

void Simulator::settle() {
    if (clock_)
        foundation::drainDueWork();
    else
        foundation::MainQueue::shared().runDue();
    placeKeyboard();
}

void Simulator::pump() {
    placeKeyboard();
}

void Simulator::advance(double seconds) {
    if (!clock_) {
        settle();
        return;
    }
    const double target = clock_->now() + std::max(0.0, seconds);
    for (;;) {
        settle();
        auto deadline = foundation::MainQueue::shared().nextDeadline();
        if (!deadline || *deadline > target)
            break;
        clock_->set(std::max(clock_->now(), *deadline));
    }
    clock_->set(target);
    settle();
}

const std::vector<std::string>& Simulator::describableAspects() {
    static const std::vector<std::string> aspects = {
        "document", "before", "composing", "page",   "shift",   "keys",   "candidates", "meaning", "heading",
        "hint",     "popup",  "recents",   "height", "haptics", "return", "frames",     "prefs"};
    return aspects;
}

std::optional<std::string> Simulator::describe(std::string_view what) {
    using nlohmann::json;
    auto aspect = [&]() -> std::optional<json> {
        const bool secure = document_->isSecureTextEntry();
        auto shown = [&](std::string text) { return secure ? masked(text) : text; };
        if (what == "document")
            return json(shown(document_->text()));
        if (what == "before") {
            const auto& text = document_->text();
            return json(shown(text.substr(0, byteOffsetOfCharacter(text, document_->cursor()))));
        }
        if (what == "haptics")
            return json(ui::SelectionFeedbackGenerator::count());
        if (what == "recents") {
            if (controller_)
                if (auto described = module_->describe(*controller_, what))
                    return json::parse(*described, nullptr, false);
            json out = json::array();
            auto value =
                foundation::UserDefaults(module_->manifest().bundleIdentifier).objectForKey(kRecentsKey);
            if (value && value->isArray())
                for (const auto& item : value->asArray())
                    if (item.isString())
                        out.push_back(item.asString());
            return out;
        }
        auto known = describableAspects();
        if (std::find(known.begin(), known.end(), what) == known.end())
            return std::nullopt;
        if (!controller_ || !controller_->isViewLoaded())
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
                for (const ui::View* a = button; a; a = a->superview())
                    if (!a->isUserInteractionEnabled())
                        return; // popup cells: see `popup`
                if (auto title = buttonTitle(*button))
                    keys.emplace_back(button->convertRect(button->bounds(), nullptr), *title);
            });
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                if (std::abs(a.first.minY() - b.first.minY()) > 0.5)
                    return a.first.minY() < b.first.minY();
                return a.first.minX() < b.first.minX();
            });
            json rows = json::array();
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
                constexpr double tolerance = 0.01;
                const bool whole = visible->width() >= frame.width() - tolerance &&
                                   visible->height() >= frame.height() - tolerance;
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
        ui::StackView* inner = nullptr;
        if (bar)
            for (const auto& sub : bar->subviews())
                if ((inner = dynamic_cast<ui::StackView*>(sub.get())))
                    break;
        auto arranged = [&](std::size_t i) -> ui::View* {
            return inner && inner->arrangedSubviews().size() > i ? inner->arrangedSubviews()[i].get()
                                                                 : nullptr;
        };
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
                    if (auto* b = dynamic_cast<ui::Button*>(&v)) {
                        if (auto title = buttonTitle(*b))
                            words.push_back(firstLine(*title));
                    } else if (auto* l = dynamic_cast<ui::Label*>(&v);
                               l && hint.is_null() && !dynamic_cast<ui::Button*>(l->superview())) {
                        hint = l->text();
                    }
                });
            return what == "candidates" ? words : hint;
        }
        // The rest is the controller's own state, which only the module can tell.
        if (auto described = module_->describe(*controller_, what)) {
            auto value = json::parse(*described, nullptr, false);
            if (!value.is_discarded())
                return value;
        }
        if (what == "height")
            return json(controller_->preferredContentSize().height);
        return json(nullptr);
    }();
    if (!aspect)
        return std::nullopt;
    return aspect->dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Simulator::needsDisplay() const {
    return dirty_ || (window_ && window_->needsDisplay()) ||
           (settingsWindow_ && settingsWindow_->needsDisplay());
}

void Simulator::drawField(cairo_t* cr) {
    auto size = screenSize();
    // The host app: a plain screen with a title and one multi-line text field.
    if (dark_)
        setRGB(cr, 0, 0, 0);
    else
        setRGB(cr, 0.949, 0.949, 0.969);
    cairo_paint(cr);

    ui::TextLayout::Style titleStyle;
    titleStyle.font = ui::Font::systemFont(17, ui::FontWeight::Semibold);
    titleStyle.color = dark_ ? ui::Color::white() : ui::Color::black();
    titleStyle.alignment = ui::TextAlignment::Center;
    titleStyle.width = size.width;
    auto title = ui::TextLayout::makeLayout(cr, ui::AttributedString("Notes"), titleStyle, traitsFor(dark_));
    setRGB(cr, titleStyle.color.red(), titleStyle.color.green(), titleStyle.color.blue());
    cairo_move_to(cr, 0, 22);
    pango_cairo_show_layout(cr, title.get());

    auto frame = fieldFrame();
    render::roundedRectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height(), 10);
    if (dark_)
        setRGB(cr, 0.11, 0.11, 0.118);
    else
        setRGB(cr, 1, 1, 1);
    cairo_fill(cr);

    cairo_save(cr);
    cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_clip(cr);
    cairo_translate(cr, frame.minX() + kFieldPadding, frame.minY() + kFieldPadding);
    auto field = layoutField(cr, *document_, frame.width() - 2 * kFieldPadding, dark_);
    auto selection = document_->selection();
    auto byteOf = [&](std::size_t characters) {
        return static_cast<int>(byteOffsetOfCharacter(field.shown, characters));
    };
    const auto blue = ui::Color::systemBlue().resolvedColor(traitsFor(dark_));
    if (selection.length > 0) {
        const int start = byteOf(selection.location), end = byteOf(selection.location + selection.length);
        PangoLayoutIter* it = pango_layout_get_iter(field.layout.get());
        do {
            int y0 = 0, y1 = 0, count = 0;
            int* ranges = nullptr;
            pango_layout_iter_get_line_yrange(it, &y0, &y1);
            pango_layout_line_get_x_ranges(pango_layout_iter_get_line_readonly(it), start, end, &ranges,
                                           &count);
            for (int i = 0; i < count; ++i)
                cairo_rectangle(cr, double(ranges[2 * i]) / PANGO_SCALE, double(y0) / PANGO_SCALE,
                                double(ranges[2 * i + 1] - ranges[2 * i]) / PANGO_SCALE,
                                double(y1 - y0) / PANGO_SCALE);
            g_free(ranges);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        cairo_set_source_rgba(cr, blue.red(), blue.green(), blue.blue(), 0.3);
        cairo_fill(cr);
    }
    if (dark_)
        setRGB(cr, 0.95, 0.95, 0.97);
    else
        setRGB(cr, 0.1, 0.1, 0.12);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, field.layout.get());
    if (selection.length == 0 && shown_) {
        PangoRectangle strong;
        pango_layout_get_cursor_pos(field.layout.get(), byteOf(document_->cursor()), &strong, nullptr);
        cairo_rectangle(cr, static_cast<double>(strong.x) / PANGO_SCALE - 1,
                        static_cast<double>(strong.y) / PANGO_SCALE, 2,
                        std::max(18.0, static_cast<double>(strong.height) / PANGO_SCALE));
        cairo_set_source_rgb(cr, blue.red(), blue.green(), blue.blue());
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void Simulator::draw(cairo_t* cr, double scale) {
    if (window_)
        window_->layoutIfNeeded();
    drawField(cr);
    if (shown_ && controller_ && controller_->isViewLoaded()) {
        auto& view = *controller_->view();
        cairo_save(cr);
        cairo_translate(cr, view.frame().minX(), view.frame().minY());
        render::Renderer(scale).draw(cr, view);
        cairo_restore(cr);
    }
    if (settingsWindow_) {
        settingsWindow_->layoutIfNeeded();
        render::Renderer(scale).draw(cr, *settingsWindow_);
    }
    if (touching_ && touchPoint_) {
        // Where the finger is, so that a picture of a held key shows it: a ring that hides nothing.
        cairo_arc(cr, touchPoint_->x, touchPoint_->y, 16, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.25, 0.45, 0.95, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    dirty_ = false;
    if (window_)
        window_->clearNeedsDisplay();
}

bool Simulator::writeScreenshot(const std::filesystem::path& file, double scale) {
    auto size = screenSize();
    render::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                          static_cast<int>(std::ceil(size.width * scale)),
                                                          static_cast<int>(std::ceil(size.height * scale))));
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    draw(cr, scale);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return render::writePng(surface.get(), file);
}

} // namespace sim
