/*
 * Keeps weak references to the scene's windows and pushes the screen bounds, scale, safe area and
 * traits onto each one. This happens when a window is attached and again on every setEnvironment.
 * windows() locks the weak list down to the windows still alive, and keyWindow searches that list
 * from its newest end.
 */
#include "platform/app/WindowScene.h"

#include <algorithm>

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

Rect WindowScene::coordinateSpaceBounds() const {
    return Screen::main().bounds();
}

void WindowScene::setEnvironment(const DisplayEnvironment& environment) {
    environment_ = environment;
    for (auto& window : windows())
        applyEnvironment(*window);
}

std::vector<std::shared_ptr<Window>> WindowScene::windows() const {
    std::vector<std::shared_ptr<Window>> alive;
    for (const auto& weak : windows_) {
        if (auto window = weak.lock())
            alive.push_back(std::move(window));
    }
    return alive;
}

std::shared_ptr<Window> WindowScene::keyWindow() const {
    auto all = windows();
    // The search runs newest first, so when several windows report key, the most recently attached
    // one wins.
    auto key = std::find_if(all.rbegin(), all.rend(), [](const auto& w) { return w->isKeyWindow(); });
    return key == all.rend() ? nullptr : *key;
}

void WindowScene::attachWindow(const std::shared_ptr<Window>& window) {
    // Pruning expired entries on each attach keeps the list from growing with windows that are
    // gone.
    std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
    windows_.push_back(window);
    applyEnvironment(*window);
}

void WindowScene::applyEnvironment(Window& window) const {
    window.setFrame(coordinateSpaceBounds());
    window.setScale(Screen::main().scale());
    window.setSafeAreaInsets(environment_.safeAreaInsets);
    window.setTraitCollection(environment_.traits);
}

} // namespace ui
