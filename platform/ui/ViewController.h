#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/TransitionCoordinator.h"
#include "platform/ui/View.h"

namespace ui {

// Owns one view, created on first use: view() calls loadView() (default: a plain View) and then
// viewDidLoad() once. The host (or a parent controller) calls the appearance, transition and trait
// methods. Create controllers with std::make_shared so that methods can hand out weak_ptrs
// (weak_from_this()).
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController() = default;
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the view (before loading: instead of loadView()).
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillTransition(Size /*size*/, TransitionCoordinator& /*coordinator*/) {}
    // previous is nullptr the first time traits are set.
    virtual void traitCollectionDidChange(const TraitCollection* /*previous*/) {}

    // Set by the host: this controller's traits, or (when never set) the parent's, else the window's,
    // else unspecified.
    TraitCollection traitCollection() const;
    // Host side: stores traits and calls traitCollectionDidChange (with the previous traits, or
    // nullptr the first time) when they differ or were never set; children that inherit are told too.
    void setTraitCollection(const TraitCollection& traits);

    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size) { preferredContentSize_ = size; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Containment (navigation controllers and the like).
    void addChild(std::shared_ptr<ViewController> child);
    void removeFromParent();
    ViewController* parent() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }

private:
    friend class Window;
    void traitsChanged(const std::optional<TraitCollection>& previous);

    std::shared_ptr<View> view_;
    std::optional<TraitCollection> traits_;
    Size preferredContentSize_;
    std::string title_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
};

} // namespace ui
