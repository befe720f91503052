// User defaults on a real file in a temporary folder: typed values, later readers, atomic replacement
// and recovery from damaged files.

#include "platform/foundation/UserDefaults.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "platform/foundation/Bundle.h"
#include "tests/foundation/TemporaryFolder.h"

using foundation::DefaultsValue;
using foundation::UserDefaults;

namespace {

const char* const kRecents = "zerapi.keyboard.emoji.recents";

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setDirectoryOverride(folder.path()); }
    void TearDown() override { UserDefaults::setDirectoryOverride(std::nullopt); }

    std::filesystem::path storeFile() const { return folder.path() / "org.zerapi.keyboard.json"; }

    TemporaryFolder folder;
    UserDefaults defaults{"org.zerapi.keyboard"};
};

TEST_F(UserDefaultsTest, TypedValuesComeBackAsTheyWereStoredAlsoInAnotherInstance) {
    DefaultsValue::Dictionary nested{{"count", DefaultsValue(3)}, {"ratio", DefaultsValue(0.5)}};
    const DefaultsValue mixed(DefaultsValue::Array{DefaultsValue(7), DefaultsValue("😀"), DefaultsValue(2.0),
                                                   DefaultsValue(true), DefaultsValue(),
                                                   DefaultsValue(nested)});
    defaults.setObject("mixed", mixed);
    defaults.setObject(kRecents, std::vector<std::string>{"👋🏽", "\u0254\u0303\u0301", "😀"});
    defaults.setObject("flag", false);

    UserDefaults later("org.zerapi.keyboard"); // as a later process would open it
    const auto read = later.objectForKey("mixed");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, mixed);
    ASSERT_EQ(read->asArray().size(), 6u);
    EXPECT_TRUE(read->asArray()[0].isInt()) << "an array holding a number reads back a number";
    EXPECT_EQ(read->asArray()[0].asInt(), 7);
    EXPECT_TRUE(read->asArray()[2].isDouble()) << "2.0 stays a real number";
    EXPECT_EQ(read->asArray()[5].asDictionary().at("ratio").asDouble(), 0.5);
    EXPECT_EQ(later.objectForKey(kRecents)->stringArray(),
              (std::vector<std::string>{"👋🏽", "\u0254\u0303\u0301", "😀"}));
    EXPECT_TRUE(later.objectForKey("flag")->isBool());
    EXPECT_EQ(later.objectForKey("absent"), std::nullopt);

    later.removeObject("flag");
    EXPECT_EQ(defaults.objectForKey("flag"), std::nullopt);
    EXPECT_TRUE(defaults.objectForKey("mixed"));

    // One JSON object per bundle, readable by any JSON tool.
    const auto json = nlohmann::json::parse(*foundation::readWholeFile(storeFile()));
    EXPECT_EQ(json.at(kRecents).at(1), "\u0254\u0303\u0301");
    EXPECT_FALSE(UserDefaults("org.zerapi.other").objectForKey(kRecents)) << "stores are per bundle";
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsReplacedWholeByTheNextWrite) {
    const std::string damaged[] = {
        "",
        "{\"zerapi.keyboard.emoji.recents\": [\"😀\", \"👋", // truncated by a crash
        "\xFF\xFE garbage \x01",
        "[\"not\", \"an object\"]",
        "null",
        "{\"a\": 1} trailing",
        // nested far deeper than anything the keyboard writes (it once overflowed the stack)
        "{\"zerapi.keyboard.emoji.recents\": [\"x\"], \"deep\": " + std::string(100000, '[') +
            std::string(100000, ']') + "}",
    };
    for (const auto& content : damaged) {
        folder.write(storeFile().filename(), content);
        EXPECT_EQ(defaults.objectForKey(kRecents), std::nullopt) << content;
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty()) << content;

        defaults.setObject("after", DefaultsValue(1));
        const auto json = nlohmann::json::parse(*foundation::readWholeFile(storeFile()), nullptr, false);
        EXPECT_EQ(json, nlohmann::json({{"after", 1}})) << content;
    }
}

TEST_F(UserDefaultsTest, StaleTemporaryFilesFromKilledWritesAreIgnored) {
    defaults.setObject(kRecents, std::vector<std::string>{"😀"});
    // A write killed between creating its temporary file and renaming it, by this or another process.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string killed = ".org.zerapi.keyboard.json." + std::to_string(dead) + ".tmp";
    const std::string running = ".org.zerapi.keyboard.json." + std::to_string(::getppid()) + ".tmp";
    folder.write(killed, "{\"zerapi.keyboard.emoji.recents\": [\"👋");
    folder.write(running, "{");
    folder.write(".org.zerapi.keyboard.json." + std::to_string(::getpid()) + ".tmp",
                 std::string(100000, 'x'));

    EXPECT_EQ(defaults.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"});
    defaults.setObject(kRecents, std::vector<std::string>{"👍", "😀"});
    EXPECT_EQ(UserDefaults("org.zerapi.keyboard").objectForKey(kRecents)->stringArray(),
              (std::vector<std::string>{"👍", "😀"}));
    // The next write removes what a dead writer left, and keeps what a live one may still rename.
    EXPECT_FALSE(std::filesystem::exists(storeFile().parent_path() / killed));
    EXPECT_TRUE(std::filesystem::exists(storeFile().parent_path() / running));
}

// A reader never sees a half-written file: every read while another thread rewrites the store finds
// one complete version.
TEST_F(UserDefaultsTest, ReadersSeeTheOldOrTheNewValueNeverAMixture) {
    auto version = [](int n) { return DefaultsValue(DefaultsValue::Array(3000, DefaultsValue(n))); };
    defaults.setObject("list", version(0));
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        UserDefaults other("org.zerapi.keyboard");
        for (int n = 1; n <= 20; ++n) {
            other.setObject("list", version(n));
        }
        writing = false;
    });
    int reads = 0;
    while (writing || reads < 5) {
        const auto value = defaults.objectForKey("list");
        ASSERT_TRUE(value) << "read " << reads;
        const auto& array = value->asArray();
        ASSERT_EQ(array.size(), 3000u);
        EXPECT_EQ(array.front(), array.back());
        ++reads;
    }
    writer.join();
    EXPECT_EQ(defaults.objectForKey("list")->asArray().front().asInt(), 20);
}

TEST_F(UserDefaultsTest, FolderFollowsXdgConfigHomeThenHome) {
    UserDefaults::setDirectoryOverride(std::nullopt);
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = savedHome ? savedHome : "";

    ::setenv("XDG_CONFIG_HOME", (folder.path() / "xdg").c_str(), 1);
    defaults.setObject("k", DefaultsValue("v"));
    EXPECT_TRUE(
        std::filesystem::exists(folder.path() / "xdg" / "zerapi-keyboard" / "org.zerapi.keyboard.json"));

    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", (folder.path() / "home").c_str(), 1);
    EXPECT_EQ(defaults.filePath(),
              folder.path() / "home" / ".config" / "zerapi-keyboard" / "org.zerapi.keyboard.json");
    EXPECT_EQ(defaults.objectForKey("k"), std::nullopt);

    savedXdg ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST_F(UserDefaultsTest, StandardDefaultsBelongToTheMainBundle) {
    foundation::Bundle::setMain(foundation::Bundle(folder.path(), "org.zerapi.keyboard"));
    UserDefaults::standard().setObject(kRecents, std::vector<std::string>{"😀"});
    EXPECT_EQ(defaults.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"});
    // An identifier cannot place its file outside the folder.
    UserDefaults sneaky("../escape");
    sneaky.setObject("k", DefaultsValue(1));
    EXPECT_EQ(sneaky.filePath().parent_path(), folder.path());
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.json"));
}

} // namespace
