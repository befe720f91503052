#pragma once

#include <memory>

#include "platform/app/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A container that shows its root view controller under a navigation bar, which shows the root's
// title. The root's view fills the space under the bar down to the bottom of the screen; its safe
// area starts under the bar. There is only the root: this platform does not push or pop.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);

    const std::shared_ptr<ViewController>& topViewController() const { return root_; }
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children(); }
    // Created with the view.
    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ViewController> root_;
    std::shared_ptr<NavigationBar> bar_;
};

} // namespace ui
