// View controllers: lazy view loading, trait changes as the host reports them, transition blocks.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/TransitionCoordinator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

// Counts view loads and records the style each trait change reports as previous, with nullopt when
// there was none.
struct Recorder : ui::ViewController {
    int loads = 0;
    std::vector<std::optional<ui::UserInterfaceStyle>> previous;
    void viewDidLoad() override {
        ++loads;
        // systemBackground is dynamic: it resolves to black under dark traits and to white under
        // empty traits.
        view()->setBackgroundColor(ui::Color::systemBackground());
    }
    void traitCollectionDidChange(const ui::TraitCollection* before) override {
        // The first trait change has no previous collection and passes null.
        previous.push_back(before ? std::optional(before->userInterfaceStyle) : std::nullopt);
    }
};

TEST(ViewController, ViewLoadsOnceOnFirstUse) {
    auto controller = std::make_shared<Recorder>();
    // Creating the controller does not load its view.
    EXPECT_FALSE(controller->isViewLoaded());
    // The first call loads the view and runs viewDidLoad. The second returns the same view without
    // loading again.
    auto view = controller->view();
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(controller->loads, 1);
    // The view points back to its controller without owning it.
    EXPECT_EQ(view->owningViewController(), controller.get());
}

TEST(ViewController, TraitChangesReportThePreviousTraitsAndReachTheViews) {
    auto controller = std::make_shared<Recorder>();
    auto child = std::make_shared<ui::View>();
    controller->view()->addSubview(child);

    controller->setTraitCollection(ui::TraitCollection::withStyle(ui::UserInterfaceStyle::Light));
    // Setting equal traits again reports nothing; that is why only two entries are expected.
    controller->setTraitCollection(
        ui::TraitCollection::withStyle(ui::UserInterfaceStyle::Light)); // no change
    controller->setTraitCollection(ui::TraitCollection::withStyle(ui::UserInterfaceStyle::Dark));
    // Entry one comes from the first setting, with no previous traits. Entry two is Light, from
    // the Light to Dark change.
    EXPECT_EQ(controller->previous, (std::vector<std::optional<ui::UserInterfaceStyle>>{
                                        std::nullopt, ui::UserInterfaceStyle::Light}));
    // The controller's traits pass down its view hierarchy to the child.
    EXPECT_TRUE(child->traitCollection().isDark());
    EXPECT_EQ(controller->view()->backgroundColor().resolvedColor(child->traitCollection()),
              ui::Color::black());
    EXPECT_EQ(controller->view()->backgroundColor().resolvedColor({}), ui::Color::white());
}

TEST(ViewController, WindowTraitsReachARootControllerWithoutItsOwn) {
    auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 390, 844));
    auto controller = std::make_shared<Recorder>();
    window->setRootViewController(controller);
    // The controller has no traits of its own, so the window's traits reach it and trigger exactly
    // one change.
    window->setTraitCollection(ui::TraitCollection::withStyle(ui::UserInterfaceStyle::Dark));
    EXPECT_EQ(controller->previous.size(), 1u);
    EXPECT_TRUE(controller->traitCollection().isDark());
    window->layoutIfNeeded();
    // Layout sizes the root view to the window bounds, 390×844 here.
    EXPECT_EQ(controller->view()->frame(), window->bounds()) << "the root view fills the window";
    // A rotated frame is picked up by the root view at the next layout pass.
    window->setFrame({0, 0, 844, 390});
    window->layoutIfNeeded();
    EXPECT_EQ(controller->view()->frame(), ui::Rect(0, 0, 844, 390));
}

TEST(TransitionCoordinator, RunsAlongsideThenCompletionBlocksOnce) {
    ui::TransitionCoordinator coordinator;
    std::vector<std::string> ran;
    coordinator.animateAlongsideTransition([&] { ran.push_back("alongside"); },
                                           [&] { ran.push_back("completion"); });
    // A null alongside block is allowed; only the completion is queued.
    coordinator.animateAlongsideTransition(nullptr, [&] { ran.push_back("second completion"); });
    coordinator.runAlongsideAnimations();
    coordinator.runCompletions();
    // The second call runs nothing: each completion runs once and is then dropped.
    coordinator.runCompletions();
    EXPECT_EQ(ran, (std::vector<std::string>{"alongside", "completion", "second completion"}));
}

} // namespace
