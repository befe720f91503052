// The ZerapiKeyboard program as a user or a script runs it, headless.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <cairo.h>
#include <sys/wait.h>

namespace {

// status holds the exit code, or -1 when the program could not be started or did not exit
// normally.
struct ProgramRun {
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs the program named by ZK_APP_PROGRAM through the shell with the given arguments. popen
// captures only standard output, so standard error goes to a file in the test's folder, read back
// after the program ends. Output arrives in 256-byte chunks, each appended, so long lines come in
// pieces but end up whole.
ProgramRun runProgram(const std::string& arguments, const std::filesystem::path& folder) {
    ProgramRun run;
    auto errorFile = folder / "stderr.txt";
    std::string command = std::string(ZK_APP_PROGRAM) + " " + arguments + " 2>" + errorFile.string();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    int status = pclose(pipe);
    // pclose gives a wait status. A program killed by a signal fails WIFEXITED and is reported as
    // -1, the same as a failed start.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorFile);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return run;
}

class ProgramTest : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests do not share files. TearDown removes it
    // with everything the program wrote.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("zk-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

// The settings button's request is printed on standard output instead of opening anything, and the
// program then exits with status 0.
TEST_F(ProgramTest, PressingSettingsPrintsTheURLRequestAndExits) {
    ProgramRun run = runProgram("--headless --press-settings", folder_);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "open-url: app-settings:\n");
}

// The page's background in light and dark, read from the screenshot below the navigation bar.
TEST_F(ProgramTest, WritesScreenshotsInLightAndDark) {
    // Each option runs the program once: no option expects a white page (blue byte 255) and --dark
    // a black one (0). The screenshot is at scale 2, 780 x 1688 pixels. Pixel row 400, column 10
    // is the point (5, 200), below the bar.
    for (auto [option, expected] : {std::pair{"", 255}, {"--dark", 0}}) {
        auto file = folder_ / (std::string("shot") + option + ".png");
        ProgramRun run =
            runProgram(std::string("--headless --screenshot ") + file.string() + " " + option, folder_);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, "");
        cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(png), 390 * 2);
        EXPECT_EQ(cairo_image_surface_get_height(png), 844 * 2);
        // A point in the left margin of the page, below the bar.
        auto* row = cairo_image_surface_get_data(png) + 400 * cairo_image_surface_get_stride(png);
        std::uint32_t pixel = reinterpret_cast<std::uint32_t*>(row)[10];
        // Only the low byte, blue, is compared. With alpha also 0xFF, the premultiplied value
        // equals the colour itself.
        EXPECT_EQ(pixel & 0xFF, static_cast<std::uint32_t>(expected)) << option;
        EXPECT_EQ(pixel >> 24, 0xFFu) << option;
        cairo_surface_destroy(png);
    }
}

// The app's page in the system settings, from the schema in the app's bundle: the grouped page's
// background beside the cards in light and dark.
TEST_F(ProgramTest, RendersTheSettingsPageInLightAndDark) {
    // The grouped page's light background is expected as 247 in the blue byte, within 1, and 0 in
    // dark.
    for (auto [option, expected] : {std::pair{"", 247}, {"--dark", 0}}) {
        auto file = folder_ / (std::string("settings") + option + ".png");
        ProgramRun run = runProgram(
            std::string("--headless --settings --screenshot ") + file.string() + " " + option, folder_);
        ASSERT_EQ(run.status, 0) << run.errors;
        cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        auto* row = cairo_image_surface_get_data(png) + 400 * cairo_image_surface_get_stride(png);
        std::uint32_t pixel = reinterpret_cast<std::uint32_t*>(row)[10];
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), expected, 1) << option;
        cairo_surface_destroy(png);
    }
    // Without --headless, the --settings option is refused with exit status 2 and a message naming
    // the requirement.
    ProgramRun run = runProgram("--settings", folder_);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("--settings needs --headless"), std::string::npos) << run.errors;
}

// An unknown option also exits 2 and prints nothing on standard output. Both the option's name and
// the usage text go to standard error.
TEST_F(ProgramTest, RejectsUnknownOptions) {
    ProgramRun run = runProgram("--headless --frobnicate", folder_);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("unknown option \"--frobnicate\""), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("usage:"), std::string::npos) << run.errors;
}

} // namespace
