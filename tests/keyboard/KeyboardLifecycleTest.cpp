/*
 * Tests the keyboard controller from construction through loading, presentation, style changes and
 * rotation. The plain and decoder initialisers must give identical state, both before the view
 * loads and once the keyboard is shown. Showing the keyboard again must keep the page the user is
 * on, even for a different field type. A trait change rebuilds the keys only when the style
 * actually changes, and the suggestion bar is redrawn from the word being composed. Rotation
 * recomputes the height in two places, from an alongside block and a completion block, and those
 * blocks must not keep the controller alive.
 */
#include "tests/keyboard/KeyboardFixture.h"

#include "platform/ui/TransitionCoordinator.h"
#include "tests/reliability/ShippedBundle.h"

namespace keyboard::testing {
namespace {

using Page = KeyboardViewController::Page;

// Every property that is not a view, compared between two fresh controllers.
void expectSameState(KeyboardViewController& a, KeyboardViewController& b) {
    // Only the size of entries is compared, since it is reached through a pointer and each
    // controller has its own.
    EXPECT_EQ(a.entries->size(), b.entries->size());
    EXPECT_EQ(a.entriesReady, b.entriesReady);
    EXPECT_EQ(a.composing, b.composing);
    EXPECT_EQ(a.shift, b.shift);
    EXPECT_EQ(a.caps, b.caps);
    EXPECT_EQ(a.chartCaps, b.chartCaps);
    EXPECT_EQ(a.searchGeneration, b.searchGeneration);
    EXPECT_EQ(a.suggestionWorkItem, b.suggestionWorkItem);
    EXPECT_EQ(a.suggestionDebounceSeconds, b.suggestionDebounceSeconds);
    EXPECT_EQ(a.returnKeyTitle, b.returnKeyTitle);
    EXPECT_EQ(a.suppressSuggestionMeanings, b.suppressSuggestionMeanings);
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.emojiCategory, b.emojiCategory);
    EXPECT_EQ(a.row1, b.row1);
    EXPECT_EQ(a.row2, b.row2);
    EXPECT_EQ(a.row3, b.row3);
    EXPECT_EQ(a.specialRow, b.specialRow);
    EXPECT_EQ(a.numberRow, b.numberRow);
    EXPECT_EQ(a.symbolRow, b.symbolRow);
    EXPECT_EQ(a.punctuationRow, b.punctuationRow);
    EXPECT_EQ(a.currencyRow, b.currencyRow);
    EXPECT_EQ(a.vowelBases, b.vowelBases);
    EXPECT_EQ(a.minimumTouch, b.minimumTouch);
    EXPECT_EQ(a.emojiCategoryLabels, b.emojiCategoryLabels);
    EXPECT_EQ(a.emojiCategories, b.emojiCategories);
    EXPECT_EQ(a.skinToneModifiers, b.skinToneModifiers);
    EXPECT_EQ(a.skinToneBases, b.skinToneBases);
    EXPECT_EQ(a.recentsDefaultsKey, b.recentsDefaultsKey);
    EXPECT_EQ(a.recentsMax, b.recentsMax);
    EXPECT_EQ(a.recentEmojisStorage, b.recentEmojisStorage);
    EXPECT_EQ(a.variations, b.variations);
    EXPECT_EQ(a.suggestionsContainer, b.suggestionsContainer);
    EXPECT_EQ(a.heightConstraint, b.heightConstraint);
    EXPECT_EQ(a.variationPopup, b.variationPopup);
    // Buttons are distinct objects in each controller, so only their count can match.
    EXPECT_EQ(a.variationButtons.size(), b.variationButtons.size());
    EXPECT_EQ(a.variationSelectedIndex, b.variationSelectedIndex);
    EXPECT_EQ(a.variationValues, b.variationValues);
}

TEST(KeyboardLifecycle, BothInitialisersGiveTheSameInitialState) {
    auto plain = std::make_shared<KeyboardViewController>();
    // A default-constructed Coder carries nothing, so decoding must fall back to exactly the plain
    // initialiser's defaults.
    auto decoded = std::make_shared<KeyboardViewController>(KeyboardViewController::Coder{});
    expectSameState(*plain, *decoded);

    auto& c = *plain;
    EXPECT_FALSE(c.entriesReady);
    EXPECT_TRUE(c.entries->isEmpty());
    EXPECT_EQ(c.returnKeyTitle, "\u21B5");
    EXPECT_EQ(c.page, Page::letters);
    EXPECT_EQ(c.variationSelectedIndex, -1);
    // This 0.1 s debounce is why later tests advance the clock 0.2 s before reading candidates.
    EXPECT_EQ(c.suggestionDebounceSeconds, 0.1);
    EXPECT_EQ(c.recentsDefaultsKey, "zerapi.keyboard.emoji.recents");
    EXPECT_EQ(c.recentsMax, 24);
    EXPECT_FALSE(c.recentEmojisStorage.has_value());
    EXPECT_EQ(c.variations.size(), 14u);
    ASSERT_EQ(c.emojiCategories.size(), 9u);
    EXPECT_TRUE(c.emojiCategories[0].empty());
    EXPECT_EQ(c.skinToneBases.size(), 74u);
    EXPECT_TRUE(c.needsInputModeSwitchKey());
    // The shell's views exist but are still empty and unplaced.
    EXPECT_TRUE(c.rootStack->arrangedSubviews().empty());
    EXPECT_EQ(c.rootStack->superview(), nullptr);
    // Both are still null here; the next test shows that loading the view creates the height
    // constraint.
    EXPECT_FALSE(c.suggestionsContainer);
    EXPECT_FALSE(c.heightConstraint);
}

TEST(KeyboardLifecycle, BothInitialisersGiveTheSameKeyboardOnceShown) {
    KeyboardFixture::Options options;
    KeyboardFixture plain(options);
    // Counting buttons titled with either letter fingerprints the built layout without depending
    // on which of the two the layout contains.
    auto plainTitles = plain.buttons("q").size() + plain.buttons("\u025B").size();
    auto plainReturn = plain.controller->returnKeyTitle;
    options.useCoderInitialiser = true;
    KeyboardFixture decoded(options);
    EXPECT_EQ(decoded.buttons("q").size() + decoded.buttons("\u025B").size(), plainTitles);
    EXPECT_EQ(decoded.controller->returnKeyTitle, plainReturn);
    decoded.tap("k");
    // A tap at the start of an empty field gives a capital, so auto-capitalisation works in the
    // decoded instance too.
    EXPECT_EQ(decoded.text(), "K");
}

TEST(KeyboardLifecycle, LoadingCreatesTheHeightConstraintAndTheLexiconLoadFinishes) {
    KeyboardFixture kb;
    const auto& height = kb.controller->heightConstraint;
    ASSERT_TRUE(height);
    EXPECT_TRUE(height->isActive());
    EXPECT_EQ(height->priority(), ui::Priority::DefaultHigh);
    // 336 is the height for an 844-point portrait screen, and a frame ending at y 844 puts the
    // keyboard at the bottom.
    EXPECT_EQ(height->constant(), 336);
    EXPECT_TRUE(kb.controller->entriesReady);
    EXPECT_EQ(kb.controller->suggestionsLabel->text(), "Suggestions");
    EXPECT_DOUBLE_EQ(kb.controller->view()->frame().height(), 336);
    EXPECT_DOUBLE_EQ(kb.controller->view()->frame().maxY(), 844);
}

TEST(KeyboardLifecycle, NumericFieldOpensOnSymbolsAndThePageStaysInALaterTextField) {
    KeyboardFixture::Options options;
    options.keyboardType = host::KeyboardType::NumberPad;
    KeyboardFixture kb(options);
    // A number pad field opens on the symbols page with the suggestion bar hidden.
    EXPECT_EQ(kb.controller->page, Page::symbols);
    EXPECT_TRUE(kb.hasKey("1"));
    EXPECT_TRUE(kb.controller->suggestionsContainer->isHidden());

    // The same instance shown again, now for a text field.
    kb.document->setKeyboardType(host::KeyboardType::Default);
    // Presenting again for a default text field does not reset the page. Only the ABC key returns
    // to letters, and that choice survives a later present.
    kb.present();
    EXPECT_EQ(kb.controller->page, Page::symbols);
    EXPECT_TRUE(kb.hasKey("1"));

    kb.tap("ABC");
    EXPECT_EQ(kb.controller->page, Page::letters);
    kb.present();
    EXPECT_EQ(kb.controller->page, Page::letters);
    EXPECT_FALSE(kb.controller->suggestionsContainer->isHidden());
}

TEST(KeyboardLifecycle, AStyleChangeRebuildsTheKeysAndRedrawsTheBarWithTheComposedWord) {
    KeyboardFixture::Options options;
    options.text = "x ";
    // Text ending in a space keeps the letter keys lower case.
    KeyboardFixture kb(options);
    kb.type({"k", "e"});
    auto before = kb.key("q");

    // Same style (a trait change that keeps light): only re-themed, the keys stay.
    auto same = kb.controller->traitCollection();
    // Passing the current collection as the previous one means the style is unchanged, so the key
    // must be the same button object.
    kb.controller->traitCollectionDidChange(&same);
    EXPECT_EQ(kb.key("q"), before);

    kb.setStyle(ui::UserInterfaceStyle::Dark);
    // The dark style forces a rebuild, so a new button object stands under "q".
    EXPECT_NE(kb.key("q"), before);
    const auto& bar = kb.controller->candidatesStack->arrangedSubviews();
    ASSERT_EQ(bar.size(), 1u);
    auto* hint = dynamic_cast<ui::Label*>(bar.front().get());
    ASSERT_TRUE(hint);
    // The redrawn bar shows the no-matches hint rather than the empty hint, which proves it was
    // drawn from "ke" and not from an empty query.
    EXPECT_EQ(hint->text(), "No matches \u2014 keep typing"); // the query is the composed word
    EXPECT_EQ(kb.controller->composing, "ke");
}

// The candidates shown before a switch of style are shown after it, in the new colours, so the bar and the
// meaning line (which shows the best of them) still tell the same story.
TEST(KeyboardLifecycle, AStyleChangeWithCandidatesShownKeepsTheBarAndTheMeaningLineTogether) {
    // The shipped word list gives "ka" real candidates.
    reliability::ShippedBundle bundle;
    KeyboardFixture::Options options;
    options.text = "x ";
    KeyboardFixture kb(options);
    kb.type({"k", "a"});
    // Advancing past the 0.1 s debounce lets the suggestion search run.
    kb.advance(0.2);
    // Collects the accessibility labels of button views only, so hint labels are skipped.
    auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& view : kb.controller->candidatesStack->arrangedSubviews())
            if (auto* button = dynamic_cast<ui::Button*>(view.get()))
                out.push_back(button->accessibilityLabel());
        return out;
    };
    const auto shown = titles();
    const std::string meaning = kb.controller->meaningLabel->text();
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(meaning.empty());

    for (auto style : {ui::UserInterfaceStyle::Dark, ui::UserInterfaceStyle::Light}) {
        kb.setStyle(style);
        EXPECT_EQ(titles(), shown);
        EXPECT_EQ(kb.controller->meaningLabel->text(), meaning);
        // Advancing again confirms that no delayed search replaces the redrawn bar afterwards.
        kb.advance(0.2);
        EXPECT_EQ(titles(), shown);
    }
    auto first =
        std::dynamic_pointer_cast<ui::Button>(kb.controller->candidatesStack->arrangedSubviews().front());
    ASSERT_TRUE(first);
    // After the style returns to light, the first candidate is painted white.
    EXPECT_EQ(first->backgroundColor(), ui::Color(1, 1, 1)) << "drawn in the light colours again";
}

TEST(KeyboardLifecycle, TheFirstTraitChangeWithoutPreviousTraitsRebuilds) {
    KeyboardFixture kb;
    auto before = kb.key("q");
    // A null previous collection is treated as a change, so the keys are rebuilt. settle lets any
    // deferred work finish before the comparison.
    kb.controller->traitCollectionDidChange(nullptr);
    kb.settle();
    EXPECT_NE(kb.key("q"), before);
}

TEST(KeyboardLifecycle, RotationRecomputesTheHeightAlongsideAndAtCompletion) {
    KeyboardFixture kb;
    ui::TransitionCoordinator coordinator;
    kb.controller->viewWillTransition({844, 390}, coordinator);
    // viewWillTransition registers exactly one alongside block and one completion block.
    ASSERT_EQ(coordinator.pendingAlongside(), 1u);
    ASSERT_EQ(coordinator.pendingCompletions(), 1u);

    ui::Screen::main().setBounds({0, 0, 844, 390});
    // Screen and window are resized before the blocks run, so both compute from landscape bounds:
    // 390 points tall gives 260.
    kb.window->setFrame({0, 0, 844, 390});
    coordinator.runAlongsideAnimations();
    EXPECT_EQ(kb.controller->heightConstraint->constant(), 260);
    kb.controller->heightConstraint->setConstant(1); // so the completion's own update shows
    coordinator.runCompletions();
    EXPECT_EQ(kb.controller->heightConstraint->constant(), 260);
}

TEST(KeyboardLifecycle, TransitionBlocksDoNothingOnceTheControllerIsGone) {
    ui::TransitionCoordinator coordinator;
    std::weak_ptr<KeyboardViewController> weak;
    {
        auto controller = std::make_shared<KeyboardViewController>();
        weak = controller;
        // Loading the view and draining the queued work puts the controller in its shown state
        // before the transition is requested.
        controller->view();
        foundation::drainDueWork();
        controller->viewWillTransition({844, 390}, coordinator);
    }
    foundation::drainDueWork();
    // The controller dies when the scope ends, which proves the blocks hold it only weakly.
    EXPECT_TRUE(weak.expired()) << "the pending blocks must not keep the keyboard alive";
    // Running the blocks after that must do nothing and must not touch the freed controller.
    coordinator.runAlongsideAnimations();
    coordinator.runCompletions();
}

} // namespace
} // namespace keyboard::testing
