#pragma once

// The simulator's SDL window: shows the Simulator's screen with a status line under it, turns mouse
// presses into touches and the computer's keyboard into key taps, and runs the main queue inside the
// SDL event loop. It waits for events or for the main queue's next deadline; work submitted from other
// threads wakes it through MainQueue::wakeWith; it redraws only when something changed.
//
// Keys: F1 light/dark, F2 rotate, F3 device, F4 the field's keyboard type, F5 its return key type,
// F6 secure entry, Esc hides or shows the keyboard (a click in the field shows it too), Left/Right move
// the cursor. Typed characters,
// Backspace and Return tap the matching key of the shown page.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/render/Renderer.h"
#include "platform/ui/Geometry.h"

namespace sim {

class Simulator;

class SimulatorWindow {
public:
    // Opens the window (SDL video must be available); nullptr with a message in error otherwise.
    static std::unique_ptr<SimulatorWindow> open(Simulator& simulator, std::string& error);
    ~SimulatorWindow();
    SimulatorWindow(const SimulatorWindow&) = delete;
    SimulatorWindow& operator=(const SimulatorWindow&) = delete;

    // Runs until the window is closed.
    void run();
    // One turn of the loop: waits for an event for at most maxWaitSeconds (or until the main queue's
    // next deadline, whichever is sooner; a negative value waits as long as needed), handles every
    // pending event, runs the main queue's due work and redraws if something changed. Answers false
    // once the window was asked to close.
    bool step(double maxWaitSeconds);

    // Where a point of the device screen (in points) lies in the window, in window pixels.
    SDL_Point windowPointFor(ui::Point screenPoint) const;
    SDL_Window* sdlWindow() const { return window_; }
    // The window's content as last presented, read back from the SDL renderer (ARGB32).
    render::SurfacePtr readPixels();
    const std::string& statusMessage() const { return message_; }
    std::size_t framesDrawn() const { return frames_; }

private:
    explicit SimulatorWindow(Simulator& simulator)
        : simulator_(simulator) {}
    void handle(const SDL_Event& event);
    void typeText(const std::string& text);
    void tapKey(const std::string& title);
    // The scale and the window's size in pixels for the device screen on the given display.
    void chooseSize(int display);
    void resize();
    void redraw();
    std::string statusLine() const;
    ui::Point screenPointFor(int x, int y) const;

    Simulator& simulator_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    render::SurfacePtr frame_;
    std::uint32_t wakeEvent_ = 0;
    std::shared_ptr<std::atomic<bool>> wakePending_ = std::make_shared<std::atomic<bool>>(false);
    double scale_ = 1; // window pixels per point
    int width_ = 0, height_ = 0;
    bool mouseDown_ = false;
    bool quit_ = false;
    bool dirty_ = true;
    std::string message_;
    std::size_t frames_ = 0;
};

} // namespace sim
