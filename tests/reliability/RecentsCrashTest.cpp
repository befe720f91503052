// The recents must survive the extension being killed at any moment (the system kills keyboard
// extensions without warning). A child process writes successive recents lists through the user
// defaults and reports each completed write on a pipe; the parent kills it with SIGKILL at a random
// moment and then reads the store: it must hold exactly the last reported list or the one being written
// when the kill came, never a mixture, a truncation or nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/UserDefaults.h"
#include "tests/foundation/TemporaryFolder.h"

namespace {

const std::string key = "zerapi.keyboard.emoji.recents";
const std::string identifier = "org.zerapi.keyboard.crash-test";

// The n-th list: 24 emoji, most recent first, each list distinct from every other.
std::vector<std::string> recentsNumber(std::int64_t n) {
    static const std::vector<std::string> emoji = {"😀", "🍞",    "👍🏽", "👩‍💻",
                                                   "🐐", "🥁", "🌧️",  "🏠"};
    std::vector<std::string> list;
    for (std::int64_t i = 0; i < 24; ++i)
        list.push_back(emoji[static_cast<std::size_t>((n + i) % 8)] + std::to_string(n) + ":" +
                       std::to_string(i));
    return list;
}

// Which list the store holds: its number, -1 for an empty store, -2 for anything that is no list of ours.
std::int64_t storedNumber(const foundation::UserDefaults& defaults) {
    auto value = defaults.objectForKey(key);
    if (!value)
        return -1;
    const auto strings = value->stringArray();
    if (strings.empty() || strings.size() != value->asArray().size())
        return -2;
    const std::string& first = strings.front();
    const auto colon = first.rfind(':');
    std::size_t digits = colon;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(first[digits - 1])))
        --digits;
    if (colon == std::string::npos || digits == colon)
        return -2;
    const std::int64_t n = std::stoll(first.substr(digits, colon - digits));
    return strings == recentsNumber(n) ? n : -2;
}

[[noreturn]] void writeForever(const std::filesystem::path& dir, std::int64_t first, int reportFd) {
    foundation::UserDefaults::setDirectoryOverride(dir);
    foundation::UserDefaults defaults(identifier);
    for (std::int64_t n = first;; ++n) {
        defaults.setObject(key, foundation::DefaultsValue(recentsNumber(n)));
        foundation::UserDefaults::synchronize();
        // The write is on disk: from now on n is the list a reader must find (or a later one).
        if (::write(reportFd, &n, sizeof n) != sizeof n)
            ::_exit(1);
    }
}

TEST(CrashSafeRecents, KilledWriterLeavesOldOrNewList) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    foundation::UserDefaults::setDirectoryOverride(folder.path());
    foundation::UserDefaults reader(identifier);

    std::mt19937 random(20261215);
    std::int64_t committed = -1; // the newest list known to be complete (-1: none yet)
    int killedMidWrite = 0;
    constexpr int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            writeForever(folder.path(), committed + 1, report[1]);
        }
        ::close(report[1]);

        // Let it complete a few writes (0 to 3), then kill it a random short while into the next one.
        const int completions = std::uniform_int_distribution<int>(0, 3)(random);
        std::int64_t acknowledged = committed;
        for (int i = 0; i < completions; ++i) {
            std::int64_t n = 0;
            ASSERT_EQ(::read(report[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
            acknowledged = n;
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself";
        // Reports written before the kill are still in the pipe.
        std::int64_t n = 0;
        while (::read(report[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            acknowledged = n;
        ::close(report[0]);

        // Old or new: the last acknowledged list, or the one in flight when the kill came.
        const std::int64_t found = storedNumber(reader);
        ASSERT_TRUE(found == acknowledged || found == acknowledged + 1)
            << "round " << round << ": last complete write " << acknowledged << ", store holds " << found
            << " (-1 empty, -2 damaged)";
        killedMidWrite += found == acknowledged;
        // Reading again gives the same answer (nothing was left half-renamed).
        ASSERT_EQ(storedNumber(reader), found);
        committed = std::max(found, acknowledged);
    }
    foundation::UserDefaults::setDirectoryOverride(std::nullopt);
    // The kills did land during writes, not only between them.
    EXPECT_GT(killedMidWrite, 0);
}

} // namespace
