// A keyboard sees passwords. This runs the real keyboard module in zerapi-sim's script mode, types a
// password into a masked field and a sentence into an ordinary one (then an emoji, so that the keyboard
// does write its recents), and then looks for any trace of the typed text in every file written under
// the process's home, configuration, temporary and defaults folders, and on its standard output and error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/foundation/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The passwords and the sentence's distinctive words, with the shorter stems a composed word passes
// through while it is typed. The second password begins with words of the shipped lexicon ("kelo",
// "kelomi"), which a search would find; nothing else occurs in it.
const std::vector<std::string> secrets = {"xq7#zebra9", "xq7",  "zebra", "zebr",      "kelomi9", "kelomi",
                                          "kelo",       "kofi", "jazz",  "wants the", "quiz"};

// The emoji typed in the masked field, which must not reach the recents.
const std::string secretEmoji = "\U0001F98A";

// Taps every character of text on the keys that type it, switching pages as a user would.
std::string typeLine(const std::string& text) {
    std::string script;
    bool symbols = false;
    for (char c : text) {
        const bool digitOrSymbol = std::isdigit(static_cast<unsigned char>(c)) || c == '#';
        if (digitOrSymbol != symbols) {
            script += symbols ? "tap ABC\n" : "tap ?123\n";
            symbols = digitOrSymbol;
        }
        if (c == ' ') {
            script += "tap space\n";
        } else if (std::isupper(static_cast<unsigned char>(c))) {
            script += "tap shift\ntap " + std::string(1, c) + "\n";
        } else {
            script += "tap \"" + std::string(1, c) + "\"\n";
        }
    }
    if (symbols)
        script += "tap ABC\n";
    return script;
}

TEST(Privacy, NothingTypedReachesFilesOrOutput) {
    TemporaryFolder root;
    ASSERT_FALSE(root.path().empty());
    const fs::path scanned = root.path() / "written";
    const fs::path defaults = scanned / "defaults";
    for (const char* sub : {"defaults", "home", "config", "tmp"})
        fs::create_directories(scanned / sub);

    // The script lies outside the scanned folders: it holds the password itself.
    std::string script = "field secure=yes\nappear\n" + typeLine("Xq7#zebra9") +
                         // A masked field shows its text as bullets, one per character.
                         "expect document \"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\"\n"
                         "disappear\nfield secure=yes text=\"\"\nappear\n" +
                         typeLine("kelomi9") + "wait 0.3\ntap \"\U0001F600\"\ntab 3\ncell \"" + secretEmoji +
                         "\"\ntap ABC\n"
                         "expect document \"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\"\n"
                         "disappear\nfield secure=no text=\"\"\nappear\n" +
                         typeLine("kofi wants the jazz quiz") +
                         "wait 0.3\n"
                         "tap \"\U0001F600\"\ntab 4\ncell \"\U0001F35E\"\n"
                         "expect document \"Kofi wants the jazz quiz\U0001F35E\"\n"
                         "disappear\n";
    root.write("script.zks", script);

    const std::string command =
        "HOME='" + (scanned / "home").string() + "' XDG_CONFIG_HOME='" + (scanned / "config").string() +
        "' TMPDIR='" + (scanned / "tmp").string() + "' '" + ZK_BIN_DIR + "/zerapi-sim' --headless" +
        " --defaults-dir '" + defaults.string() + "' --script '" + (root.path() / "script.zks").string() +
        "' > '" + (root.path() / "out").string() + "' 2> '" + (root.path() / "err").string() + "'";
    const int status = std::system(command.c_str());
    const std::string out = readAll(root.path() / "out");
    const std::string err = readAll(root.path() / "err");
    // Both expectations held: the text really was typed. (A failed expect names the document on
    // standard error; that is the simulator's own report to its developer, and fails the test anyway.)
    ASSERT_EQ(status, 0) << "zerapi-sim failed";

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(scanned))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // The recents were stored, so the search below has something to look at.
    ASSERT_FALSE(files.empty()) << "the keyboard wrote no file at all";
    bool recentsStored = false;
    for (const auto& file : files)
        recentsStored = recentsStored || readAll(file).find("\U0001F35E") != std::string::npos;
    EXPECT_TRUE(recentsStored) << "the emoji did not reach the recents";
    for (const auto& file : files)
        EXPECT_EQ(readAll(file).find(secretEmoji), std::string::npos)
            << file << " holds the emoji typed in the masked field";

    for (const auto& secret : secrets) {
        EXPECT_EQ(lowered(out).find(secret), std::string::npos)
            << "standard output holds \"" << secret << "\"";
        EXPECT_EQ(lowered(err).find(secret), std::string::npos)
            << "standard error holds \"" << secret << "\"";
        for (const auto& file : files)
            EXPECT_EQ(lowered(readAll(file)).find(secret), std::string::npos)
                << file << " holds \"" << secret << "\"";
    }
}

} // namespace
