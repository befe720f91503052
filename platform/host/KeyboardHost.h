#pragma once

// A minimal text input host for the simulator and tests: it owns one keyboard controller, the document
// being edited and a window showing the keyboard, drives the controller's lifecycle as the system
// would, and turns changes of the document made by the host side (the app, or the user moving the
// cursor) into textWillChange / textDidChange calls. Edits the keyboard makes through its proxy are
// not reported back to it. Main thread only.

#include <memory>
#include <optional>

#include "platform/host/InputViewController.h"
#include "platform/host/TextDocument.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/Window.h"

namespace host {

class KeyboardHost {
public:
    // The keyboard's height when its controller asks for none.
    static constexpr double kDefaultKeyboardHeight = 336;

    explicit KeyboardHost(std::shared_ptr<InputViewController> controller,
                          std::shared_ptr<TextDocument> document = std::make_shared<TextDocument>());
    ~KeyboardHost();
    KeyboardHost(const KeyboardHost&) = delete;
    KeyboardHost& operator=(const KeyboardHost&) = delete;

    const std::shared_ptr<InputViewController>& controller() const { return controller_; }
    TextDocument& document() const { return *document_; }
    const std::shared_ptr<TextDocument>& documentPtr() const { return document_; }
    // The window holding the keyboard's view; created by present().
    const std::shared_ptr<ui::Window>& window() const { return window_; }

    // Shows the keyboard on a screen of the given size: loads the view (viewDidLoad runs once), sets
    // the traits (if given; light the first time when not), calls viewWillAppear, sizes the window to
    // the screen's width and the height the controller prefers (preferredContentSize, else
    // kDefaultKeyboardHeight), lays it out, then calls viewDidAppear.
    void present(ui::Size screenSize, std::optional<ui::TraitCollection> traits = std::nullopt);
    // Hides the keyboard (viewWillDisappear, viewDidDisappear).
    void dismiss();
    // Rotation or a new screen size: viewWillTransition, then the alongside blocks, the new size and
    // the completion blocks.
    void transition(ui::Size screenSize);
    void setTraitCollection(ui::TraitCollection traits);

    // The user moves to another text field: the keyboard is told around the switch.
    void switchDocument(std::shared_ptr<TextDocument> document);

    // The height the keyboard takes on screen now.
    double keyboardHeight() const;

private:
    void observe();
    void resizeWindow();

    std::shared_ptr<InputViewController> controller_;
    std::shared_ptr<TextDocument> document_;
    std::shared_ptr<ui::Window> window_;
    TextDocument::ObserverId observerId_ = 0;
    ui::Size screenSize_;
    bool traitsSet_ = false;
};

} // namespace host
