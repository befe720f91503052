/*
 * Runs a simulated device screen: a host text field drawn with Cairo and Pango, and a keyboard
 * extension at the bottom, hosted by host::KeyboardHost. create installs the keyboard module and
 * sets the screen state. The first appear builds the controller and host and keeps them; disappear
 * only hides the view. Each touch is routed once, when it goes down: to the settings window when
 * one is open, to the keyboard window inside the keyboard frame, or to the field, where it moves
 * the cursor and drags a selection. Changes set dirty_, which needsDisplay reports and draw
 * clears.
 */
#include "platform/sim/Simulator.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <unistd.h>

#include <pango/pangocairo.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/InputViewController.h"
#include "platform/host/KeyboardHost.h"
#include "platform/host/TextDocument.h"
#include "platform/module/InstalledKeyboard.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shadow.h"
#include "platform/script/KeyboardInspector.h"
#include "platform/script/Preferences.h"
#include "platform/script/VirtualTime.h"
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

// The host app's text field, in points from the top of the screen.
constexpr double kFieldTop = 64, kFieldMargin = 16, kFieldPadding = 10, kFieldHeight = 132;
// Used through layoutField by both drawing and hit testing, so a change here moves the drawn text
// and the click positions together.
constexpr double kFieldFontSize = 17;

void setRGB(cairo_t* cr, double r, double g, double b) {
    cairo_set_source_rgb(cr, r, g, b);
}

} // namespace

// On failure InstalledKeyboard::install has filled error and nothing else is set up. The defaults
// registered below only fill gaps; they are never written to the suite.
std::unique_ptr<Simulator> Simulator::create(const SimulatorOptions& options, std::string& error) {
    std::unique_ptr<Simulator> sim(new Simulator());
    sim->keyboard_ = module::InstalledKeyboard::install(
        {options.bundleFolder, options.lexicon, options.defaultsDirectory}, error);
    if (!sim->keyboard_)
        return nullptr;
    sim->appBundle_ = script::appBundleBeside(options.bundleFolder);
    if (!options.preferenceDefaults.empty())
        foundation::UserDefaults(sim->preferencesSuite()).registerDefaults(options.preferenceDefaults);

    // With time_ left null, settle and advance work on the real main queue instead of a virtual
    // clock.
    if (options.virtualTime)
        sim->time_ = std::make_unique<script::VirtualTime>();
    // `print haptics` counts this session's selection haptics.
    ui::SelectionFeedbackGenerator::resetCount();
    sim->device_ = options.device;
    sim->landscape_ = options.landscape;
    sim->dark_ = options.dark;
    sim->document_ = std::make_shared<host::TextDocument>();
    // The observer only raises dirty_, so any document change, whether made by the host or by the
    // keyboard, leads to a redraw.
    Simulator* self = sim.get();
    // The keyboard host tells the keyboard about host-side changes; the screen only redraws.
    sim->document_->addObserver(
        [self](const host::TextDocument&, const host::DocumentChange&) { self->dirty_ = true; });
    // Sets the main screen's bounds before any host exists, so the keyboard's first layout already
    // sees the device size.
    sim->applyScreen();
    return sim;
}

// Releases the window, then the controller, then the host and the clock, all while keyboard_ is
// still alive. Left to member order, the controller would go before the window.
Simulator::~Simulator() {
    window_.reset();
    controller_.reset();
    host_.reset();
    time_.reset();
}

ui::Size Simulator::screenSize() const {
    // Landscape swaps the sides: a 390 × 844 device gives a 844 × 390 screen.
    return landscape_ ? ui::Size{device_.height, device_.width} : ui::Size{device_.width, device_.height};
}

static ui::TraitCollection traitsFor(bool dark) {
    return ui::TraitCollection::withStyle(dark ? ui::UserInterfaceStyle::Dark
                                               : ui::UserInterfaceStyle::Light);
}

void Simulator::applyScreen() {
    auto size = screenSize();
    ui::Screen::main().setBounds({0, 0, size.width, size.height});
    // The screen scale stays 2 whatever scale draw is given; drawing takes its own scale.
    ui::Screen::main().setScale(2);
    dirty_ = true;
}

// Does nothing before the first appear or while the view is not loaded. Otherwise layoutIfNeeded
// lets the host apply a height the keyboard now asks for.
void Simulator::placeKeyboard() {
    // The keyboard may change the height it asks for after it appeared (a trait change), which the
    // host follows.
    if (host_ && controller_->isViewLoaded())
        host_->layoutIfNeeded();
}

// Before the first appear there is no host, so a default-height frame at the bottom is reported,
// clamped to the screen: a screen shorter than kDefaultKeyboardHeight gets a frame that covers it
// all, from y 0.
ui::Rect Simulator::keyboardFrame() const {
    if (host_)
        return host_->keyboardFrame();
    auto size = screenSize();
    const double height = std::min(host::KeyboardHost::kDefaultKeyboardHeight, size.height);
    return {0, size.height - height, size.width, height};
}

// The host and an open settings window get the new trait collection. placeKeyboard follows because
// the keyboard may ask for another height after a trait change.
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

// An unknown name leaves the device unchanged and puts usage text in error.
bool Simulator::setDeviceNamed(std::string_view name, std::string& error) {
    auto device = deviceNamed(name);
    if (!device) {
        error = "usage: device phone|phone-small|tablet";
        return false;
    }
    setDevice(*device);
    return true;
}

// Cancels a touch that is in progress first, so its target gets Cancelled at the old geometry
// instead of a later Ended at a point that now lies elsewhere. Before the first appear only the
// screen bounds change.
void Simulator::transitionToScreen() {
    if (touching_)
        touchCancel();
    applyScreen();
    if (!host_)
        return;
    host_->transition(screenSize());
    placeKeyboard();
}

// With no cursor given, the cursor stays wherever setText leaves it.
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

// Does nothing while already shown. If the module yields no controller, nothing is built and
// shown_ stays false, so a later call tries again. Later calls reuse the same host and controller.
void Simulator::appear() {
    if (shown_)
        return;
    if (!host_) {
        // One controller per activation of the keyboard; it lives until the simulator ends.
        auto controller = keyboard_->module().makeController();
        if (!controller)
            return;
        host_ = std::make_unique<host::KeyboardHost>(controller, document_);
        controller_ = controller;
    }
    // A view that disappear hid is unhidden before present. An unloaded view is skipped.
    if (controller_->isViewLoaded())
        controller_->view()->setHidden(false);
    host_->present(screenSize(), traitsFor(dark_));
    // The window is taken from the host after present, so window_ stays null until the first
    // successful appear.
    window_ = host_->window();
    shown_ = true;
    placeKeyboard();
    dirty_ = true;
}

// Cancels a touch that is in progress before dismissing. The host and controller are kept, so the
// next appear shows the same instance.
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

// With a 390-point-wide screen this is {16, 64, 358, 132}.
ui::Rect Simulator::fieldFrame() const {
    return {kFieldMargin, kFieldTop, screenSize().width - 2 * kFieldMargin, kFieldHeight};
}

// The field's text as drawn (bullets in a secure field) and its Pango layout, in field coordinates.
struct FieldText {
    std::string shown;
    bool secure = false;
    ui::TextLayout::LayoutPtr layout;
};

// Shared by drawing and hit testing so that both lay out the same string, font and wrap width. A
// secure field measures the masked text, so click positions count the characters that are drawn.
static FieldText layoutField(cairo_t* cr, const host::TextDocument& document, double width, bool dark) {
    FieldText field;
    field.secure = document.isSecureTextEntry();
    field.shown = field.secure ? script::KeyboardInspector::masked(document.text()) : document.text();
    ui::TextLayout::Style style;
    style.font = ui::Font::systemFont(kFieldFontSize);
    style.color = dark ? ui::Color(0.95, 0.95, 0.97) : ui::Color(0.1, 0.1, 0.12);
    style.alignment = ui::TextAlignment::Left;
    style.numberOfLines = 0;
    style.width = width;
    field.layout = ui::TextLayout::makeLayout(cr, ui::AttributedString(field.shown), style, traitsFor(dark));
    return field;
}

// The 1 × 1 surface is made once and kept for the process. Each call returns a new context, which
// the caller must destroy; it is used only for measuring.
static cairo_t* scratchContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    return cairo_create(surface);
}

// Moves the point into the field's content coordinates by subtracting the frame origin and the
// padding, then scales it to Pango units. Pango gives the byte index of the character under the
// point and a nonzero trailing value when the point is past that character's middle. The byte
// prefix is turned into a character count, plus one for trailing. For example, a click on the
// right half of the third character gives 2 + 1 = 3. Points outside the text are clamped by Pango
// to the nearest position.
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

// Only one finger exists, so a new touchDown ends the previous touch first. Every phase of a touch
// uses the same nextTouchId_.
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
    // The keyboard gets a touch only while it is shown and the point lies in its frame.
    if (shown_ && keyboardFrame().contains(p)) {
        touchInKeyboard_ = true;
        window_->sendTouch(nextTouchId_, ui::TouchPhase::Began, p);
        return;
    }
    touchInKeyboard_ = false;
    // A touch outside both the keyboard and the field only draws the ring. A field touch puts the
    // cursor at the hit position and keeps it as the anchor for dragging.
    selecting_ = fieldFrame().contains(p);
    if (selecting_) {
        selectionAnchor_ = characterIndexAt(p);
        document_->setCursor(selectionAnchor_);
    }
}

// Moves go to wherever the touch began, even after the point leaves that area.
void Simulator::touchMove(ui::Point p) {
    if (!touching_)
        return;
    touchPoint_ = p;
    dirty_ = true;
    // If the settings window closed during the touch, the move goes nowhere, because
    // touchInKeyboard_ is still false for a touch that began in settings.
    if (touchInSettings_ && settingsWindow_) {
        settingsWindow_->sendTouch(nextTouchId_, ui::TouchPhase::Moved, p);
    } else if (touchInKeyboard_) {
        window_->sendTouch(nextTouchId_, ui::TouchPhase::Moved, p);
    } else if (selecting_) {
        std::size_t at = characterIndexAt(p);
        // The selection spans the anchor and the current position in either direction: anchor 5
        // and position 2 give {2, 3}. select is called only when the range changes, so observers
        // are not told about moves within one character.
        std::size_t from = std::min(at, selectionAnchor_), to = std::max(at, selectionAnchor_);
        if (document_->selection() != host::TextRange{from, to - from})
            document_->select({from, to - from});
    }
}

// Ended is sent at the last recorded point, so callers that have a final position move there
// first. The id then advances, so the next touch has a fresh one. touchInSettings_ is set again by
// the next touchDown.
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

// Mirrors touchUp but sends Cancelled. transitionToScreen and disappear use it.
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

// Built anew on each call from the current controller, window and shown state. Before the first
// appear, the controller and window passed here are null.
script::KeyboardInspector Simulator::inspector() const {
    return script::KeyboardInspector(keyboard_->module(), *document_, controller_.get(), window_.get(),
                                     shown_);
}

ui::Button* Simulator::findKey(std::string_view title, std::size_t index) {
    auto* key = inspector().findKey(title, index);
    if (key)
        dirty_ = true;
    return key;
}

ui::Button* Simulator::findTag(std::int64_t tag) {
    auto* button = inspector().findTag(tag);
    if (button)
        dirty_ = true;
    return button;
}

std::vector<ui::Button*> Simulator::candidateButtons() {
    return inspector().candidateButtons();
}

// Marks the screen dirty only when the inspector reports that something scrolled.
void Simulator::scrollIntoView(ui::View& view) {
    if (inspector().scrollIntoView(view))
        dirty_ = true;
}

ui::Point Simulator::centreOnScreen(const ui::View& view) {
    return inspector().centreOnScreen(view);
}

// In both modes the keyboard is placed after the work runs, because that work may change the
// height the keyboard asks for.
void Simulator::settle() {
    if (time_)
        foundation::drainDueWork();
    else
        foundation::MainQueue::shared().runDue();
    placeKeyboard();
}

void Simulator::pump() {
    placeKeyboard();
}

// Without a virtual clock, time cannot be moved: seconds is ignored and the simulator settles
// once. With one, settle is handed to VirtualTime::advance to run as the clock moves.
void Simulator::advance(double seconds) {
    if (!time_) {
        settle();
        return;
    }
    time_->advance(seconds, [this] { settle(); });
}

std::vector<std::string> Simulator::describableAspects() const {
    return script::KeyboardInspector::describableAspects();
}

std::optional<std::string> Simulator::describe(std::string_view what) {
    return inspector().describe(what);
}

// Also asks the keyboard window and the settings window, whose views can change without setting
// dirty_.
bool Simulator::needsDisplay() const {
    return dirty_ || (window_ && window_->needsDisplay()) ||
           (settingsWindow_ && settingsWindow_->needsDisplay());
}

// Paints, in order: the background, the title, the field's rounded box, the selection, the text
// and the caret. The selection goes before the text so that the text lies over the translucent
// blue.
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

    // Clips to the field, so lines past its height are cut off. The translation puts content at
    // the same origin characterIndexAt subtracts.
    cairo_save(cr);
    cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_clip(cr);
    cairo_translate(cr, frame.minX() + kFieldPadding, frame.minY() + kFieldPadding);
    auto field = layoutField(cr, *document_, frame.width() - 2 * kFieldPadding, dark_);
    auto selection = document_->selection();
    // Document positions count characters, but Pango takes UTF-8 byte offsets. In "héllo",
    // character 2 is byte 3, because é takes two bytes.
    auto byteOf = [&](std::size_t characters) {
        return static_cast<int>(foundation::text::byteOffsetOfCharacter(field.shown, characters));
    };
    const auto blue = ui::Color::systemBlue().resolvedColor(traitsFor(dark_));
    if (selection.length > 0) {
        // For each line, Pango returns x ranges (possibly several, for mixed-direction text)
        // covering the selected bytes on that line. Each range becomes a rectangle of the line's
        // height. All the rectangles go into one path, which is filled once with 30% blue.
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
            // Frees the array Pango allocated for this line.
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
    // The caret is drawn only with an empty selection and the keyboard shown. It is 2 points wide,
    // centred on Pango's strong cursor, and at least 18 points tall so that an empty field still
    // shows it.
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

// Lays out the keyboard window first so the view frames are current. The keyboard view is drawn
// shifted to its frame's origin, the settings window is drawn over it, and the touch ring is drawn
// last, over everything. Afterwards dirty_ and the keyboard window's flag are cleared.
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

// Same as the overload below, but on failure error names the file.
bool Simulator::writeScreenshot(const std::filesystem::path& file, double scale, std::string& error) {
    if (writeScreenshot(file, scale))
        return true;
    error = "cannot write " + file.string();
    return false;
}

// The pixel size rounds points × scale up: a 393-point width at scale 1.5 gives 590 pixels. The
// context is scaled so that draw works in points. Because draw clears dirty_, a screenshot also
// counts as a redraw for needsDisplay.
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
