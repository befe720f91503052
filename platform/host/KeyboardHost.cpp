#include "platform/host/KeyboardHost.h"

#include <algorithm>

#include "platform/ui/TransitionCoordinator.h"

namespace host {

KeyboardHost::KeyboardHost(std::shared_ptr<InputViewController> controller,
                           std::shared_ptr<TextDocument> document)
    : controller_(std::move(controller))
    , document_(document ? std::move(document) : std::make_shared<TextDocument>()) {
    controller_->setTextDocument(document_);
    observe();
}

KeyboardHost::~KeyboardHost() {
    document_->removeObserver(observerId_);
    controller_->setTextDocument({});
}

void KeyboardHost::observe() {
    // The controller is held weakly: an observer must not keep a released keyboard alive.
    std::weak_ptr<InputViewController> weakController = controller_;
    observerId_ = document_->addObserver([weakController](const TextDocument&, const DocumentChange& change) {
        if (change.origin != EditOrigin::Host) {
            return;
        }
        auto controller = weakController.lock();
        if (!controller) {
            return;
        }
        auto proxy = controller->textDocumentProxy();
        if (change.phase == DocumentChange::Phase::Will) {
            controller->textWillChange(proxy.get());
        } else {
            controller->textDidChange(proxy.get());
        }
    });
}

void KeyboardHost::present(ui::Size screenSize, std::optional<ui::TraitCollection> traits) {
    screenSize_ = screenSize;
    // The view exists before the first trait change arrives, as when a system host adds it to its
    // window: a controller may rebuild its views from traitCollectionDidChange.
    controller_->view(); // loads the view and runs viewDidLoad the first time
    if (traits || !traitsSet_) {
        setTraitCollection(traits.value_or(ui::TraitCollection::withStyle(ui::UserInterfaceStyle::Light)));
    }
    controller_->viewWillAppear(false);
    if (!window_) {
        // The keyboard's window covers the whole screen, as a system host's does: the height rule reads
        // the window's height, so a window only as tall as the keyboard would shrink it on every
        // appearance. The keyboard's view sits at the window's bottom edge.
        window_ = std::make_shared<ui::Window>();
        window_->setTraitCollection(controller_->traitCollection());
        window_->addSubview(controller_->view());
        window_->makeKeyAndVisible();
    }
    layoutIfNeeded();
    controller_->viewDidAppear(false);
}

void KeyboardHost::dismiss() {
    controller_->viewWillDisappear(false);
    controller_->viewDidDisappear(false);
}

void KeyboardHost::transition(ui::Size screenSize) {
    ui::TransitionCoordinator coordinator;
    controller_->viewWillTransition(screenSize, coordinator);
    coordinator.runAlongsideAnimations();
    screenSize_ = screenSize;
    layoutIfNeeded();
    coordinator.runCompletions();
}

void KeyboardHost::setTraitCollection(ui::TraitCollection traits) {
    traitsSet_ = true;
    if (window_) {
        window_->setTraitCollection(traits);
    }
    controller_->setTraitCollection(traits);
    layoutIfNeeded();
}

void KeyboardHost::switchDocument(std::shared_ptr<TextDocument> document) {
    if (!document || document == document_) {
        return;
    }
    auto proxy = controller_->textDocumentProxy();
    controller_->textWillChange(proxy.get());
    document_->removeObserver(observerId_);
    document_ = std::move(document);
    controller_->setTextDocument(document_);
    observe();
    proxy = controller_->textDocumentProxy();
    controller_->textDidChange(proxy.get());
}

double KeyboardHost::keyboardHeight() const {
    const double preferred = controller_->preferredContentSize().height;
    return preferred > 0 ? preferred : kDefaultKeyboardHeight;
}

ui::Rect KeyboardHost::keyboardFrame() const {
    const double height = std::min(keyboardHeight(), screenSize_.height);
    return ui::Rect(0, screenSize_.height - height, screenSize_.width, height);
}

void KeyboardHost::layoutIfNeeded() {
    if (!window_) {
        return;
    }
    const ui::Rect screen(0, 0, screenSize_.width, screenSize_.height);
    if (window_->frame() != screen) {
        window_->setFrame(screen);
    }
    const auto& view = controller_->view();
    if (const auto frame = keyboardFrame(); view->frame() != frame) {
        view->setFrame(frame);
    }
    window_->layoutIfNeeded();
}

} // namespace host
