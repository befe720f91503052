// The application manifest: the app's own file, and broken manifests reported with their fault.

#include <gtest/gtest.h>

#include "platform/app/AppManifest.h"
#include "tests/app/AppFixture.h"

namespace {

// Reads the real manifest through the fixture. The fixture throws with the reader's error if the
// file cannot be read or parsed, so a broken manifest fails here rather than further down.
TEST(AppManifestTest, DeclaresTheAppItsScenesAndItsKeyboardExtension) {
    auto manifest = apptest::appManifest();
    EXPECT_EQ(manifest.displayName(), "Zẽ́rapi Keyboard");
    EXPECT_EQ(manifest.executable(), "ZerapiKeyboard");
    EXPECT_EQ(
        manifest.sceneDelegateClassName(ui::SceneSessionRole::WindowApplication, "Default Configuration"),
        "SceneDelegate");
    // A configuration name the manifest does not declare for the role yields an empty optional,
    // not the default configuration.
    EXPECT_EQ(manifest.sceneDelegateClassName(ui::SceneSessionRole::WindowApplication, "Other"),
              std::nullopt);
    // An ASSERT, because the next two lines index element 0 and must not run on an empty list.
    ASSERT_EQ(manifest.extensions().size(), 1u);
    EXPECT_EQ(manifest.extensions()[0].bundleName, "ZerapiKeyboardKeyboard");
    EXPECT_EQ(manifest.extensions()[0].extensionPoint, "keyboard-service");
}

// Each case must be rejected, and its error must contain the fault text. Only a substring is
// matched, so the reader may add context around it.
TEST(AppManifestTest, RejectsBrokenManifestsNamingTheFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    const std::string scenes = R"("sceneManifest": {"sceneConfigurations": {}})";
    // Each case adds one fault: bad syntax, a non-object root, a missing bundleIdentifier, a
    // displayName of the wrong type, a missing sceneManifest, an unknown role, a configuration
    // without delegateClassName, and an extension without extensionPoint.
    for (const Case& c : {
             Case{"{", "not valid JSON"},
             Case{"[]", "must be a JSON object"},
             Case{R"({"displayName": "A", "executable": "a", "sceneManifest": {}})", "bundleIdentifier"},
             Case{R"({"bundleIdentifier": "a", "displayName": 3, "executable": "a"})", "displayName"},
             Case{R"({"bundleIdentifier": "a", "displayName": "A", "executable": "a"})", "sceneManifest"},
             Case{R"({"bundleIdentifier": "a", "displayName": "A", "executable": "a",
                      "sceneManifest": {"sceneConfigurations": {"carPlay": []}}})",
                  "unknown session role \"carPlay\""},
             Case{R"({"bundleIdentifier": "a", "displayName": "A", "executable": "a",
                      "sceneManifest": {"sceneConfigurations": {"windowApplication": [{"name": "D"}]}}})",
                  "delegateClassName"},
             Case{R"({"bundleIdentifier": "a", "displayName": "A", "executable": "a",
                      "sceneManifest": {"sceneConfigurations": {}}, "extensions": [{"bundleName": "K"}]})",
                  "extensionPoint"},
         }) {
        std::string error;
        EXPECT_FALSE(ui::AppManifest::parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

} // namespace
