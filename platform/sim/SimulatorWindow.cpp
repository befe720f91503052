/*
 * Shows the Simulator in an SDL window. Each frame is drawn by Cairo into an image surface, copied
 * to a streaming texture and presented, with a status strip under the device screen. open sets up
 * SDL, sizes the window to the display and has the main queue's wake callback push a custom event.
 * step waits for events or the queue's next deadline, handles the events, runs due main-queue
 * work, lets the simulator place its keyboard and redraws when either side is dirty. Mouse buttons
 * become touches, typed text becomes key taps, and function keys change the screen, the field's
 * traits and the settings page.
 */
#include "platform/sim/SimulatorWindow.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>
#include <pango/pangocairo.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/host/TextDocument.h"
#include "platform/host/TextInputTraits.h"
#include "platform/sim/Simulator.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLayout.h"

namespace sim {
namespace {

// In points, like the screen, and scaled with it. It holds the two lines of statusLine.
constexpr double kStatusHeight = 36; // points, under the device screen

// Steps to the next value in all. No value gives the first; the last value, or one not in all,
// gives nullopt. For example, URL is last, so it becomes nullopt, and nullopt becomes Default.
template <class Enum, std::size_t N>
std::optional<Enum> nextOf(std::optional<Enum> value, const std::array<Enum, N>& all) {
    // Cycles through the values the keyboard reacts to most, then "none" (the field does not answer).
    if (!value)
        return all.front();
    auto it = std::find(all.begin(), all.end(), *value);
    if (it == all.end() || ++it == all.end())
        return std::nullopt;
    return *it;
}

constexpr std::array kKeyboardCycle{
    host::KeyboardType::Default,      host::KeyboardType::NumberPad,
    host::KeyboardType::DecimalPad,   host::KeyboardType::NumbersAndPunctuation,
    host::KeyboardType::EmailAddress, host::KeyboardType::URL};
constexpr std::array kReturnCycle{host::ReturnKeyType::Default, host::ReturnKeyType::Go,
                                  host::ReturnKeyType::Search,  host::ReturnKeyType::Send,
                                  host::ReturnKeyType::Done,    host::ReturnKeyType::Next};

} // namespace

std::unique_ptr<SimulatorWindow> SimulatorWindow::open(Simulator& simulator, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SimulatorWindow> w(new SimulatorWindow(simulator));
    // A user event type, used only to wake SDL_WaitEvent.
    w->wakeEvent_ = SDL_RegisterEvents(1);
    // The window is made at its final size: a bare X server (no window manager) tells nobody of a resize
    // before the first input event, and the renderer would go on drawing into the size it was made with.
    w->chooseSize(0);
    w->window_ = SDL_CreateWindow("Zerapi keyboard simulator", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  w->width_, w->height_, SDL_WINDOW_SHOWN);
    // Returning here destroys w, whose destructor clears the wake callback and calls SDL_Quit.
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    // Work submitted to the main queue (from background threads too) interrupts the wait for events.
    auto pending = w->wakePending_;
    auto type = w->wakeEvent_;
    foundation::MainQueue::shared().wakeWith([pending, type] {
        if (pending->exchange(true))
            return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    });
    // Turns on SDL_TEXTINPUT events, which typeText turns into key taps.
    SDL_StartTextInput();
    // resize makes the texture and frame surface that redraw draws into, so it must come first.
    w->resize();
    w->redraw(); // the first frame, whole, before any event arrives
    return w;
}

// Clears the wake callback first, so work submitted from other threads no longer pushes events
// once SDL is shut down.
SimulatorWindow::~SimulatorWindow() {
    foundation::MainQueue::shared().wakeWith(nullptr);
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_Quit();
}

// The scale never goes above 1, shrinks to fit the display's usable bounds less 48 pixels of
// height and 16 of width, and never goes below 0.25. For example, a 390 × 844 screen is 880 points
// high with the strip; on usable bounds 708 pixels high, (708 − 48) / 880 = 0.75, so the window is
// 293 × 660. A negative display index keeps scale 1.
void SimulatorWindow::chooseSize(int display) {
    auto screen = simulator_.screenSize();
    double pointsHigh = screen.height + kStatusHeight;
    scale_ = 1;
    SDL_Rect usable;
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.h > 0 && usable.w > 0)
        scale_ = std::min({1.0, (usable.h - 48) / pointsHigh, (usable.w - 16) / screen.width});
    scale_ = std::max(scale_, 0.25);
    width_ = static_cast<int>(std::ceil(screen.width * scale_));
    height_ = static_cast<int>(std::ceil(pointsHigh * scale_));
}

// Asks again for the display the window is on and resizes the window only when its size differs.
// The texture and Cairo surface are always remade at the new size, and dirty_ is set, so the next
// step draws a whole frame.
void SimulatorWindow::resize() {
    chooseSize(SDL_GetWindowDisplayIndex(window_));
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(window_, &shownWidth, &shownHeight);
    if (shownWidth != width_ || shownHeight != height_)
        SDL_SetWindowSize(window_, width_, height_);
    if (texture_)
        SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
    dirty_ = true;
}

// Inverse of windowPointFor: at scale 0.75, window pixel 150 is screen point 200.
ui::Point SimulatorWindow::screenPointFor(int x, int y) const {
    return {x / scale_, y / scale_};
}

SDL_Point SimulatorWindow::windowPointFor(ui::Point p) const {
    return {static_cast<int>(std::lround(p.x * scale_)), static_cast<int>(std::lround(p.y * scale_))};
}

void SimulatorWindow::run() {
    while (step(-1)) {
    }
}

// The wait is the time to the queue's next deadline, rounded up to milliseconds (0.0124 s gives 13
// ms, a past deadline gives 0). It is capped by maxWaitSeconds when that is not negative. With
// neither, the wait blocks until an event arrives. After the first event, all pending events are
// handled without waiting. pump comes after the queue has run, so height changes from that work
// are applied before drawing. Returns false once SDL_QUIT has been handled.
bool SimulatorWindow::step(double maxWaitSeconds) {
    auto& queue = foundation::MainQueue::shared();
    int timeout = -1;
    if (auto deadline = queue.nextDeadline())
        timeout = static_cast<int>(std::ceil(std::max(0.0, *deadline - queue.now()) * 1000));
    if (maxWaitSeconds >= 0) {
        int cap = static_cast<int>(std::ceil(maxWaitSeconds * 1000));
        timeout = timeout < 0 ? cap : std::min(timeout, cap);
    }
    SDL_Event event;
    bool got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
    while (got) {
        handle(event);
        got = SDL_PollEvent(&event);
    }
    if (queue.runDue() > 0)
        dirty_ = true;
    simulator_.pump();
    if (dirty_ || simulator_.needsDisplay())
        redraw();
    return !quit_;
}

// Taps the first key with this title through the simulator's touch routing, at the key's centre.
// When the settings page is open, the tap goes to the page. A missing key leaves a message in the
// status line instead.
void SimulatorWindow::tapKey(const std::string& title) {
    auto* key = simulator_.findKey(title, 0);
    if (!key) {
        message_ = "no key \u201C" + title + "\u201D on this page";
        dirty_ = true;
        return;
    }
    auto p = simulator_.centreOnScreen(*key);
    simulator_.touchDown(p);
    simulator_.touchUp();
    message_.clear();
}

// Ignored while the keyboard is hidden. Each character becomes one tap. A title found in neither
// case is still tapped as is, so it reports the missing key.
void SimulatorWindow::typeText(const std::string& text) {
    if (!simulator_.isKeyboardShown())
        return;
    for (auto c : foundation::text::characters(text)) {
        std::string title(c);
        if (title == " ") {
            tapKey("space");
        } else if (simulator_.findKey(title, 0)) {
            tapKey(title);
        } else {
            // The keyboard decides capitals itself (shift, automatic capitals): tap the key of either case.
            auto lower = foundation::text::lowercased(title), upper = foundation::text::uppercased(title);
            tapKey(simulator_.findKey(lower, 0) ? lower : simulator_.findKey(upper, 0) ? upper : title);
        }
    }
}

// The wake event only clears the pending flag; the queued work itself runs in step after the
// events.
void SimulatorWindow::handle(const SDL_Event& event) {
    if (event.type == wakeEvent_) {
        wakePending_->store(false);
        return;
    }
    auto& doc = simulator_.document();
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            dirty_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            auto p = screenPointFor(event.button.x, event.button.y);
            // Touching the field brings the keyboard back, as focusing a text field does.
            if (!simulator_.isKeyboardShown() && simulator_.fieldFrame().contains(p))
                simulator_.appear();
            mouseDown_ = true;
            simulator_.touchDown(p);
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_)
            simulator_.touchMove(screenPointFor(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            // touchUp sends Ended at the last recorded point, so the release position is recorded
            // first.
            simulator_.touchMove(screenPointFor(event.button.x, event.button.y));
            simulator_.touchUp();
        }
        break;
    case SDL_TEXTINPUT:
        // Skipped while the mouse is held, since a tap's touchDown would end the finger's touch.
        if (!mouseDown_)
            typeText(event.text.text);
        break;
    case SDL_KEYDOWN: {
        if (mouseDown_)
            break;
        auto key = event.key.keysym.sym;
        if (key == SDLK_BACKSPACE) {
            // Backspace taps the key with this title.
            tapKey("\u232B");
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            // describe returns JSON. Parsing with exceptions off turns malformed text into a
            // discarded value, which is_string rejects, so only a JSON string is tapped.
            if (auto text = simulator_.describe("return")) {
                if (auto title = nlohmann::json::parse(*text, nullptr, false); title.is_string())
                    tapKey(title.get<std::string>());
            }
        } else if (key == SDLK_F1) {
            simulator_.setDark(!simulator_.isDark());
        } else if (key == SDLK_F2) {
            simulator_.rotate();
            // The screen's size changed, so the window, texture and surface must follow.
            resize();
        } else if (key == SDLK_F3) {
            simulator_.setDevice(nextDevice(simulator_.device().name));
            resize();
        } else if (key == SDLK_F4) {
            simulator_.setKeyboardType(nextOf(doc.keyboardType(), kKeyboardCycle));
        } else if (key == SDLK_F5) {
            simulator_.setReturnKeyType(nextOf(doc.returnKeyType(), kReturnCycle));
        } else if (key == SDLK_F6) {
            simulator_.setSecure(!doc.isSecureTextEntry());
        } else if (key == SDLK_F7) {
            // Toggles the settings page; if it cannot open, its error goes to the status line.
            std::string error;
            if (simulator_.isShowingSettings())
                simulator_.closeSettings();
            else if (!simulator_.openSettings(error))
                message_ = error;
        } else if (key == SDLK_ESCAPE) { // the user leaves the field; touching it shows the keyboard again
            if (simulator_.isKeyboardShown())
                simulator_.disappear();
            else
                simulator_.appear();
        } else if (key == SDLK_LEFT && doc.cursor() > 0) {
            simulator_.setCursor(doc.cursor() - 1);
        } else if (key == SDLK_RIGHT) {
            simulator_.setCursor(std::min(doc.characterCount(), doc.cursor() + 1));
        } else {
            // Other keys return without marking the window dirty.
            break;
        }
        dirty_ = true;
        break;
    }
    default:
        break;
    }
}

std::string SimulatorWindow::statusLine() const {
    // document() is not const; the document is only read here.
    const auto& doc = const_cast<Simulator&>(simulator_).document();
    std::string state = simulator_.device().name + (simulator_.isLandscape() ? " landscape" : " portrait") +
                        " \u00B7 " + (simulator_.isDark() ? "dark" : "light") + " \u00B7 keyboard " +
                        host::description(doc.keyboardType()) + " \u00B7 return " +
                        host::description(doc.returnKeyType()) + " \u00B7 secure " +
                        (doc.isSecureTextEntry() ? "yes" : "no");
    if (!message_.empty())
        state += " \u00B7 " + message_;
    return state +
           "\nF1 style  F2 rotate  F3 device  F4 keyboard  F5 return  F6 secure  F7 settings  Esc hide";
}

// Draws into the frame surface with the context scaled, so the simulator and the strip below
// screen.height both work in points. The surface's bytes are copied into the texture using Cairo's
// stride as the row pitch; both are 32-bit ARGB.
void SimulatorWindow::redraw() {
    cairo_t* cr = cairo_create(frame_.get());
    cairo_scale(cr, scale_, scale_);
    simulator_.draw(cr, scale_);
    auto screen = simulator_.screenSize();
    cairo_rectangle(cr, 0, screen.height, screen.width, kStatusHeight);
    cairo_set_source_rgb(cr, 0.18, 0.18, 0.2);
    cairo_fill(cr);
    ui::TextLayout::Style style;
    style.font = ui::Font::systemFont(11);
    style.color = ui::Color(0.92, 0.92, 0.94);
    style.numberOfLines = 2;
    style.width = screen.width - 12;
    auto layout = ui::TextLayout::makeLayout(cr, ui::AttributedString(statusLine()), style, {});
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.94);
    cairo_move_to(cr, 6, screen.height + 3);
    pango_cairo_show_layout(cr, layout.get());
    cairo_destroy(cr);
    cairo_surface_flush(frame_.get());

    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(frame_.get()),
                      cairo_image_surface_get_stride(frame_.get()));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    dirty_ = false;
    ++frames_;
}

// Copies the texture to the renderer again and reads its pixels into a new Cairo surface without
// presenting. mark_dirty tells Cairo that its data changed outside Cairo.
render::SurfacePtr SimulatorWindow::readPixels() {
    render::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                         cairo_image_surface_get_data(surface.get()),
                         cairo_image_surface_get_stride(surface.get()));
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace sim
