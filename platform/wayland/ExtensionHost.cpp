/*
 * Hosts the keyboard extension for the Wayland front end and for scripts. create() installs the
 * module, registers preference defaults, optionally switches to virtual time and makes the shared
 * document; each appear() then builds a controller and a KeyboardHost over that document, and
 * disappear() tears both down. Touches are forwarded to the host's window as one touch at a time,
 * each with a fresh id. Inspection calls build a KeyboardInspector from the current controller and
 * window on every call. settle() and advance() run due main-queue work and then lay the keyboard
 * out again.
 */
#include "platform/wayland/ExtensionHost.h"

#include <cmath>

#include <cairo.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/InputViewController.h"
#include "platform/host/KeyboardHost.h"
#include "platform/host/TextDocument.h"
#include "platform/module/InstalledKeyboard.h"
#include "platform/render/Renderer.h"
#include "platform/script/KeyboardInspector.h"
#include "platform/script/Preferences.h"
#include "platform/script/VirtualTime.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SelectionFeedbackGenerator.h"
#include "platform/ui/Window.h"

namespace wayland {
namespace {

ui::TraitCollection traitsFor(bool dark) {
    return ui::TraitCollection::withStyle(dark ? ui::UserInterfaceStyle::Dark
                                               : ui::UserInterfaceStyle::Light);
}

bool sameSize(ui::Size a, ui::Size b) {
    // Sizes within half a point on each side count as equal, so 1280.3 by 720 matches 1280 by 720
    // and rounding noise from output scaling starts no transition.
    return std::abs(a.width - b.width) <= 0.5 && std::abs(a.height - b.height) <= 0.5;
}

// The keyboard judges its height and the orientation on the main screen.
void useScreen(ui::Size size) {
    // The screen's bounds always start at the origin; the scale is set to the same fixed value
    // whatever the size.
    ui::Screen::main().setBounds({0, 0, size.width, size.height});
    ui::Screen::main().setScale(2);
}

} // namespace

std::unique_ptr<ExtensionHost> ExtensionHost::create(const ExtensionHostOptions& options,
                                                     std::string& error) {
    std::unique_ptr<ExtensionHost> extension(new ExtensionHost());
    // error is filled by the install itself, so a failure here returns with its message.
    extension->keyboard_ = module::InstalledKeyboard::install(
        {options.bundleFolder, options.lexicon, options.defaultsDirectory}, error);
    if (!extension->keyboard_)
        return nullptr;
    extension->appBundle_ = script::appBundleBeside(options.bundleFolder);
    // Defaults are registered only when some are given.
    if (!options.preferenceDefaults.empty())
        foundation::UserDefaults(script::preferencesSuite(extension->appBundle_))
            .registerDefaults(options.preferenceDefaults);
    if (options.virtualTime)
        extension->time_ = std::make_unique<script::VirtualTime>();
    // `print haptics` counts this process's selection haptics.
    ui::SelectionFeedbackGenerator::resetCount();
    extension->document_ = std::make_shared<host::TextDocument>();
    extension->screen_ = options.screen;
    useScreen(options.screen);
    extension->dark_ = options.dark;
    return extension;
}

ExtensionHost::~ExtensionHost() {
    // Ends a shown activation while every member is still alive; time_ is then reset before the
    // document, which plain member order would destroy first.
    disappear();
    time_.reset();
}

void ExtensionHost::appear() {
    if (controller_)
        return;
    auto controller = keyboard_->module().makeController();
    // A module that yields no controller leaves nothing shown, so isKeyboardShown() stays false
    // and appear() may be tried again.
    if (!controller)
        return;
    host_ = std::make_unique<host::KeyboardHost>(controller, document_);
    controller_ = std::move(controller);
    host_->present(screen_, traitsFor(dark_));
}

void ExtensionHost::disappear() {
    if (!controller_)
        return;
    // The touch is cancelled first, while host_ still supplies the window that receives the
    // Cancelled phase.
    touchCancel();
    host_->dismiss();
    // The activation ends with its controller; work it left on the main queue holds it until that runs.
    host_.reset();
    controller_.reset();
}

ui::Window* ExtensionHost::window() const {
    return host_ ? host_->window().get() : nullptr;
}

ui::Rect ExtensionHost::keyboardFrame() const {
    if (host_)
        return host_->keyboardFrame();
    // Between activations the frame is the default height at the screen's bottom, full width; a
    // screen shorter than that default is filled from y 0.
    const double height = std::min(host::KeyboardHost::kDefaultKeyboardHeight, screen_.height);
    return {0, screen_.height - height, screen_.width, height};
}

void ExtensionHost::setScreenSize(ui::Size size) {
    if (sameSize(size, screen_))
        return;
    // A touch in progress is cancelled before the screen changes under it.
    touchCancel();
    screen_ = size;
    useScreen(size);
    if (host_)
        host_->transition(screen_);
}

void ExtensionHost::setDark(bool dark) {
    dark_ = dark;
    if (host_)
        host_->setTraitCollection(traitsFor(dark_));
}

void ExtensionHost::rotate() {
    // Swapping the sides goes through setScreenSize, so rotating a square screen does nothing.
    setScreenSize({screen_.height, screen_.width});
}

bool ExtensionHost::setDeviceNamed(std::string_view, std::string& error) {
    error = "zerapi-osk's screen is the output it is on: it has no devices";
    return false;
}

void ExtensionHost::send(ui::TouchPhase phase, ui::Point point) {
    // Every phase of one touch carries the same id; touchUp and touchCancel advance it, so the
    // next touch gets a new one.
    if (auto* w = window())
        w->sendTouch(nextTouchId_, phase, point);
}

void ExtensionHost::touchDown(ui::Point point) {
    if (!controller_)
        return;
    // A second down first ends the previous touch at its last point, so at most one touch is ever
    // in progress.
    if (touchPoint_)
        touchUp();
    touchPoint_ = point;
    send(ui::TouchPhase::Began, point);
}

void ExtensionHost::touchMove(ui::Point point) {
    if (!touchPoint_)
        return;
    touchPoint_ = point;
    send(ui::TouchPhase::Moved, point);
}

void ExtensionHost::touchUp() {
    if (!touchPoint_)
        return;
    send(ui::TouchPhase::Ended, *touchPoint_);
    touchPoint_.reset();
    ++nextTouchId_;
}

void ExtensionHost::touchCancel() {
    if (!touchPoint_)
        return;
    send(ui::TouchPhase::Cancelled, *touchPoint_);
    touchPoint_.reset();
    ++nextTouchId_;
}

script::KeyboardInspector ExtensionHost::inspector() const {
    // The last argument reports whether an activation is shown.
    return script::KeyboardInspector(keyboard_->module(), *document_, controller_.get(), window(),
                                     controller_ != nullptr);
}

ui::Button* ExtensionHost::findKey(std::string_view title, std::size_t index) {
    return inspector().findKey(title, index);
}

ui::Button* ExtensionHost::findTag(std::int64_t tag) {
    return inspector().findTag(tag);
}

std::vector<ui::Button*> ExtensionHost::candidateButtons() {
    return inspector().candidateButtons();
}

void ExtensionHost::scrollIntoView(ui::View& view) {
    inspector().scrollIntoView(view);
}

ui::Point ExtensionHost::centreOnScreen(const ui::View& view) {
    return inspector().centreOnScreen(view);
}

void ExtensionHost::settle() {
    // With virtual time, due work is drained through the dispatch layer; otherwise only the main
    // queue's due work runs.
    if (time_)
        foundation::drainDueWork();
    else
        foundation::MainQueue::shared().runDue();
    if (host_)
        host_->layoutIfNeeded();
}

void ExtensionHost::advance(double seconds) {
    // Virtual time settles through the callback as it advances; in real time the call only
    // settles.
    if (time_)
        time_->advance(seconds, [this] { settle(); });
    else
        settle();
}

std::optional<std::string> ExtensionHost::describe(std::string_view what) {
    return inspector().describe(what);
}

std::vector<std::string> ExtensionHost::describableAspects() const {
    return script::KeyboardInspector::describableAspects();
}

bool ExtensionHost::setPreference(const std::string& key, const std::string& value, std::string& error) {
    return script::storePreference(appBundle_, key, value, error);
}

bool ExtensionHost::openSettings(std::string& error) {
    error = "zerapi-osk has no settings page (the app's page writes the same preferences: use pref)";
    return false;
}

bool ExtensionHost::writeScreenshot(const std::filesystem::path& file, double scale, std::string& error) {
    // A screenshot needs an activation whose view has loaded, so it never forces the view to load.
    if (!controller_ || !controller_->isViewLoaded()) {
        error = "the keyboard is not shown";
        return false;
    }
    auto surface = render::Renderer(scale).render(*controller_->view());
    // A failed render and a failed PNG write give the same message.
    if (!surface || !render::writePng(surface.get(), file)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace wayland
