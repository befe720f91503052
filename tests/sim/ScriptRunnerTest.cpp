/*
 * Runs keyboard scripts through the simulator fixture and checks what they print, how they end and
 * what they leave in the fixture's folder. run returns an exit status, standard output and
 * standard error. The status is 0 when every line passes, 1 when an expect fails and 2 when a line
 * cannot be run; errors begin with "test.zks:" and the line number. Tests reset simulator_ between
 * runs to start from a fresh keyboard. Stored recents and preferences survive that reset.
 */
#include "platform/script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"
#include "platform/render/Renderer.h"
#include "tests/sim/SimFixture.h"

namespace {

using ScriptMode = SimFixture;

// Reads a pixel (at a point, screenshots are at scale 2) of a PNG file.
struct Rgb {
    int r, g, b;
};
// Decodes the PNG and reads red, green and blue at a point, using scale 2, from bits 16 to 23, 8
// to 15 and 0 to 7. Alpha is ignored, and the surface is freed before returning.
Rgb pngPixel(const std::filesystem::path& file, double x, double y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    auto* row = cairo_image_surface_get_data(s) + static_cast<int>(y * 2) * cairo_image_surface_get_stride(s);
    std::uint32_t v = reinterpret_cast<std::uint32_t*>(row)[static_cast<int>(x * 2)];
    cairo_surface_destroy(s);
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
            static_cast<int>(v & 0xff)};
}

} // namespace

TEST_F(ScriptMode, TypesThroughKeysAndPrintsWhatTheUserSees) {
    auto r = run(R"(# a comment line
appear
expect page "letters"
expect keys [["q","w","e","r","t","y","u","i"],["a","s","d","f","g","h","j","k"],["shift","z","x","c","v","b","n","m"],["ɛ","ɔ"],["?123","😀",",","space",".","↵"]]
expect heading "Suggestions"
expect height 336
tap k
tap e
tap l
print document
print composing
expect shift "off"
print hint
wait 0.2
print candidates
print meaning
candidate 1
print document
expect before "kelomi "
tap "⌫" #0
expect document "kelomi"
tap p
tap "space"
tap "⌫"
tap "⌫"
expect document "kelomi"
print haptics
print return
)");
    EXPECT_EQ(r.status, 0) << r.err;
    // Only print lines write output; expect lines pass silently, so eight prints give eight lines.
    // Typing k, e, l at the document start gives "Kel" because the first letter is capitalised.
    // Candidate 1, the second, replaces it with "kelomi " followed by a space. Later, backspace
    // removes that space, and p, space and two backspaces leave "kelomi" again.
    EXPECT_EQ(r.out, "document: \"Kel\"\n"
                     "composing: \"Kel\"\n"
                     "hint: \"Type to see suggestions with meanings\"\n"
                     "candidates: [\"kelo\",\"kelomi\"]\n"
                     "meaning: \"kelo  →  lamp\"\n"
                     "document: \"kelomi \"\n"
                     "haptics: 0\n"
                     "return: \"↵\"\n")
        << r.err;
}

TEST_F(ScriptMode, AHeldCandidateInsertsTheOtherSide) {
    auto r = run("appear\ntap b\ntap r\ntap e\ntap a\ntap d\nwait 0.2\nprint candidates\ncandidate 0 hold\n"
                 "print document\nprint meaning\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Holding candidate 0 inserts the other side of the pair: the bar shows "bread", and the
    // document gets "kpana" followed by a space.
    EXPECT_EQ(r.out, "candidates: [\"bread\"]\ndocument: \"kpana \"\nmeaning: \"kpana  →  bread\"\n")
        << r.err;
}

TEST_F(ScriptMode, FieldChangesReachTheShownKeyboard) {
    auto r = run(R"(field keyboard=numberPad return=go text="Hello" cursor=2
appear
print page
print return
print before
field keyboard=default return=send
print return
cursor 5
field text="Ab. " secure=yes
appear
tap "ABC"
tap k
print document
print composing
field secure=no keyboard=none return=none
print return
print document
disappear
expect keys []
)");
    EXPECT_EQ(r.status, 0) << r.err;
    // A numeric field opens on the symbols page; later host-side trait changes reach the shown keyboard;
    // a secure field's text is never printed, and nothing typed there is kept as a composed word.
    EXPECT_EQ(r.out, "page: \"symbols\"\nreturn: \"Go\"\nbefore: \"He\"\nreturn: \"Send\"\n"
                     "document: \"•••••\"\ncomposing: \"\"\nreturn: \"↵\"\ndocument: \"Ab. k\"\n")
        << r.err;
}

TEST_F(ScriptMode, LongPressesOpenThePopupAndReleaseInsertsTheChosenForm) {
    auto r = run(R"(appear
hold a 0.2
expect popup null
release
expect document "A"
hold a
print popup
move 48 -50
print popup
print haptics
release
print document
expect popup null
hold e 1
cancel
expect document "Aã́"
)");
    EXPECT_EQ(r.status, 0) << r.err;
    // A 0.2-second hold is too short for the popup, so release types a plain capital A. A default
    // hold opens the popup with index 4 selected, and moving 48 right and 50 up selects index 5,
    // ã́, which release inserts. The final hold of e ends with cancel and adds nothing.
    EXPECT_EQ(r.out, "popup: {\"selected\":4,\"values\":[\"a\",\"à\",\"á\",\"ã\",\"ã̀\",\"ã́\",\"ā\",\"ã̄\"]}\n"
                     "popup: {\"selected\":5,\"values\":[\"a\",\"à\",\"á\",\"ã\",\"ã̀\",\"ã́\",\"ā\",\"ã̄\"]}\n"
                     "haptics: 2\n"
                     "document: \"Aã́\"\n")
        << r.err;
}

TEST_F(ScriptMode, SymbolsChartAndEmojiPages) {
    auto r = run(R"(appear
tap "?123"
expect page "symbols"
cell "ɔ̃́"
tap "Aa"
cell "Ɛ̄"
tap "😀"
expect page "emoji"
tab 0
print keys
tab 2
cell "👋"
hold "👍"
move 60 -50
release
print recents
print document
)");
    EXPECT_EQ(r.status, 0) << r.err;
    // The recents come most recent first: the skin-toned thumb picked by hold and move, then the
    // waving hand. The document keeps the chart cells and emoji in the order they were chosen.
    EXPECT_EQ(r.out, "keys: [[\"🕘\",\"😀\",\"👤\",\"🐻\",\"🍎\",\"🚗\",\"⚽\",\"💡\"],"
                     "[\"ABC\",\"?123\",\"space\",\"⌫\",\"↵\"]]\n"
                     "recents: [\"👍🏿\",\"👋\"]\n"
                     "document: \"ɔ̃́Ɛ̄👋👍🏿\"\n")
        << r.err;
}

TEST_F(ScriptMode, FramesAndTouchesShowWhatIsOnTheScreenWithoutScrolling) {
    // The phone in "Standard": the letter rows are wider than the screen, so o, p, l and backspace are
    // off it at rest and k and m are cut by its edge.
    auto r = run("appear\nprint frames\ntouch 74 636\npress 200 816\nprint document\nlift\nprint document\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The script prints three lines in order: the frames, the document while the finger rests on
    // space, and the document after lift.
    std::istringstream lines(r.out);
    std::string printed, held, typed;
    std::getline(lines, printed);
    std::getline(lines, held);
    std::getline(lines, typed);
    EXPECT_EQ(held, "document: \"W\"") << "a touch at the centre of w, then a finger held on space";
    EXPECT_EQ(typed, "document: \"W \"") << "space types as the finger lifts";
    // rfind from position 0 checks that the line begins with "frames: ", and substr(8) drops that
    // eight-character prefix before the JSON is parsed.
    ASSERT_EQ(printed.rfind("frames: ", 0), 0u);
    std::map<std::string, nlohmann::json> byTitle;
    // Frames are indexed by title, so a title appearing twice keeps only its last frame.
    for (const auto& f : nlohmann::json::parse(printed.substr(8)))
        byTitle[f["title"].get<std::string>()] = f;
    for (const char* offScreen : {"o", "p", "l", "\u232B"})
        EXPECT_FALSE(byTitle.contains(offScreen)) << offScreen;
    EXPECT_EQ(byTitle["w"],
              nlohmann::json::parse(R"({"title":"w","x":52,"y":614,"width":44,"height":44,"whole":true})"));
    EXPECT_EQ(byTitle["k"]["whole"], false) << byTitle["k"];
    EXPECT_EQ(byTitle["m"]["whole"], false) << byTitle["m"];
    EXPECT_EQ(byTitle["space"]["whole"], true);

    // Candidates are frames too, by their main word.
    simulator_.reset();
    // After the reset this script starts from a fresh keyboard, so "k" and "e" compose a new word
    // whose candidates appear in the frames.
    r = run("appear\ntap k\ntap e\nwait 0.2\nprint frames\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"("title":"kelo",)"), std::string::npos) << r.out;
}

TEST_F(ScriptMode, StyleRotationAndDevicesResizeAndRecolourTheKeyboard) {
    auto shot = folder_ / "dark.png";
    // Heights chain through the states: portrait phone 336, rotated 260, tablet 360, small phone
    // 312, and the phone again at 336 in dark style before the screenshot.
    auto r = run(
        "appear\nexpect height 336\nrotate\nexpect height 260\nrotate\ndevice tablet\nexpect height 360\n"
        "device phone-small\nexpect height 312\ndevice phone\nstyle dark\nexpect height 336\nscreenshot " +
        shot.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The key "a" on the phone in portrait: left column of the second key row.
    auto p = pngPixel(shot, 12, 844 - 336 + 4 + 60 + 6 + 48 + 20);
    // The key's dark-style colour must match the screenshot within 3 per channel.
    EXPECT_NEAR(p.r, 36, 3);
    EXPECT_NEAR(p.g, 29, 3);
    EXPECT_NEAR(p.b, 20, 3);
}

TEST_F(ScriptMode, RecentsPersistAcrossSimulatorRuns) {
    // The first run stores one recent. After the reset, the second script expects it before the
    // keyboard appears, then sees it as its own row on tab 0.
    ASSERT_EQ(run("appear\ntap \"😀\"\ntab 1\ncell \"😂\"\n").status, 0);
    simulator_.reset();
    auto r = run("expect recents [\"😂\"]\nappear\ntap \"😀\"\ntab 0\nexpect keys "
                 "[[\"🕘\",\"😀\",\"👤\",\"🐻\",\"🍎\",\"🚗\",\"⚽\",\"💡\"],[\"😂\"],"
                 "[\"ABC\",\"?123\",\"space\",\"⌫\",\"↵\"]]\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ScriptMode, BadLinesStopWithStatusTwoAndNameTheLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"frobnicate", "unknown command"},
        {"tap", "usage: tap TITLE"},
        {"tap nosuchkey", "no visible key titled \"nosuchkey\""},
        {"tap a #7", "no visible key titled \"a\" with index 7"},
        {"tap \"unterminated", "unterminated string"},
        {"field colour=red", "unknown option \"colour\""},
        {"field keyboard=qwerty", "unknown keyboard type"},
        {"field secure=maybe", "secure takes yes or no"},
        {"field text=\"ab\" cursor=3", "past the end"},
        {"cursor 99", "past the end"},
        {"style sepia", "usage: style light|dark"},
        {"device watch", "usage: device"},
        {"hold a soon", "not a duration"},
        {"move 1", "usage: move DX DY"},
        {"move 1 2", "no finger is down"},
        {"release", "no finger is down"},
        {"touch 1", "usage: touch X Y"},
        {"press 10 900", "off the screen"},
        {"lift", "no finger is down"},
        {"candidate 5", "no candidate 5"},
        {"candidate 0 soon", "usage: candidate N [hold]"},
        {"tab 3", "no emoji tab 3"},
        {"wait -1", "usage: wait SECONDS"},
        {"print mood", "unknown WHAT \"mood\""},
        {"expect document", "usage: expect WHAT VALUE"},
        {"expect document [unclosed", "not JSON"},
        {"screenshot /nonexistent-folder/x.png", "cannot write"},
        {"appear now", "usage: appear"},
        {"pref keys huge", "keys takes standard, fit, not \"huge\""},
        {"pref colour red", "unknown preference \"colour\" (one of keys, autoCapitalization"},
        {"pref keys", "usage: pref KEY VALUE"},
        {"settings", "usage: settings open|close"},
    };
    for (const auto& c : cases) {
        simulator_.reset();
        auto r = run(std::string("appear\nprint page\n") + c.line + "\nprint document\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.out, "page: \"letters\"\n") << c.line << ": the script went on after the bad line";
        EXPECT_NE(r.err.find("test.zks:3: "), std::string::npos) << c.line << " -> " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.line << " -> " << r.err;
    }
}

// The settings page over the Notes screen writes the suite; the keyboard reads it as it comes back, and
// follows a change made while it is shown.
TEST_F(ScriptMode, PreferencesReachTheKeyboardFromTheSettingsPage) {
    auto shot = folder_ / "settings.png";
    // autoCapitalization is turned off before appear, so tapping k gives lowercase "k". While the
    // settings page is open no keys show, and the letters page returns on close.
    auto r = run("pref autoCapitalization off\n"
                 "appear\n"
                 "print prefs\n"
                 "tap k\n"
                 "expect document \"k\"\n"
                 "settings open\n"
                 "screenshot " +
                 shot.string() +
                 "\n"
                 "expect keys []\n"
                 "settings close\n"
                 "expect page \"letters\"\n"
                 "pref smartSpacing off\n"
                 "pref keys fit\n"
                 "expect prefs {\"keys\":\"fit\",\"autoCapitalization\":\"off\",\"backspaceRepeat\":\"off\","
                 "\"smartSpacing\":\"off\",\"plainLettersFindTones\":\"off\"}\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // print prefs lists the keys alphabetically, yet the expect line gives them in another order
    // and still passes, so the order of keys does not affect the comparison.
    EXPECT_EQ(r.out,
              "prefs: {\"autoCapitalization\":\"off\",\"backspaceRepeat\":\"off\",\"keys\":\"standard\","
              "\"plainLettersFindTones\":\"off\",\"smartSpacing\":\"on\"}\n");
    // The page's grouped background beside its cards.
    auto pixel = pngPixel(shot, 5, 200);
    EXPECT_NEAR(pixel.b, 247, 1);
}

// A host's own defaults (zerapi-osk's for Linux phones) apply until the user stores a choice.
TEST_F(ScriptMode, AHostsRegisteredDefaultsGiveWayToStoredChoices) {
    auto o = options();
    // Only keys and backspaceRepeat are registered; the other preferences show their values from
    // the expect lines.
    o.preferenceDefaults = {{"keys", "fit"}, {"backspaceRepeat", "on"}};
    simulator(o);
    auto r =
        run("appear\n"
            "expect prefs {\"keys\":\"fit\",\"autoCapitalization\":\"on\",\"backspaceRepeat\":\"on\","
            "\"smartSpacing\":\"on\",\"plainLettersFindTones\":\"off\"}\n"
            "pref keys standard\n"
            "expect prefs {\"keys\":\"standard\",\"autoCapitalization\":\"on\",\"backspaceRepeat\":\"on\","
            "\"smartSpacing\":\"on\",\"plainLettersFindTones\":\"off\"}\n");
    EXPECT_EQ(r.status, 0) << r.err;
    foundation::UserDefaults::synchronize();
    // The suite's stored file must not mention backspaceRepeat, which was only registered, whereas
    // keys was set explicitly by a pref line.
    std::ifstream stored(folder_ / "defaults" / "group.zerapi.keyboard.json");
    std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("backspaceRepeat"), std::string::npos)
        << "registered defaults are never written: " << text;
    // A registration lasts for the process: give the later tests the keyboard's own defaults back.
    foundation::UserDefaults("group.zerapi.keyboard")
        .registerDefaults({{"keys", "standard"}, {"backspaceRepeat", "off"}});
}

TEST_F(ScriptMode, AFailedExpectationStopsWithStatusOne) {
    auto r = run("appear\ntap k\nexpect document \"x\"\nprint document\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "test.zks:3: expected document \"x\", got \"K\"\n");
}

TEST_F(ScriptMode, TheKeyboardWaitsForTheDebounceOnVirtualTime) {
    // The search runs 0.1 s after the last key; only `wait` moves the clock.
    auto r = run("appear\nexpect heading \"Suggestions\"\ntap k\ntap e\nwait 0.05\nexpect candidates []\n"
                 "wait 0.05\nexpect candidates [\"kelo\",\"kelomi\"]\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(KeyboardModuleLoading, ReportsAMissingOrBrokenBundleClearly) {
    // The folder name carries the process id, so separate test processes do not share it.
    auto folder = std::filesystem::temp_directory_path() / ("zk-sim-module-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Broken.bundle");
    std::ofstream(folder / "Broken.bundle" / "manifest.json")
        << R"({"bundleIdentifier": "x", "principalClass": "K"})";
    std::filesystem::create_directories(folder / "Absent.bundle");
    std::ofstream(folder / "Absent.bundle" / "manifest.json")
        << R"({"bundleIdentifier": "x", "principalClass": "K", "executable": "Absent.so"})";

    sim::SimulatorOptions o;
    std::string error;
    // Three cases in turn: no bundle folder at all, a manifest without an executable entry, and a
    // manifest naming an executable file that is not there. Each case must make create fail with
    // an error naming that cause.
    o.bundleFolder = folder / "Missing.bundle";
    EXPECT_FALSE(sim::Simulator::create(o, error));
    EXPECT_NE(error.find("Missing.bundle/manifest.json"), std::string::npos) << error;
    o.bundleFolder = folder / "Broken.bundle";
    EXPECT_FALSE(sim::Simulator::create(o, error));
    EXPECT_NE(error.find("missing string \"executable\""), std::string::npos) << error;
    o.bundleFolder = folder / "Absent.bundle";
    EXPECT_FALSE(sim::Simulator::create(o, error));
    EXPECT_NE(error.find("cannot load the keyboard module"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}
