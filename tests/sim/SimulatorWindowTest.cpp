#include "platform/sim/SimulatorWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/Dispatch.h"
#include "platform/host/TextDocument.h"
#include "platform/ui/Button.h"
#include "tests/sim/SimFixture.h"

// AddressSanitizer builds: this process runs SDL, X11 and D-Bus, whose libraries keep allocations until
// exit (some reached only from others, which suppressions cannot name). Leaks of our own code are the
// business of the other tests, which check them.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// A private X server for the test; absent when Xvfb cannot be started.
class XServer {
public:
    XServer() {
        display_ = 90 + ::getpid() % 400;
        // Appended piece by piece: GCC 12 at -O3 warns falsely about "literal" + std::string here.
        std::string number = std::to_string(display_), socket = "/tmp/.X11-unix/X", name = ":";
        socket += number;
        name += number;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waiting for a server to come up is real time, not the keyboard's.
        for (int i = 0; i < 100 && pid_ > 0 && !std::filesystem::exists(socket); ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ready_ = pid_ > 0 && std::filesystem::exists(socket);
        if (ready_)
            ::setenv("DISPLAY", name.c_str(), 1);
    }
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }

private:
    int display_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

struct Rgb {
    int r, g, b;
};
Rgb pixel(cairo_surface_t* s, SDL_Point p) {
    auto* row = cairo_image_surface_get_data(s) + p.y * cairo_image_surface_get_stride(s);
    std::uint32_t v = reinterpret_cast<std::uint32_t*>(row)[p.x];
    return {static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
            static_cast<int>(v & 0xff)};
}

} // namespace

class SimulatorWindowTest : public SimFixture {
protected:
    void click(sim::SimulatorWindow& window, ui::Point screenPoint) {
        auto p = window.windowPointFor(screenPoint);
        for (auto type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(window.sdlWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = p.x;
            e.button.y = p.y;
            SDL_PushEvent(&e);
            window.step(0.05);
        }
    }
    void type(sim::SimulatorWindow& window, const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window.sdlWindow());
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        SDL_PushEvent(&e);
        window.step(0.05);
    }
    void press(sim::SimulatorWindow& window, SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window.sdlWindow());
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        window.step(0.05);
    }
};

TEST_F(SimulatorWindowTest, ClicksAndTypingReachTheDocumentAndTheWindowShowsTheDarkKeys) {
    XServer x;
    if (!x.ready())
        GTEST_SKIP() << "no X server (Xvfb) could be started";
    auto o = options();
    o.virtualTime = false; // the window runs on the system clock, as for a person
    o.dark = true;
    auto& sim = simulator(o);
    sim.appear();
    std::string error;
    auto window = sim::SimulatorWindow::open(sim, error);
    if (!window)
        GTEST_SKIP() << error;

    // The first frame is whole before any event arrives: a key far from the window's top-left corner
    // already shows its dark background (a bare X server used to keep the first 100 x 100 px only).
    auto darkKeyAt = [&](const std::string& title) {
        auto* key = sim.findKey(title, 0);
        EXPECT_NE(key, nullptr) << title;
        auto keyFrame = key ? key->convertRect(key->bounds(), nullptr) : ui::Rect{};
        return pixel(window->readPixels().get(),
                     window->windowPointFor({keyFrame.minX() + 4, keyFrame.maxY() - 5}));
    };
    auto first = darkKeyAt("l");
    EXPECT_NEAR(first.r, 36, 3);
    EXPECT_NEAR(first.g, 29, 3);
    EXPECT_NEAR(first.b, 20, 3);
    window->step(0.05);

    auto* k = sim.findKey("k", 0);
    ASSERT_NE(k, nullptr);
    click(*window, sim.centreOnScreen(*k));
    EXPECT_EQ(sim.document().text(), "K");
    type(*window, "e");
    type(*window, "l");
    EXPECT_EQ(sim.document().text(), "Kel");
    press(*window, SDLK_BACKSPACE);
    EXPECT_EQ(sim.document().text(), "Ke");

    // A click at the start of the field moves the cursor there (a host-side change).
    auto field = sim.fieldFrame();
    click(*window, {field.minX() + 11, field.minY() + 14});
    EXPECT_EQ(sim.document().cursor(), 0u);

    // What the window shows: a normal key's dark background, away from its title.
    auto* a = sim.findKey("a", 0);
    ASSERT_NE(a, nullptr);
    auto keyFrame = a->convertRect(a->bounds(), nullptr);
    auto inKey = window->windowPointFor({keyFrame.minX() + 4, keyFrame.maxY() - 5});
    auto frame = window->readPixels();
    auto dark = pixel(frame.get(), inKey);
    EXPECT_NEAR(dark.r, 36, 3);
    EXPECT_NEAR(dark.g, 29, 3);
    EXPECT_NEAR(dark.b, 20, 3);

    // F1 switches to light: the same key turns white.
    press(*window, SDLK_F1);
    EXPECT_FALSE(sim.isDark());
    frame = window->readPixels();
    auto light = pixel(frame.get(), inKey);
    EXPECT_GT(light.r, 245);
    EXPECT_GT(light.g, 245);
    EXPECT_GT(light.b, 245);

    // Esc leaves the field and hides the keyboard; a click in the field brings it back.
    press(*window, SDLK_ESCAPE);
    EXPECT_FALSE(sim.isKeyboardShown());
    click(*window, {field.midX(), field.midY()});
    EXPECT_TRUE(sim.isKeyboardShown());

    // Once the debounced search has come back, nothing changes and nothing is drawn.
    for (int i = 0; i < 40 && (foundation::MainQueue::shared().hasPending() ||
                               !foundation::GlobalQueue::userInitiated().isIdle());
         ++i)
        window->step(0.1);
    window->step(0.05);
    auto frames = window->framesDrawn();
    window->step(0.05);
    window->step(0.05);
    EXPECT_EQ(window->framesDrawn(), frames);
}
