#pragma once

// The text input host: it owns one keyboard controller, the document being edited and a window showing
// the keyboard, drives the controller's lifecycle as the system does, and turns changes of the document
// made by the host side (the app, or the user moving the cursor) into textWillChange / textDidChange
// calls. Edits the keyboard makes through its proxy are not reported back to it. Every program and test
// hosts the keyboard through this class, so all of them see the start-up a user gets. Main thread only.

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

    // Shows the keyboard on a screen of the given size, in the system's order: loads the view
    // (viewDidLoad runs once, before any traits arrive), sets the traits (if given; light the first time
    // when not), calls viewWillAppear, places the keyboard's view at the bottom of a screen-sized window,
    // as wide as the screen and as tall as the controller prefers (preferredContentSize, else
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
    // Where the keyboard's view goes on the screen: its bottom, as tall as keyboardHeight() allows.
    ui::Rect keyboardFrame() const;
    // Follows a height the keyboard asked for since it was placed (a trait change, a page change) and
    // lays the window out, as the system does before it draws or delivers a touch.
    void layoutIfNeeded();

private:
    void observe();

    std::shared_ptr<InputViewController> controller_;
    std::shared_ptr<TextDocument> document_;
    std::shared_ptr<ui::Window> window_;
    TextDocument::ObserverId observerId_ = 0;
    ui::Size screenSize_;
    bool traitsSet_ = false;
};

} // namespace host
