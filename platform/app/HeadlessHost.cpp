/*
 * Drives a launched application without a window. It installs a URL opener that records requests,
 * and may replace the key window with a settings page built from the bundle's schema. It then lays
 * the window out and runs due work, and finally writes a screenshot and taps the first button as
 * the options ask. The tap goes through the window's touch delivery, so it reaches whatever view
 * hit testing finds at the button's centre.
 */
#include "platform/app/HeadlessHost.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/SettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
// The search is depth-first in subview order. A hidden or non-interactive view excludes its whole
// subtree, but a disabled button is skipped while its subviews are still searched.
Button* firstButton(View& view) {
    if (view.isHidden() || !view.isUserInteractionEnabled())
        return nullptr;
    if (auto* button = dynamic_cast<Button*>(&view); button && button->isEnabled())
        return button;
    for (const auto& subview : view.subviews()) {
        if (auto* found = firstButton(*subview))
            return found;
    }
    return nullptr;
}
} // namespace

bool HeadlessHost::pressFirstButton(Window& window) {
    // Layout runs first so the button's frame is current before its centre is taken.
    window.layoutIfNeeded();
    Button* button = firstButton(window);
    if (!button)
        return false;
    // The button's bounds are converted with no target view, and their centre is used for both
    // phases so the touch does not move.
    Point centre = button->convertRect(button->bounds(), nullptr).center();
    window.sendTouch(1, TouchPhase::Began, centre);
    window.sendTouch(1, TouchPhase::Ended, centre);
    return true;
}

int HeadlessHost::run(Application& application, const HostOptions& options) {
    auto urlRequested = std::make_shared<bool>(false);
    // The opener answers true for every URL, so the application sees each open succeed.
    application.setURLOpener([urlRequested](const URL& url) {
        std::printf("open-url: %s\n", url.absoluteString().c_str());
        std::fflush(stdout);
        *urlRequested = true;
        return true;
    });
    std::shared_ptr<Window> window = application.keyWindow();
    if (options.settings) {
        // The system's settings app in place of the application: a window of its own with the page.
        std::string error;
        auto schema =
            SettingsSchema::read(SettingsSchema::pathInBundle(foundation::Bundle::main().path()), error);
        if (!schema) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // No scene made this window, so its style and insets come straight from the chosen device.
        auto environment = options.displayEnvironment();
        window = std::make_shared<Window>(Rect({0, 0}, options.screenSize()));
        window->setTraitCollection(environment.traits);
        window->setSafeAreaInsets(environment.safeAreaInsets);
        window->setRootViewController(std::make_shared<SettingsViewController>(
            std::move(*schema), application.manifest().displayName()));
        window->makeKeyAndVisible();
    }
    if (!window) {
        std::fprintf(stderr, "no scene made a key window\n");
        return 1;
    }
    window->layoutIfNeeded();
    // Due work runs before the screenshot, so what launch and layout scheduled is drawn.
    foundation::drainDueWork();

    if (options.screenshot) {
        // Screenshots are drawn at two pixels per point, so the phone screen gives 780 x 1688
        // pixels.
        render::Renderer renderer(2);
        auto surface = renderer.render(*window);
        if (!render::writePng(surface.get(), *options.screenshot)) {
            std::fprintf(stderr, "cannot write %s\n", options.screenshot->c_str());
            return 1;
        }
    }
    if (options.pressSettings) {
        if (!pressFirstButton(*window)) {
            std::fprintf(stderr, "the screen has no button to press\n");
            return 1;
        }
        // Work that the tap made due, such as a URL request posted for later, runs before the
        // check below.
        foundation::drainDueWork();
        if (!*urlRequested) {
            std::fprintf(stderr, "pressing the button requested no URL\n");
            return 1;
        }
    }
    return 0;
}

} // namespace ui
