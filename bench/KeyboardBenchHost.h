#pragma once

// A keyboard hosted for benchmarks as the system hosts it (host::KeyboardHost): a real document, a manual
// clock on the main queue, the controller shown at the bottom of a 390 x 844 screen, recents in a private
// folder, and the shipped lexicon (or another one) as the bundle's resource. Touches go through the
// window's hit testing.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "keyboard/controller/KeyboardViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/KeyboardHost.h"
#include "platform/host/TextDocument.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace keyboard::bench {

// The process's main bundle and defaults folder for the benchmarks: the shipped lexicon unless another
// lexicon file is given. Set once, before the first keyboard. Answers the folder (removed at exit).
inline std::filesystem::path useBundle(const std::optional<std::filesystem::path>& lexicon = std::nullopt) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("zk-bench-bundle-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder / "resources");
    fs::create_directories(folder / "defaults");
    fs::create_symlink(lexicon ? *lexicon : fs::path(ZK_SOURCE_DIR) / "keyboard/resources/suggestions.json",
                       folder / "resources" / "suggestions.json");
    foundation::Bundle::setMain(foundation::Bundle(folder, "org.zerapi.keyboard.bench"));
    foundation::UserDefaults::setDirectoryOverride(folder / "defaults");
    static struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{folder};
    cleanup.folder = folder;
    return folder;
}

class Host {
public:
    // load=false leaves the controller made but not loaded (for timing the load itself).
    explicit Host(bool load = true) {
        foundation::MainQueue::shared().reset();
        clock = std::make_shared<foundation::ManualClock>(1000.0);
        foundation::MainQueue::shared().setClock(clock);
        ui::Screen::main().setBounds({0, 0, 390, 844});
        document = std::make_shared<host::TextDocument>();
        if (load)
            this->load();
    }

    ~Host() {
        keyboardHost.reset();
        window.reset();
        controller.reset();
        foundation::drainDueWork();
        foundation::MainQueue::shared().reset();
    }

    // What the host does to show the keyboard: make it, load its view, set the traits, appear, and lay out
    // the first frame.
    void load() {
        controller = std::make_shared<KeyboardViewController>();
        keyboardHost = std::make_unique<host::KeyboardHost>(controller, document);
        keyboardHost->present({390, 844}, ui::TraitCollection::withStyle(ui::UserInterfaceStyle::Light));
        window = keyboardHost->window();
    }

    // Everything the keyboard sent to the queues, finished (the lexicon load included).
    void settle() {
        foundation::drainDueWork();
        keyboardHost->layoutIfNeeded();
    }

    std::shared_ptr<ui::Button> key(const std::string& title) const {
        std::shared_ptr<ui::Button> found;
        std::function<void(ui::View&)> visit = [&](ui::View& v) {
            auto* b = dynamic_cast<ui::Button*>(&v);
            if (!found && b && !b->isHidden() && b->titleForState(ui::ControlState::Normal) == title)
                found = std::static_pointer_cast<ui::Button>(b->shared_from_this());
            for (const auto& child : v.subviews())
                visit(*child);
        };
        visit(*controller->view());
        return found;
    }

    ui::Point centre(const ui::View& view) const {
        return view.convertPoint(view.bounds().center(), nullptr);
    }

    void touch(ui::TouchPhase phase, ui::Point at) { window->sendTouch(1, phase, at); }

    void tap(const std::string& title) {
        const ui::Point p = centre(*key(title));
        touch(ui::TouchPhase::Began, p);
        touch(ui::TouchPhase::Ended, p);
    }

    std::shared_ptr<foundation::ManualClock> clock;
    std::shared_ptr<host::TextDocument> document;
    std::shared_ptr<KeyboardViewController> controller;
    std::unique_ptr<host::KeyboardHost> keyboardHost;
    std::shared_ptr<ui::Window> window; // the host's
};

} // namespace keyboard::bench
