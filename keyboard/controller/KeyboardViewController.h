#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "keyboard/controller/Palette.h"
#include "keyboard/controller/Preferences.h"
#include "keyboard/suggestions/Lexicon.h"
#include "keyboard/suggestions/LexiconEntry.h"
#include "keyboard/suggestions/MatchItem.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/WorkItem.h"
#include "platform/host/InputViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/TransitionCoordinator.h"
#include "platform/ui/View.h"

namespace keyboard {

// The keyboard extension's one controller. The host creates it with std::make_shared, owns it, and talks
// to it only through the lifecycle overrides below. It owns all of the keyboard's state: the lexicon, the
// word being composed, the shift state, the page, the tables, the views and the popup.
//
// Its methods live in one file per concern (KeyboardViewController+<Concern>.cpp in controller/, emoji/
// and suggestions/). Everything runs on the main thread; the lexicon load and the searches run on the
// global queue over their own copies and hand results back to the main queue. Every block, handler,
// gesture target and work item the controller hands out holds it weakly and does nothing once it is gone.
//
// Key views are never patched: whenever something shown on the keys changes, rebuildKeys() throws them
// away and builds the page again. A key's title is its value.
class KeyboardViewController : public host::InputViewController {
public:
    enum class Page { letters, symbols, emoji };

    using Entry = suggestions::LexiconEntry;  // z, e, optional t
    using MatchItem = suggestions::MatchItem; // entry, mainIsZerapi, score (lower is better)
    using Lexicon = suggestions::Lexicon;     // the lexicon in its search-ready, immutable form
    // The decoded lexicon document; it exists only for decoding.
    struct SuggestionsFile {
        std::vector<Entry> entries;
    };

    // Marks the initialiser that corresponds to being restored from an archive. Nothing is read from it:
    // it yields exactly the state of the other initialiser.
    struct Coder {};

    explicit KeyboardViewController(std::optional<std::string> nibName = std::nullopt,
                                    const foundation::Bundle* bundle = nullptr);
    explicit KeyboardViewController(const Coder& coder);
    ~KeyboardViewController() override;

    // ---- Stored properties, in declaration order -------------------------------------------------------

    // 1-2: the lexicon, shared with the searches (a copy shares storage; it is never written in place).
    std::shared_ptr<const Lexicon> entries = Lexicon::empty();
    bool entriesReady = false;
    // 3: the word being composed: exactly what the keyboard inserted for it since the last word break.
    std::string composing;
    // 4-6
    bool shift = false; // one-shot shift
    bool caps = false;  // caps lock; implies shift
    bool chartCaps = false;
    // 7-9
    std::int64_t searchGeneration = 0;
    std::shared_ptr<foundation::WorkItem> suggestionWorkItem; // absent: nullptr
    const double suggestionDebounceSeconds = 0.1;
    // 10-13
    std::string returnKeyTitle = "\u21B5";
    bool suppressSuggestionMeanings = false;
    Page page = Page::letters;
    std::int64_t emojiCategory = 0;
    // 14-22: the key tables
    const std::vector<std::string> row1;
    const std::vector<std::string> row2;
    const std::vector<std::string> row3;
    const std::vector<std::string> specialRow;
    const std::vector<std::string> numberRow;
    const std::vector<std::string> symbolRow;
    const std::vector<std::string> punctuationRow;
    const std::vector<std::string> currencyRow;
    const std::vector<std::string> vowelBases;
    // 23
    const double minimumTouch = 44.0;
    // 24-27: the emoji tables
    const std::vector<std::string> emojiCategoryLabels;
    const std::vector<std::vector<std::string>> emojiCategories;
    const std::vector<std::string> skinToneModifiers;
    const std::set<std::string> skinToneBases;
    // 28-30
    const std::string recentsDefaultsKey = "zerapi.keyboard.emoji.recents";
    const std::int64_t recentsMax = 24;
    // The lazily loaded recent emoji: absent until the first use of recentEmojis().
    std::optional<std::vector<std::string>> recentEmojisStorage;
    // 31
    const std::map<std::string, std::vector<std::string>> variations;
    // 32-41: the shell's views
    const std::shared_ptr<ui::StackView> rootStack;
    std::shared_ptr<ui::View> suggestionsContainer; // absent until buildUI()
    const std::shared_ptr<ui::Label> suggestionsLabel;
    const std::shared_ptr<ui::Label> meaningLabel;
    const std::shared_ptr<ui::ScrollView> candidatesScroll;
    const std::shared_ptr<ui::StackView> candidatesStack;
    const std::shared_ptr<ui::ScrollView> keysScroll;
    const std::shared_ptr<ui::StackView> keysStack;
    const std::shared_ptr<ui::ScrollView> bottomScroll;
    const std::shared_ptr<ui::StackView> bottomStack;
    // 42
    std::shared_ptr<ui::LayoutConstraint> heightConstraint; // absent until viewDidLoad()
    // 43-46: the one variation popup (vowels and skin tones)
    std::shared_ptr<ui::View> variationPopup;
    std::vector<std::shared_ptr<ui::Button>> variationButtons;
    std::int64_t variationSelectedIndex = -1;
    std::vector<std::string> variationValues;

    // The user's preferences, read from the shared suite each time the keyboard is about to appear and
    // whenever they change while it is shown.
    Preferences preferences;
    // Keeps the keyboard told of changes to the suite while it lives.
    std::shared_ptr<void> preferencesObservation;
    // A candidate tap ended with the space it adds, and nothing has been typed since (smart spacing).
    bool spaceAfterCandidate = false;
    // The held ⌫ key's repeat: the timer's next step, when the finger went down (main-queue clock) and
    // the steps taken since.
    std::shared_ptr<foundation::WorkItem> backspaceRepeatWorkItem; // absent: nullptr
    double backspacePressedAt = 0;
    std::int64_t backspaceRepeatCount = 0; // > 0: the key has deleted by itself; its lift deletes no more
    // The hits the candidate bar shows, so that a change of style can draw the same ones again.
    std::vector<MatchItem> shownMatches;

    // ---- Preferences --------------------------------------------------------------------------------

    // Reads the shared suite into `preferences` (host-registered defaults under the stored values);
    // answers whether anything changed.
    bool readPreferences();
    // Starts following the suite's changes (from viewDidLoad).
    void observePreferences();
    // The suite changed while the keyboard is loaded: what is shown follows at once.
    void preferencesDidChange();

    // How long a key is held before its popup opens (vowel forms, skin tones).
    static constexpr double longPressDuration = 0.35;

    // The shell's constraints that depend on the geometry the user chose (preferences.keys) and on
    // whether the keyboard is short; applyGeometry() keeps them in step. Empty until buildUI().
    struct ShellGeometry {
        std::shared_ptr<ui::LayoutConstraint> barTop, barBottom, stripHeight;
        std::shared_ptr<ui::LayoutConstraint> standardBottomHeight, fittedBottomHeight;
        std::shared_ptr<ui::LayoutConstraint> keysWidth, bottomWidth;
        std::optional<Preferences::Keys> keys; // what the shell is laid out for
        bool compact = false;
        // In "Fit the screen" every key row is a fifth of rootStack's height plus this (negative).
        double rowHeightOffset = 0;
    };
    ShellGeometry geometry;
    // The bubble over a pressed letter key in "Fit the screen"; absent while no letter key is pressed.
    std::shared_ptr<ui::View> keyPreview;

    // ---- Overrides called by the host ------------------------------------------------------------------

    bool needsInputModeSwitchKey() const override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillTransition(ui::Size size, ui::TransitionCoordinator& coordinator) override;
    void traitCollectionDidChange(const ui::TraitCollection* previous) override;
    void textWillChange(const host::TextInput* textInput) override;
    void textDidChange(const host::TextInput* textInput) override;

    // ---- Key actions ----------------------------------------------------------------------------------

    void keyTapped(ui::Button& sender);
    void exactKeyTapped(ui::Button& sender);
    // Inserts text that is not part of the composed word (symbols, popup and chart forms, emoji).
    void insertExact(const std::string& text);
    // A form chosen from the vowel popup or the chart: a letter continues the composed word, anything
    // else is inserted as insertExact does.
    void insertVariation(const std::string& form);
    void continueWord(const std::string& letter);
    void shiftTapped();
    void backspaceTapped();
    // Wires a ⌫ key: the tap, and with the repeat preference on, the hold that keeps deleting.
    void wireBackspaceKey(ui::Button& key);
    void backspacePressed(ui::Button& sender);
    void backspaceReleased();
    // One step of the held ⌫ key: one character, or a whole word once it has been held long enough.
    void backspaceRepeatStep(const std::weak_ptr<ui::Button>& key);
    // Schedules the next step on the press's own beat, so that late steps do not push the later ones back.
    void scheduleBackspaceRepeat(const std::weak_ptr<ui::Button>& key);
    void spaceTapped();
    void returnTapped();
    void symbolsTapped();
    void emojiTapped();
    void abcTapped();

    // ---- Input context --------------------------------------------------------------------------------

    bool isNumericInputType() const;
    std::string resolvedReturnKeyTitle() const;
    bool contextSuggestsSensitiveInput() const;
    // Whether a character of the context is one a host shows in place of a hidden one.
    static bool isMaskCharacter(std::string_view character);
    // Whether the host reports the field as secure (a password). Nothing typed there is remembered: no
    // composed word, no search, no candidates, no recent emoji.
    bool isSecureField() const;
    // Re-reads the return-key title and the sensitive-input flag; rebuilds the keys only if one changed.
    void refreshInputTraits();
    bool shouldAutoCapitalize() const;

    // ---- Shell, theme and height ----------------------------------------------------------------------

    void buildUI();
    void applyTheme();
    void updateKeyboardHeight();
    // Lays the shell out for preferences.keys and the current height; true when anything changed (the
    // keys then need a rebuild, since fitted rows carry the row height).
    bool applyGeometry();
    // In "Fit the screen": makes view as high as a key row (no-op in "Standard").
    void fitRowHeight(ui::View& view);

    // ---- Key rows, pages and the key factory ----------------------------------------------------------

    void rebuildKeys();
    void installBottomRow(std::shared_ptr<ui::StackView> row);
    void buildLettersPage();
    void buildSymbolsPage();
    std::shared_ptr<ui::StackView> makeRow(const std::vector<std::string>& keys, bool letters, bool exact);
    std::shared_ptr<ui::StackView> makeSpecialRow();
    std::shared_ptr<ui::StackView> makeRow3();
    std::shared_ptr<ui::StackView> makeLettersBottomRow();
    std::shared_ptr<ui::StackView> makeSymbolsBottomRow();
    // Every key of the keyboard comes from here. No action is attached.
    std::shared_ptr<ui::Button> makeKeyButton(const std::string& title, bool action, bool accent);
    // In "Fit the screen": key is share of row's width (no-op in "Standard").
    void fitWidth(ui::Button& key, ui::View& row, double share);

    // ---- Key press feedback ("Fit the screen") --------------------------------------------------------

    // Shows the key pressed while a finger is on it, with a preview of its character when it is a letter.
    void showPresses(ui::Button& key, bool preview);
    void showKeyPreview(ui::Button& key);
    void hideKeyPreview();

    // ---- Variation popup ------------------------------------------------------------------------------

    void attachVariation(const std::shared_ptr<ui::Button>& button, const std::string& base);
    void handleLongPress(ui::LongPressGestureRecognizer& recognizer);
    // Opens the popup over anchor with values in a grid of at most `columns` columns, replacing any open one.
    void showVariationPopup(const std::shared_ptr<ui::Button>& anchor, const std::vector<std::string>& values,
                            std::int64_t columns);
    // point is in the coordinates of the controller's root view. A change of cell fires a selection
    // haptic unless haptic is false (the popup opening, which has fired its own).
    void updateVariationSelection(ui::Point point, bool haptic = true);
    void dismissVariationPopup();
    // The gesture flow both popups share: open over key on Began, follow the finger on Changed, on Ended
    // hand the selected value (else the first shown, else values' first) to insert, close on Cancelled
    // and Failed.
    void followPopupGesture(ui::LongPressGestureRecognizer& recognizer, ui::Button& key,
                            const std::vector<std::string>& values, std::int64_t columns,
                            void (KeyboardViewController::*insert)(const std::string&));

    // ---- Vowel chart ----------------------------------------------------------------------------------

    void chartCaseTapped();
    std::shared_ptr<ui::StackView> makeChartHeaderRow();
    std::shared_ptr<ui::ScrollView> makeVariationChart();

    // ---- Emoji page -----------------------------------------------------------------------------------

    void buildEmojiPage();
    void emojiCategoryTapped(ui::Button& sender);
    std::shared_ptr<ui::ScrollView> makeEmojiGrid();
    std::shared_ptr<ui::StackView> makeEmojiBottomRow();

    // ---- Emoji skin tones and recents -----------------------------------------------------------------

    void attachEmojiVariation(const std::shared_ptr<ui::Button>& button, const std::string& emoji);
    void handleEmojiLongPress(ui::LongPressGestureRecognizer& recognizer);
    void insertEmoji(const std::string& emoji);
    void addRecent(const std::string& emoji);
    // Loaded from the user defaults on first use, then kept in memory.
    const std::vector<std::string>& recentEmojis();

    // ---- Suggestions ----------------------------------------------------------------------------------

    void loadSuggestionsAsync();
    // Pure: reads no controller state, so it runs on a background queue. q is trimmed and lowercased;
    // plainLettersFindTones is the preference as it was when the search was scheduled.
    static std::vector<MatchItem> search(const Lexicon& entries, std::string_view q, std::int64_t max,
                                         bool plainLettersFindTones = false);
    void updateSuggestions();
    void renderCandidates(const std::vector<MatchItem>& matches, std::string_view query);
    // A candidate chosen: word (the hit's main word on a tap, its other side on a long press) replaces
    // the composed word.
    void chooseCandidate(const MatchItem& hit, const std::string& word);
    // The meaning line for an entry ("z  →  e"), each side cut for display.
    static std::string meaningLine(const Entry& entry);

    // ---- Helpers shared by the concerns ---------------------------------------------------------------

    // This controller, weakly, for blocks and handlers handed to the platform.
    std::weak_ptr<KeyboardViewController> weakSelf();
    std::shared_ptr<KeyboardViewController> sharedSelf();
    // Whether the controller's traits report the dark style (anything else counts as light).
    bool isDark() const;
    // light or dark, by the current style.
    ui::Color themed(const ui::Color& light, const ui::Color& dark) const;
    // The pair's colour for the current style.
    ui::Color themed(const palette::Pair& pair) const;

    // The suggestion bar's view tag, and the inset of the root stack in the controller's view.
    static constexpr std::int64_t suggestionBarTag = 900;
    static constexpr double rootInset = 4;
};

} // namespace keyboard
