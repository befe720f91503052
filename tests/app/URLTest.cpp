/*
 * Checks that fromString accepts only absolute URLs and reports the scheme without its trailing
 * colon.
 */
#include <gtest/gtest.h>

#include "platform/app/URL.h"

namespace {

TEST(URLTest, AcceptsAbsoluteURLsOnly) {
    for (const char* good : {"app-settings:", "https://example.org/a?b=c", "x+y.z-1:rest"})
        EXPECT_TRUE(ui::URL::fromString(good)) << good;
    // Rejects a leading digit, spaces, underscores, a control character after the colon and a
    // missing colon.
    for (const char* bad : {"", ":", "1abc:", "no scheme", "app settings:", "a_b:c", "tab:\t", "plain"})
        EXPECT_FALSE(ui::URL::fromString(bad)) << bad;
    EXPECT_EQ(ui::URL::fromString("app-settings:")->scheme(), "app-settings");
}

} // namespace
