/*
 * Tests Bundle, which pairs a folder with an identifier and finds named resources only as regular
 * files inside that folder's resources subfolder, together with readWholeFile and the process-wide
 * main bundle that the host sets. Each test builds its files in a TemporaryFolder.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include "tests/foundation/TemporaryFolder.h"

using foundation::Bundle;

TEST(BundleTest, FindsResourcesByNameAndExtension) {
    TemporaryFolder folder;
    folder.write("resources/suggestions.json", "{\"entries\": []}");
    folder.write("resources/README", "plain");
    // A folder named like a resource makes the lookup check what kind of entry it finds, not just
    // that the name exists.
    std::filesystem::create_directories(folder.path() / "resources" / "emoji.json");
    // The same name at the top level is ignored, because only the resources subfolder is searched.
    folder.write("suggestions.json", "outside the resources folder");
    Bundle bundle(folder.path(), "org.zerapi.keyboard.test");

    EXPECT_EQ(bundle.identifier(), "org.zerapi.keyboard.test");
    EXPECT_EQ(bundle.urlForResource("suggestions", "json"), folder.path() / "resources" / "suggestions.json");
    // An empty extension finds the bare file name.
    EXPECT_EQ(bundle.urlForResource("README", ""), folder.path() / "resources" / "README");
    EXPECT_EQ(bundle.urlForResource("suggestions", "txt"), std::nullopt);
    EXPECT_EQ(bundle.urlForResource("missing", "json"), std::nullopt);
    EXPECT_EQ(bundle.urlForResource("emoji", "json"), std::nullopt) << "a folder is not a resource";
    EXPECT_EQ(bundle.urlForResource("", "json"), std::nullopt);
    EXPECT_EQ(Bundle("/nonexistent/zk", "x").urlForResource("suggestions", "json"), std::nullopt);
}

TEST(BundleTest, ReadWholeFileKeepsEveryByteOrAnswersNothing) {
    TemporaryFolder folder;
    // The length keeps the embedded NUL and what follows it: 19 visible bytes plus the literal's
    // final NUL make 20.
    const std::string bytes("\xEF\xBB\xBF{\"z\":\"\xC9\x94\"}\0tail\n", 20);
    const auto file = folder.write("data.bin", bytes);
    EXPECT_EQ(foundation::readWholeFile(file), bytes);
    // An empty file gives an empty string, not nullopt, so empty and missing stay distinct.
    EXPECT_EQ(foundation::readWholeFile(folder.write("empty", "")), std::string());
    EXPECT_EQ(foundation::readWholeFile(folder.path() / "missing"), std::nullopt);
    EXPECT_EQ(foundation::readWholeFile(folder.path()), std::nullopt) << "a folder is not readable as a file";
}

TEST(BundleTest, MainBundleIsWhatTheHostSets) {
    TemporaryFolder folder;
    Bundle::setMain(Bundle(folder.path(), "org.zerapi.keyboard.main"));
    EXPECT_EQ(Bundle::main().identifier(), "org.zerapi.keyboard.main");
    EXPECT_EQ(Bundle::main().path(), folder.path());
}
