/*
 * Builds a container view that shows the root view controller's view beneath a NavigationBar and
 * keeps the bar's title in step with the root. viewDidLoad adds the root as a child, loads its
 * view, then adds and constrains the bar. viewWillAppear refreshes the title and forwards the call
 * to the root.
 */
#include "platform/app/NavigationController.h"

#include "platform/ui/LayoutConstraint.h"

namespace ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : root_(std::move(rootViewController)) {}

void NavigationController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto& container = view();
    container->setBackgroundColor(Color::systemBackground());

    addChild(root_);
    auto& content = root_->view(); // loads the root, which sets its title
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(content);

    bar_ = std::make_shared<NavigationBar>();
    bar_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The bar is added after the content, so it is drawn above it.
    container->addSubview(bar_);
    bar_->installConstraints();

    const auto& safe = container->safeAreaLayoutGuide();
    // The bar's bottom sits 44 points below the safe area's top, while its top is the container's
    // top, so its background also fills the status bar area.
    LayoutConstraint::activate({
        bar_->leadingAnchor().equalTo(container->leadingAnchor()),
        bar_->trailingAnchor().equalTo(container->trailingAnchor()),
        bar_->topAnchor().equalTo(container->topAnchor()),
        bar_->bottomAnchor().equalTo(safe.topAnchor(), NavigationBar::barHeight),
        content->leadingAnchor().equalTo(container->leadingAnchor()),
        content->trailingAnchor().equalTo(container->trailingAnchor()),
        content->topAnchor().equalTo(safe.topAnchor(), NavigationBar::barHeight),
        content->bottomAnchor().equalTo(container->bottomAnchor()),
    });
    bar_->setTitle(root_->title());
}

void NavigationController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // bar_ exists only once the view has loaded.
    if (bar_)
        bar_->setTitle(root_->title());
    root_->viewWillAppear(animated);
}

} // namespace ui
