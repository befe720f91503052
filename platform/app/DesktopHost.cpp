/*
 * Runs the application in an SDL window. The key window is rendered to a Cairo surface at one
 * pixel per point and copied into a streaming texture, and left-button mouse input becomes touches
 * with id 1. Each pass of the loop runs due main-queue work, redraws when asked, then waits for
 * events no longer than the next queue deadline. The queue wakes the loop with a custom SDL event.
 * On exit, the queue hook and URL opener are detached before SDL is torn down.
 */
#include "platform/app/DesktopHost.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <SDL.h>
#include <spawn.h>

#include "platform/app/Application.h"
#include "platform/app/HeadlessHost.h"
#include "platform/foundation/MainQueue.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Window.h"

extern char** environ;

namespace ui {

namespace {

// If the link cannot be read, the empty path gives an empty folder, so the simulator is then
// looked for by relative path in the current directory.
std::filesystem::path executableFolder() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
}

// The system's settings: here the simulator, where the keyboard is enabled and tried. It runs as a
// process of its own, as the real settings app would, with the application's page open; the
// application does not wait for it.
bool openSettings(const std::string& device, bool dark) {
    auto simulator = executableFolder() / "zerapi-sim";
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(simulator, ignored)) {
        std::fprintf(stderr, "the simulator is not installed (%s)\n", simulator.c_str());
        return false;
    }
    std::string program = simulator.string();
    std::string deviceOption = "--device";
    std::string deviceName = device;
    std::string settingsOption = "--settings";
    std::string darkOption = "--dark";
    // posix_spawn takes mutable char* arguments, so each one lives in a local string. When dark is
    // false, the null in the fifth slot ends the list there.
    char* arguments[] = {program.data(),
                         deviceOption.data(),
                         deviceName.data(),
                         settingsOption.data(),
                         dark ? darkOption.data() : nullptr,
                         nullptr};
    pid_t pid = 0;
    // Success only means the process started; the path is used as given, with no PATH search, and
    // the child's exit status is never checked.
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environ) == 0;
}

// One deleter serves all three SDL handle types, with the right overload chosen by the
// unique_ptr's pointer type.
struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

} // namespace

int DesktopHost::run(Application& application, const HostOptions& options) {
    auto window = application.keyWindow();
    if (!window) {
        std::fprintf(stderr, "no scene made a key window\n");
        return 1;
    }
    // SDL is started only once a key window exists, so a missing window fails without touching the
    // display.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot open a window (%s); try --headless\n", SDL_GetError());
        return 1;
    }
    // At one pixel per point, the window's size in points is also its size in pixels.
    Size size = window->bounds().size;
    std::unique_ptr<SDL_Window, SdlDeleter> sdlWindow(SDL_CreateWindow(
        application.manifest().displayName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(size.width), static_cast<int>(size.height), 0));
    if (!sdlWindow) {
        std::fprintf(stderr, "cannot open a window (%s); try --headless\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer(SDL_CreateRenderer(sdlWindow.get(), -1, 0));
    // The texture is only made when the renderer exists, so the single check below covers both
    // failures.
    std::unique_ptr<SDL_Texture, SdlDeleter> texture(
        renderer ? SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     static_cast<int>(size.width), static_cast<int>(size.height))
                 : nullptr);
    if (!texture) {
        std::fprintf(stderr, "cannot draw in the window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    // Work submitted to the main queue from any thread wakes the event loop.
    Uint32 wakeEvent = SDL_RegisterEvents(1);
    auto& queue = foundation::MainQueue::shared();
    queue.wakeWith([wakeEvent] {
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    });

    bool dark = options.dark;
    // The opener captures dark and options by reference, so it must be removed before run returns.
    // Because dark is read at call time, pressing D also changes the style the simulator opens
    // with. urlHandled is shared so the stored opener keeps it alive.
    auto urlHandled = std::make_shared<bool>(false);
    application.setURLOpener([&dark, &options, urlHandled](const URL& url) {
        std::printf("open-url: %s\n", url.absoluteString().c_str());
        std::fflush(stdout);
        *urlHandled = true;
        if (url.absoluteString() == Application::openSettingsURLString)
            return openSettings(options.device, dark);
        return false;
    });

    render::Renderer painter(1);
    bool redraw = true;
    bool running = true;
    bool pressed = false;
    bool mouseDown = false;
    while (running) {
        queue.runDue();
        // needsDisplay is cleared right after rendering, so any change made later marks the window
        // again.
        if (redraw || window->needsDisplay()) {
            auto surface = painter.render(*window);
            window->clearNeedsDisplay();
            // The Cairo surface's pixels are copied into the texture row by row using the
            // surface's stride.
            SDL_UpdateTexture(texture.get(), nullptr, cairo_image_surface_get_data(surface.get()),
                              cairo_image_surface_get_stride(surface.get()));
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
            SDL_RenderClear(renderer.get());
            SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
            SDL_RenderPresent(renderer.get());
            redraw = false;
        }
        // The press happens once, after the first frame is drawn; the loop then keeps running
        // until a URL has been handled.
        if (options.pressSettings && !pressed) {
            pressed = true;
            if (!HeadlessHost::pressFirstButton(*window)) {
                std::fprintf(stderr, "the screen has no button to press\n");
                running = false;
            }
        }
        if (options.pressSettings && *urlHandled)
            break;

        // A deadline 0.25 s away gives a 251 ms wait. The +1 stops truncation from waking the loop
        // just before the deadline. A past deadline gives 0 ms, and no deadline or a distant one
        // caps the wait at 1000 ms.
        int timeout = 1000;
        if (auto deadline = queue.nextDeadline())
            timeout = std::clamp(static_cast<int>((*deadline - queue.now()) * 1000) + 1, 0, 1000);
        SDL_Event event;
        // On a timeout, the loop returns to the top so the due work runs.
        if (!SDL_WaitEventTimeout(&event, timeout))
            continue;
        // The first event is handled, then every event already queued, so a burst of input leads
        // to only one redraw.
        do {
            switch (event.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    running = false;
                } else if (event.key.keysym.sym == SDLK_d) {
                    // The new style keeps the rest of the display environment, including its
                    // insets, and forces a redraw.
                    dark = !dark;
                    DisplayEnvironment environment = application.displayEnvironment();
                    environment.traits.userInterfaceStyle =
                        dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light;
                    application.setDisplayEnvironment(environment);
                    redraw = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = true;
                    window->sendTouch(1, TouchPhase::Began, {double(event.button.x), double(event.button.y)});
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion is only reported as a touch while the left button is held down.
                if (mouseDown)
                    window->sendTouch(1, TouchPhase::Moved, {double(event.motion.x), double(event.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    window->sendTouch(1, TouchPhase::Ended, {double(event.button.x), double(event.button.y)});
                }
                break;
            case SDL_WINDOWEVENT:
                // A lost focus cancels open touches, so a press released outside the window does
                // not stay open.
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                    redraw = true;
                else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    window->cancelAllTouches();
                break;
            default:
                break;
            }
        } while (SDL_PollEvent(&event));
    }
    // Both hooks refer to SDL events and to this frame's locals, so they are cleared before those
    // go away.
    queue.wakeWith(nullptr);
    application.setURLOpener(nullptr);
    // The texture, renderer and window are released in that order before SDL_Quit.
    texture.reset();
    renderer.reset();
    sdlWindow.reset();
    SDL_Quit();
    return 0;
}

} // namespace ui
