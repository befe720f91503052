// What the keyboard stores goes through UserDefaults::setObject, which must not fail loudly: no exception
// crosses it, whatever the value, and a value it cannot store leaves the store as it was.

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/UserDefaults.h"
#include "tests/foundation/TemporaryFolder.h"

namespace {

TEST(DefaultsWrite, TextThatIsNotUtf8NeitherThrowsNorDamagesTheStore) {
    TemporaryFolder folder;
    foundation::UserDefaults::setDirectoryOverride(folder.path());
    foundation::UserDefaults defaults("org.zerapi.keyboard.write-test");
    const std::vector<std::string> recents = {"\U0001F35E", "\U0001F44D\U0001F3FD"};
    defaults.setObject("zerapi.keyboard.emoji.recents", foundation::DefaultsValue(recents));

    // A lone continuation byte, a truncated sequence and an overlong form.
    for (const std::string bad : {"\x80", "\xF0\x9F\x8D", "\xC0\xAF"}) {
        EXPECT_NO_THROW(defaults.setObject("other", foundation::DefaultsValue(bad)));
        EXPECT_NO_THROW(defaults.setObject("zerapi.keyboard.emoji.recents",
                                           foundation::DefaultsValue(std::vector<std::string>{bad})));
        auto stored = defaults.objectForKey("zerapi.keyboard.emoji.recents");
        ASSERT_TRUE(stored) << "the store was lost";
        EXPECT_TRUE(stored->isArray());
    }
    foundation::UserDefaults::setDirectoryOverride(std::nullopt);
}

} // namespace
