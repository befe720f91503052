/*
 * Implements a controller's lazily created view, its trait inheritance and its parent/child links.
 * view() builds the view through loadView() on first access and then runs viewDidLoad(), while
 * setView() keeps the view's back-pointer to its controller in step. Traits resolve from this
 * controller, then its parent, then its view's window. A trait change reaches only children
 * without traits of their own. Children are owned through shared_ptr, and parent_ is a raw
 * back-pointer that removal or the parent's destructor clears.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/ui/Window.h"

namespace ui {

ViewController::~ViewController() {
    // The back-pointer is cleared only while it still names this controller, since setView() on
    // another controller may have adopted the view.
    if (view_ && view_->viewController_ == this)
        view_->viewController_ = nullptr;
    for (auto& child : children_)
        child->parent_ = nullptr;
}

const std::shared_ptr<View>& ViewController::view() {
    if (!view_) {
        loadView();
        // An overriding loadView() may leave no view, so a plain View is put in and view() does
        // not return null.
        if (!view_)
            setView(std::make_shared<View>());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->viewController_ == this)
        view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_)
        view_->viewController_ = this;
}

void ViewController::loadView() {
    setView(std::make_shared<View>());
}

TraitCollection ViewController::traitCollection() const {
    if (traits_)
        return *traits_;
    if (parent_)
        return parent_->traitCollection();
    if (view_)
        if (Window* w = view_->window())
            return w->windowTraitCollection();
    return {};
}

void ViewController::setTraitCollection(const TraitCollection& traits) {
    if (traits_ && *traits_ == traits)
        return;
    // The old value is kept so the callback gets it; it is nullopt the first time.
    std::optional<TraitCollection> previous = traits_;
    traits_ = traits;
    traitsChanged(previous);
}

void ViewController::traitsChanged(const std::optional<TraitCollection>& previous) {
    if (view_)
        view_->setNeedsDisplay();
    traitCollectionDidChange(previous ? &*previous : nullptr);
    for (auto& child : children_)
        if (!child->traits_)
            child->traitsChanged(previous);
}

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this)
        return;
    // Detaching first keeps a controller in at most one children_ list; re-adding it to the same
    // parent moves it to the end.
    child->removeFromParent();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    // keep holds this controller alive, because the erase may drop the last shared_ptr to it
    // before parent_ is reset.
    auto keep = weak_from_this().lock();
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; }),
        siblings.end());
    parent_ = nullptr;
}

} // namespace ui
