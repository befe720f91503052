// User defaults on a real file in a temporary folder: typed values, later readers, atomic replacement
// and recovery from damaged files.

#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainQueue.h"
#include "tests/foundation/TemporaryFolder.h"

using foundation::DefaultsValue;
using foundation::UserDefaults;

namespace {

// The key most tests store and read, so that its value can also be found by name in the JSON file
// on disk.
const char* const kRecents = "zerapi.keyboard.emoji.recents";

// Each test gets its own temporary folder, and SetUp points every store at it through the
// directory override, so no test touches a real configuration folder. The fixture's suite is built
// before SetUp runs, which works because the store's path is looked up when it is used, as
// FolderFollowsXdgConfigHomeThenHome shows.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::setDirectoryOverride(folder.path()); }
    void TearDown() override { UserDefaults::setDirectoryOverride(std::nullopt); }

    // The store file is the bundle identifier plus .json, directly inside the given folder.
    std::filesystem::path storeFile(const std::filesystem::path& dir) const {
        return dir / "org.zerapi.keyboard.json";
    }
    std::filesystem::path storeFile() const { return storeFile(folder.path()); }

    TemporaryFolder folder;
    // Declared after folder, so it is destroyed first and the folder is removed only once this
    // suite is gone.
    UserDefaults defaults{"org.zerapi.keyboard"};
};

TEST_F(UserDefaultsTest, TypedValuesComeBackAsTheyWereStoredAlsoInAnotherInstance) {
    // The values cover an int, a string, a double written as 2.0, a bool, a null and a nested
    // dictionary, so every type must survive the round trip.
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

    // A removal through one instance is seen at once through the other instance of the same
    // bundle.
    later.removeObject("flag");
    EXPECT_EQ(defaults.objectForKey("flag"), std::nullopt);
    EXPECT_TRUE(defaults.objectForKey("mixed"));

    // One JSON object per bundle, readable by any JSON tool.
    UserDefaults::synchronize();
    // The recents are stored as a plain JSON array of strings under their own key.
    const auto json = nlohmann::json::parse(*foundation::readWholeFile(storeFile()));
    EXPECT_EQ(json.at(kRecents).at(1), "\u0254\u0303\u0301");
    EXPECT_FALSE(UserDefaults("org.zerapi.other").objectForKey(kRecents)) << "stores are per bundle";
}

TEST_F(UserDefaultsTest, FileThatIsNotJsonReadsAsEmptyAndIsReplacedWholeByTheNextWrite) {
    // The cases are an empty file, one cut off mid-string, bytes that are not UTF-8, and a valid
    // object followed by trailing text.
    const std::string damaged[] = {
        "",
        "{\"zerapi.keyboard.emoji.recents\": [\"😀\", \"👋", // truncated by a crash
        "\xFF\xFE garbage \x01",
        "{\"a\": 1} trailing",
    };
    for (const auto& content : damaged) {
        // folder.write takes a path relative to the folder, so only the file name is passed.
        folder.write(storeFile().filename(), content);
        EXPECT_EQ(defaults.objectForKey(kRecents), std::nullopt) << content;
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty()) << content;

        defaults.setObject("after", DefaultsValue(1));
        UserDefaults::synchronize();
        // With exceptions off, text that cannot be parsed gives a discarded value, which makes the
        // comparison fail instead of throwing.
        const auto json = nlohmann::json::parse(*foundation::readWholeFile(storeFile()), nullptr, false);
        EXPECT_EQ(json, nlohmann::json({{"after", 1}})) << content;
        // Removing the key again lets the next damaged case start from a store that holds nothing.
        defaults.removeObject("after");
        UserDefaults::synchronize();
    }
}

// A valid store loses nothing: what the reader cannot carry reads as absent and goes back to disk as it
// was, beside the keys this process writes.
TEST_F(UserDefaultsTest, ValuesTheReaderCannotCarryAreWrittenBackUnchanged) {
    // Brackets nested 100000 deep.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* what;
        std::string json;
    } cases[] = {
        {"an integer beyond 64 bits", "123456789012345678901234567890"},
        {"a negative one", "-98765432109876543210"},
        {"an unsigned beyond int64", "18446744073709551615"},
        {"one inside an array", "[1, {\"n\": 340282366920938463463374607431768211456}, \"x\"]"},
        {"nesting deeper than any store", deep},
    };
    for (const auto& c : cases) {
        // Only "other" holds the case's value; the keys beside it are ordinary, so the test can
        // check that they still load.
        folder.write(storeFile().filename(),
                     "{\"zerapi.keyboard.emoji.recents\": [\"😀\"], \"other\": " + c.json + ", \"z\": true}");
        EXPECT_EQ(defaults.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"}) << c.what;
        EXPECT_EQ(defaults.objectForKey("other"), std::nullopt) << c.what;
        defaults.setObject(kRecents, std::vector<std::string>{"🍞", "😀"});
        UserDefaults::synchronize();

        const std::string text = *foundation::readWholeFile(storeFile());
        std::string compact = c.json;
        // The kept value is written back without spaces. For example, [1, {"n": ...}, "x"] must
        // appear as [1,{"n":...},"x"] right after "other": .
        std::erase(compact, ' ');
        EXPECT_NE(text.find("\"other\": " + compact), std::string::npos)
            << c.what << ": " << text.substr(0, 300);
        const auto json = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(json.is_object()) << c.what;
        EXPECT_EQ(json.at(kRecents), nlohmann::json({"🍞", "😀"})) << c.what;
        EXPECT_EQ(json.at("z"), true) << c.what;
        // A fresh instance still reads the ordinary key written beside the value it cannot carry.
        EXPECT_EQ(UserDefaults("org.zerapi.keyboard").objectForKey("z"), DefaultsValue(true)) << c.what;

        // Setting the key itself replaces what was kept.
        defaults.setObject("other", DefaultsValue(5));
        UserDefaults::synchronize();
        EXPECT_EQ(nlohmann::json::parse(*foundation::readWholeFile(storeFile())).at("other"), 5) << c.what;
    }
}

// JSON that is no store (or holds a number no double can hold) is the user's, not damage: it stays on
// disk as it is, and this process keeps its changes in memory.
TEST_F(UserDefaultsTest, JsonThatIsNoStoreIsLeftAsItIs) {
    // The cases are an array, null, and a number too large for a double.
    const std::string kept[] = {"[\"not\", \"an object\"]", "null", "{\"huge\": 1e400}"};
    for (const auto& content : kept) {
        // Each case gets its own subfolder named by its index in kept (0, 1, 2), so a store left
        // by an earlier case cannot interfere.
        UserDefaults::setDirectoryOverride(folder.path() / std::to_string(&content - kept));
        folder.write(std::filesystem::path(std::to_string(&content - kept)) / storeFile().filename(),
                     content);
        UserDefaults suite("org.zerapi.keyboard");
        EXPECT_EQ(suite.objectForKey(kRecents), std::nullopt) << content;
        suite.setObject(kRecents, std::vector<std::string>{"😀"});
        UserDefaults::synchronize();
        // After a write and synchronize(), the file still holds exactly the text it held before.
        EXPECT_EQ(*foundation::readWholeFile(suite.filePath()), content);
        // The new value is answered from memory.
        EXPECT_EQ(suite.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"}) << content;
    }
}

TEST_F(UserDefaultsTest, StaleTemporaryFilesFromKilledWritesAreIgnored) {
    defaults.setObject(kRecents, std::vector<std::string>{"😀"});
    // A write killed between creating its temporary file and renaming it, by this or another process.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // Temporary files are named .<store file>.<pid>.tmp. One belongs to the dead pid, one to the
    // parent of this process, which is alive, and one to this process itself.
    const std::string killed = ".org.zerapi.keyboard.json." + std::to_string(dead) + ".tmp";
    const std::string running = ".org.zerapi.keyboard.json." + std::to_string(::getppid()) + ".tmp";
    folder.write(killed, "{\"zerapi.keyboard.emoji.recents\": [\"👋");
    folder.write(running, "{");
    folder.write(".org.zerapi.keyboard.json." + std::to_string(::getpid()) + ".tmp",
                 std::string(100000, 'x'));

    // None of the leftover temporary files is read as the store.
    EXPECT_EQ(defaults.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"});
    defaults.setObject(kRecents, std::vector<std::string>{"👍", "😀"});
    UserDefaults::synchronize();
    EXPECT_EQ(UserDefaults("org.zerapi.keyboard").objectForKey(kRecents)->stringArray(),
              (std::vector<std::string>{"👍", "😀"}));
    // The next write removes what a dead writer left, and keeps what a live one may still rename.
    EXPECT_FALSE(std::filesystem::exists(storeFile().parent_path() / killed));
    EXPECT_TRUE(std::filesystem::exists(storeFile().parent_path() / running));
}

// A reader never sees a half-written file: every read while another thread rewrites the store finds
// one complete version.
TEST_F(UserDefaultsTest, ReadersSeeTheOldOrTheNewValueNeverAMixture) {
    // version(n) is 3000 copies of n, so a read that mixed two versions would show a first element
    // unlike the last.
    auto version = [](int n) { return DefaultsValue(DefaultsValue::Array(3000, DefaultsValue(n))); };
    defaults.setObject("list", version(0));
    std::atomic<bool> writing{true};
    // The writer uses its own instance and writes versions 1 to 20 one after another.
    std::thread writer([&] {
        UserDefaults other("org.zerapi.keyboard");
        for (int n = 1; n <= 20; ++n) {
            other.setObject("list", version(n));
        }
        writing = false;
    });
    int reads = 0;
    // The loop reads at least five times and keeps reading while the writer runs.
    while (writing || reads < 5) {
        const auto value = defaults.objectForKey("list");
        ASSERT_TRUE(value) << "read " << reads;
        const auto& array = value->asArray();
        ASSERT_EQ(array.size(), 3000u);
        EXPECT_EQ(array.front(), array.back());
        ++reads;
    }
    writer.join();
    // Once the writer is joined, its last version is what is read.
    EXPECT_EQ(defaults.objectForKey("list")->asArray().front().asInt(), 20);
}

TEST_F(UserDefaultsTest, FolderFollowsXdgConfigHomeThenHome) {
    // Without the override, the folder comes from the environment.
    UserDefaults::setDirectoryOverride(std::nullopt);
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate the pointers that getenv returned.
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = savedHome ? savedHome : "";

    ::setenv("XDG_CONFIG_HOME", (folder.path() / "xdg").c_str(), 1);
    // With XDG_CONFIG_HOME set, the store goes to $XDG_CONFIG_HOME/zerapi-keyboard/.
    defaults.setObject("k", DefaultsValue("v"));
    UserDefaults::synchronize();
    EXPECT_TRUE(
        std::filesystem::exists(folder.path() / "xdg" / "zerapi-keyboard" / "org.zerapi.keyboard.json"));

    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", (folder.path() / "home").c_str(), 1);
    // Without XDG_CONFIG_HOME, the path falls back to $HOME/.config/zerapi-keyboard/.
    EXPECT_EQ(defaults.filePath(),
              folder.path() / "home" / ".config" / "zerapi-keyboard" / "org.zerapi.keyboard.json");
    // The path is resolved again at this read, so the value left in the xdg folder is not found.
    EXPECT_EQ(defaults.objectForKey("k"), std::nullopt);

    // Restore each variable, or unset it if it was unset before.
    savedXdg ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST_F(UserDefaultsTest, StandardDefaultsBelongToTheMainBundle) {
    // The main bundle is given this folder and the fixture's identifier, so standard() and
    // defaults must share one store.
    foundation::Bundle::setMain(foundation::Bundle(folder.path(), "org.zerapi.keyboard"));
    UserDefaults::standard().setObject(kRecents, std::vector<std::string>{"😀"});
    EXPECT_EQ(defaults.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"});
    // An identifier cannot place its file outside the folder.
    UserDefaults sneaky("../escape");
    sneaky.setObject("k", DefaultsValue(1));
    UserDefaults::synchronize();
    // The store file stays directly inside the folder, whatever the identifier contains.
    EXPECT_EQ(sneaky.filePath().parent_path(), folder.path());
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.json"));
}

} // namespace

namespace {

// What observers of a suite were told, in order, once the main queue has run.
struct Heard {
    std::vector<std::string> keys;
    // The token returned by addObserver; as long as it is held, the observation lasts.
    std::shared_ptr<void> token;

    explicit Heard(const UserDefaults& suite)
        : token(suite.addObserver([this](const std::string& key) { keys.push_back(key); })) {}

    std::vector<std::string> take() {
        // Observers are called on the main queue, so due tasks run first; then the collected keys
        // are handed out and cleared.
        foundation::MainQueue::shared().runDue();
        return std::exchange(keys, {});
    }
};

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilTheSuiteHoldsAValueAndNeverReachTheDisk) {
    UserDefaults suite("group.zerapi.keyboard");
    suite.registerDefaults({{"keys", DefaultsValue("standard")}, {"smartSpacing", DefaultsValue(true)}});
    // Registrations never reach the disk, so a fresh instance of the suite sees only the
    // registration made in this process.
    suite.registerDefaults({{"keys", DefaultsValue("fit")}}); // a later registration adds and overrides
    EXPECT_EQ(UserDefaults("group.zerapi.keyboard").objectForKey("keys"), DefaultsValue("fit"));
    EXPECT_EQ(suite.objectForKey("smartSpacing"), DefaultsValue(true));
    EXPECT_EQ(defaults.objectForKey("keys"), std::nullopt) << "registrations are per suite";

    suite.setObject("smartSpacing", false);
    EXPECT_EQ(suite.objectForKey("smartSpacing"), DefaultsValue(false));
    // The representation merges the registered values with the values set.
    EXPECT_EQ(
        suite.dictionaryRepresentation(),
        (DefaultsValue::Dictionary{{"keys", DefaultsValue("fit")}, {"smartSpacing", DefaultsValue(false)}}));
    suite.removeObject("smartSpacing");
    EXPECT_EQ(suite.objectForKey("smartSpacing"), DefaultsValue(true))
        << "removal falls back to the registration";
    suite.setObject("autoCapitalization", false);
    UserDefaults::synchronize();
    // Only the value set is written. Registrations are left out, and the removed smartSpacing is
    // gone.
    EXPECT_EQ(nlohmann::json::parse(*foundation::readWholeFile(suite.filePath())),
              nlohmann::json({{"autoCapitalization", false}}));
}

TEST_F(UserDefaultsTest, ObserversHearChangesOfThisProcessAndOfTheFileOnTheMainQueue) {
    UserDefaults suite("group.zerapi.keyboard");
    suite.setObject("keys", DefaultsValue("standard"));
    suite.setObject("backspaceRepeat", false);
    UserDefaults::synchronize();
    // The observer is attached after the setup writes, so none of them is reported.
    auto heard = std::make_unique<Heard>(suite);

    // A change made through another instance of the same suite reaches this suite's observer.
    UserDefaults("group.zerapi.keyboard").setObject("keys", DefaultsValue("fit"));
    suite.setObject("backspaceRepeat", false); // the same value: no change
    EXPECT_TRUE(heard->keys.empty()) << "observers run on the main queue, not in the writer's call";
    EXPECT_EQ(heard->take(), std::vector<std::string>{"keys"});
    UserDefaults::synchronize();
    EXPECT_TRUE(heard->take().empty()) << "the write to disk is no second change";

    // Another process (the settings app) rewrites the file: the next read notices.
    std::ofstream(suite.filePath()) << R"({"keys": "fit", "backspaceRepeat": true, "smartSpacing": false})";
    EXPECT_EQ(suite.objectForKey("backspaceRepeat"), DefaultsValue(true));
    auto keys = heard->take();
    // Sorted, because the order of the reports is not fixed.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"backspaceRepeat", "smartSpacing"}));

    heard.reset(); // dropping the token ends the observation
    suite.setObject("keys", DefaultsValue("standard"));
    // Running the queue after the reset is what shows that the dropped observer is no longer
    // called.
    foundation::MainQueue::shared().runDue();
}

// Writes leave the calling thread at once, and the last of them is on disk after synchronize().
TEST_F(UserDefaultsTest, ReadsSeeTheLatestWriteAtOnce) {
    for (int n = 0; n < 50; ++n) {
        defaults.setObject("counter", DefaultsValue(n));
        // Each write is visible to the next read at once, before anything reaches the disk.
        ASSERT_EQ(defaults.objectForKey("counter"), DefaultsValue(n));
    }
    UserDefaults::synchronize();
    EXPECT_EQ(nlohmann::json::parse(*foundation::readWholeFile(storeFile())).at("counter"), 49);
}

// A process that ends normally without synchronize() keeps its last write. (The child is forked before
// this process starts any thread, as ThreadSanitizer requires.)
TEST_F(UserDefaultsTest, ANormalExitKeepsTheLastWrite) {
    // The child writes 100 to 200 and ends with std::exit, which runs the normal exit handlers and
    // static destructors, unlike _exit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefaults suite("org.zerapi.keyboard");
        for (int n = 100; n <= 200; ++n) {
            suite.setObject("counter", DefaultsValue(n));
        }
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(nlohmann::json::parse(*foundation::readWholeFile(storeFile())).at("counter"), 200);
    // The parent's suite reads the child's last value from the file.
    EXPECT_EQ(defaults.objectForKey("counter"), DefaultsValue(200));
}

// The folder is private and the file is replaced without following anything planted beside it.
TEST_F(UserDefaultsTest, TheFolderIsPrivateAndTemporaryFilesFollowNoLink) {
    // A file outside the store folder that the planted links point at.
    const auto victim = folder.write("victim", "precious");
    const auto dir = folder.path() / "store";
    std::filesystem::create_directories(dir);
    UserDefaults::setDirectoryOverride(dir);
    // Links by the names a writer of this process would choose first.
    for (int n = 0; n < 20; ++n)
        std::filesystem::create_symlink(victim,
                                        dir / (".org.zerapi.keyboard.json." + std::to_string(::getpid()) +
                                               "." + std::to_string(n) + ".tmp"));
    defaults.setObject(kRecents, std::vector<std::string>{"😀"});
    UserDefaults::synchronize();
    EXPECT_EQ(*foundation::readWholeFile(victim), "precious");
    // symlink_status does not follow links, so the store itself must be a regular file and not a
    // link.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(storeFile(dir))));
    EXPECT_EQ(UserDefaults("org.zerapi.keyboard").objectForKey(kRecents)->stringArray(),
              std::vector<std::string>{"😀"});

    // A folder created for the store is the user's alone, its missing parents included.
    const auto fresh = folder.path() / "xdg" / "zerapi-keyboard";
    UserDefaults::setDirectoryOverride(fresh);
    defaults.setObject(kRecents, std::vector<std::string>{"😀"});
    UserDefaults::synchronize();
    // The created folders must grant read, write and search to the owner only; the mask keeps just
    // the permission bits.
    for (const auto& created : {fresh, fresh.parent_path()}) {
        struct stat st {};
        ASSERT_EQ(::stat(created.c_str(), &st), 0) << created;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << created;
    }
}

// A folder that belongs to someone else is not written to: the suite lives in memory, and says so.
TEST_F(UserDefaultsTest, AFolderOfAnotherUserIsNotWritten) {
    // Handing a folder to another owner with chown needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const auto foreign = folder.path() / "foreign";
    std::filesystem::create_directories(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    UserDefaults::setDirectoryOverride(foreign);
    ::testing::internal::CaptureStderr();
    defaults.setObject(kRecents, std::vector<std::string>{"😀"});
    UserDefaults::synchronize();
    const std::string said = ::testing::internal::GetCapturedStderr();
    // No file was created in the foreign folder.
    EXPECT_TRUE(std::filesystem::is_empty(foreign));
    EXPECT_NE(said.find("does not belong to this user"), std::string::npos) << said;
    EXPECT_EQ(defaults.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"});
}

// Without a home or configuration folder nothing is written anywhere, in particular not in /tmp.
TEST_F(UserDefaultsTest, WithoutAHomeTheSuiteLivesInMemoryAndSaysSoOnce) {
    UserDefaults::setDirectoryOverride(std::nullopt);
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = savedHome ? savedHome : "";
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "relative/home", 1);
    // This records whether such a folder already existed, so the test checks only that none
    // appears.
    const bool tmpHadIt = std::filesystem::exists(std::filesystem::temp_directory_path() / "zerapi-keyboard");

    ::testing::internal::CaptureStderr();
    UserDefaults suite("org.zerapi.keyboard.homeless");
    suite.setObject(kRecents, std::vector<std::string>{"😀"});
    suite.setObject("k", DefaultsValue(1));
    UserDefaults::synchronize();
    EXPECT_EQ(suite.objectForKey(kRecents)->stringArray(), std::vector<std::string>{"😀"});
    EXPECT_EQ(UserDefaults("org.zerapi.keyboard.homeless").objectForKey("k"), DefaultsValue(1));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(suite.filePath().empty());
    EXPECT_EQ(tmpHadIt, std::filesystem::exists(std::filesystem::temp_directory_path() / "zerapi-keyboard"));
    EXPECT_NE(said.find("kept in memory"), std::string::npos) << said;
    // The first and the last occurrence of the message are at the same position, so it was printed
    // once.
    EXPECT_EQ(said.find("kept in memory"), said.rfind("kept in memory")) << "said once: " << said;

    savedXdg ? ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

// A huge defaults file costs the reading thread nothing: it is loaded in the background, observers hear
// of its keys, and a write keeps them.
TEST_F(UserDefaultsTest, AHugeFileIsLoadedOffTheReadingThread) {
    // The string alone is kReadOnCallerLimit bytes long, so with the JSON around it the file
    // exceeds the limit.
    const std::string big(UserDefaults::kReadOnCallerLimit, 'x');
    folder.write(storeFile().filename(), R"({"keys": "fit", "big": ")" + big + R"("})");
    Heard heard(defaults);
    EXPECT_EQ(defaults.objectForKey("keys"), std::nullopt) << "not parsed on the reading thread";
    // After synchronize() the background load has finished, and each loaded key has been reported
    // as a change.
    UserDefaults::synchronize();
    auto keys = heard.take();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"big", "keys"}));
    EXPECT_EQ(defaults.objectForKey("keys"), DefaultsValue("fit"));

    defaults.setObject(kRecents, std::vector<std::string>{"😀"});
    UserDefaults::synchronize();
    const auto json = nlohmann::json::parse(*foundation::readWholeFile(storeFile()));
    // The large value goes back to disk at full length beside the new write.
    EXPECT_EQ(json.at("big").get<std::string>().size(), big.size());
    EXPECT_EQ(json.at(kRecents), nlohmann::json({"😀"}));
}

} // namespace
