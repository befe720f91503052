#include "platform/wayland/OnScreenKeyboard.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <utility>

#include <poll.h>

#include "platform/foundation/MainQueue.h"
#include "platform/host/InputViewController.h"
#include "platform/host/TextDocument.h"
#include "platform/render/Renderer.h"
#include "platform/script/ScriptRunner.h"
#include "platform/ui/DamageTracker.h"
#include "platform/ui/Window.h"
#include "platform/wayland/ClientMirror.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/ExtensionHost.h"
#include "platform/wayland/InputMethod.h"
#include "platform/wayland/KeyboardActivation.h"
#include "platform/wayland/KeyboardSurface.h"
#include "platform/wayland/LoopWake.h"
#include "platform/wayland/OskService.h"
#include "platform/wayland/TouchInput.h"
#include "platform/wayland/VirtualKeyboard.h"

namespace wayland {

namespace {
constexpr double kFallbackScreenWidth = 390, kFallbackScreenHeight = 844;
// The hiding gesture: a slide down that starts in the keyboard's top strip (the suggestion bar) and goes
// at least this far, mostly downwards.
constexpr double kHideSlideStart = 44, kHideSlideDistance = 80;
} // namespace

// Ties the parts together: the input method's states go to the mirror and show or hide the keyboard,
// the mirror's edits go out through the input method and the virtual keyboard, touches on the surface go
// to the keyboard's window, and the keyboard's views are drawn into the surface.
struct OnScreenKeyboard::Impl final : ClientMirror::Delegate,
                                      TouchTarget,
                                      KeyboardSurface::Delegate,
                                      KeyboardActivation::Delegate {
    OnScreenKeyboardOptions options;
    std::ostream* status = nullptr;

    // Declared in the order they must be made; destroyed in reverse, the connection last.
    std::unique_ptr<Connection> connection;
    std::unique_ptr<ExtensionHost> host;
    std::unique_ptr<ClientMirror> mirror;
    std::unique_ptr<VirtualKeyboard> virtualKeyboard;
    std::unique_ptr<InputMethod> inputMethod;
    std::unique_ptr<KeyboardSurface> surface;
    std::unique_ptr<TouchInput> touches;
    LoopWake wake;
    std::unique_ptr<OskService> service;
    std::unique_ptr<KeyboardActivation> activation;

    std::optional<ui::Point> touchStart;   // surface points
    bool redrawNeeded = true;              // the whole surface, else only what the views changed
    ui::DamageTracker damageTracker;       // what the views changed since the last frame
    std::optional<ui::Rect> pendingDamage; // changed, not yet drawn (no buffer was free)
    bool outputChanged = false;            // the surface moved to another output
    bool drawnSinceShown = false;          // "drawn" is announced once per appearance
    bool announceDrawn = false;

    // Script mode.
    std::vector<std::string> scriptLines;
    std::size_t nextScriptLine = 0;
    bool scriptStarted = false;
    bool scriptFinished = false;
    std::unique_ptr<script::ScriptRunner> runner;
    // `pause SECONDS`: real time for the client, the keyboard's clock standing still.
    std::optional<std::chrono::steady_clock::time_point> pausedUntil;
    int exitStatus = 0;
    bool stopping = false;

    ~Impl() override {
        foundation::MainQueue::shared().wakeWith(nullptr);
        service.reset();
        activation.reset();
        if (host && host->isKeyboardShown())
            host->disappear();
        touches.reset();
        surface.reset();
        inputMethod.reset();
        virtualKeyboard.reset();
        mirror.reset();
        host.reset();
    }

    void say(const std::string& line) { *status << "zerapi-osk: " << line << std::endl; }

    // The output the keyboard is on, in surface-local units (points).
    ui::Size screenSize() const {
        const auto* o = surface ? surface->output() : connection->primaryOutput();
        auto size = o ? o->pointSize() : ui::Size{};
        if (size.width <= 0 || size.height <= 0)
            return {kFallbackScreenWidth, kFallbackScreenHeight};
        return size;
    }

    int keyboardHeight() const { return static_cast<int>(std::lround(host->keyboardFrame().height())); }

    // ClientMirror::Delegate.
    void commitString(std::string_view text) override { inputMethod->commitString(text); }
    void pressKey(ClientMirror::Key key) override {
        if (key == ClientMirror::Key::BackSpace)
            virtualKeyboard->tapBackspace();
        else
            virtualKeyboard->tapReturn();
    }
    void typeText(std::string_view text) override { virtualKeyboard->typeText(text); }
    void textWillChange() override {
        if (auto controller = host->controller()) {
            auto proxy = controller->textDocumentProxy();
            controller->textWillChange(proxy.get());
        }
    }
    void textDidChange() override {
        if (auto controller = host->controller()) {
            auto proxy = controller->textDocumentProxy();
            controller->textDidChange(proxy.get());
        }
    }

    // TouchTarget: surface points are the keyboard's frame on the screen.
    bool acceptsTouches() const override {
        return host && host->isKeyboardShown() && activation->presence().servesField() &&
               !(scriptStarted && !scriptFinished);
    }
    ui::Point onScreen(ui::Point p) const { return {p.x, p.y + host->keyboardFrame().minY()}; }
    void touchDown(ui::Point p) override {
        touchStart = p;
        host->touchDown(onScreen(p));
    }
    void touchMove(ui::Point p) override {
        if (touchStart && touchStart->y <= kHideSlideStart && p.y - touchStart->y >= kHideSlideDistance &&
            p.y - touchStart->y >= 2 * std::abs(p.x - touchStart->x)) {
            touchStart.reset();
            host->touchCancel();
            activation->userHides(inputMethod->current());
            return;
        }
        host->touchMove(onScreen(p));
    }
    void touchUp() override {
        touchStart.reset();
        host->touchUp();
    }
    void touchCancel() override {
        touchStart.reset();
        host->touchCancel();
    }

    // KeyboardSurface::Delegate.
    void surfaceConfigured(int width, int) override {
        if (width > 0)
            host->setScreenSize({static_cast<double>(width), screenSize().height});
        redrawNeeded = true;
    }
    void surfaceOutputChanged() override {
        // Another output: its size is the keyboard's screen now.
        outputChanged = true;
        redrawNeeded = true;
    }
    void surfaceClosed() override {
        // The surface's output went: a new surface while shown.
        surface->hide();
        touches->setSurface(nullptr);
        if (host->isKeyboardShown()) {
            surface->show(keyboardHeight());
            touches->setSurface(surface->surface());
        }
    }

    // KeyboardActivation::Delegate.
    void keyboardAppeared() override {
        virtualKeyboard->useStandardKeymap();
        redrawNeeded = true; // a fresh controller's views, drawn whole
        showSurface();
        say("shown");
    }
    void keyboardDisappeared() override {
        touches->reset();
        say("hidden");
    }
    void surfaceNotNeeded() override { hideSurface(); }

    void showSurface() {
        if (surface->isShown())
            return;
        surface->show(keyboardHeight());
        touches->setSurface(surface->surface());
        drawnSinceShown = false;
        redrawNeeded = true;
    }

    void hideSurface() {
        surface->hide();
        touches->setSurface(nullptr);
        drawnSinceShown = false;
    }

    // A new mode, scale or rotation of the output is a new screen for the keyboard.
    void syncScreen() {
        if (!connection->takeOutputsChanged() && !std::exchange(outputChanged, false))
            return;
        auto screen = screenSize();
        if (surface->width() > 0)
            screen.width = surface->width();
        host->setScreenSize(screen);
        redrawNeeded = true;
    }

    // Follows the keyboard's height and draws it when something changed.
    void updateSurface() {
        if (!surface->isShown() || !surface->isConfigured() || !host->isKeyboardShown())
            return;
        int height = keyboardHeight();
        if (height != surface->requestedHeight()) {
            surface->requestHeight(height);
            return; // draw at the size of the next configure
        }
        auto controller = host->controller();
        ui::Window* window =
            controller && controller->isViewLoaded() ? controller->view()->window() : nullptr;
        if (!redrawNeeded && !(window && window->needsDisplay()))
            return;
        // Touches and popups redraw what their views changed; everything else the whole surface.
        std::optional<ui::Rect> damage;
        if (controller && controller->isViewLoaded()) {
            if (redrawNeeded)
                damageTracker.reset();
            damage = damageTracker.collect(*controller->view());
            if (damage && pendingDamage)
                damage = pendingDamage->unionWith(*damage);
            else if (!damage)
                damage = pendingDamage;
            pendingDamage = damage;
        }
        if (damage || !controller || !controller->isViewLoaded()) {
            const int scale = surface->scale();
            bool drawn = surface->draw(redrawNeeded ? std::nullopt : damage, [&](cairo_t* cr) {
                if (controller && controller->isViewLoaded())
                    render::Renderer(scale).draw(cr, *controller->view());
            });
            if (!drawn)
                return;
            pendingDamage.reset();
            if (!drawnSinceShown)
                drawnSinceShown = announceDrawn = true;
        }
        if (window)
            window->clearNeedsDisplay();
        redrawNeeded = false;
    }

    // One script line per turn once the keyboard is first shown and drawn.
    void stepScript() {
        if (scriptLines.empty() || scriptFinished || !host->isKeyboardShown() || !surface->isConfigured())
            return;
        if (!scriptStarted) {
            scriptStarted = true;
            say("script started");
        }
        if (nextScriptLine >= scriptLines.size()) {
            scriptFinished = true;
            say("script finished");
            return;
        }
        if (pausedUntil) {
            if (std::chrono::steady_clock::now() < *pausedUntil)
                return;
            pausedUntil.reset();
        }
        auto number = static_cast<int>(nextScriptLine + 1);
        const auto& line = scriptLines[nextScriptLine++];
        if (auto pause = pauseIn(line)) {
            if (*pause < 0) {
                std::cerr << "script:" << number << ": pause needs a number of seconds from 0 to 60\n";
                scriptFinished = true;
                exitStatus = script::ScriptRunner::BadLine;
                say("script failed");
                stopping = true;
                return;
            }
            pausedUntil = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(*pause));
            return;
        }
        auto result = runner->runLine(line, number);
        redrawNeeded = true;
        if (result != script::ScriptRunner::Ok) {
            scriptFinished = true;
            exitStatus = static_cast<int>(result);
            say("script failed");
            stopping = true;
        }
    }

    // The seconds of a `pause` line (negative when they are not a number from 0 to 60); nullopt for
    // another command.
    static std::optional<double> pauseIn(std::string_view line) {
        constexpr std::string_view command = "pause";
        auto start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line.substr(start, command.size()) != command)
            return std::nullopt;
        auto rest = line.substr(start + command.size());
        if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
            return std::nullopt;
        std::string argument(rest);
        char* end = nullptr;
        double seconds = std::strtod(argument.c_str(), &end);
        bool trailing = end && std::string_view(end).find_first_not_of(" \t\r") != std::string_view::npos;
        if (end == argument.c_str() || trailing || !(seconds >= 0 && seconds <= 60))
            return -1.0;
        return seconds;
    }

    // How long the loop may wait, in milliseconds (-1: until an event).
    int waitTimeout(bool scripted) const {
        int timeout = -1;
        auto within = [&timeout](std::chrono::steady_clock::time_point deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            int wait = static_cast<int>(std::max<long long>(0, left.count() + 1));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        };
        if (scripted && scriptStarted && !scriptFinished && !pausedUntil)
            return 0;
        if (pausedUntil)
            within(*pausedUntil);
        auto& queue = foundation::MainQueue::shared();
        if (!scripted)
            if (auto deadline = queue.nextDeadline())
                timeout = static_cast<int>(std::ceil(std::max(0.0, *deadline - queue.now()) * 1000));
        if (auto deadline = mirror->nextDeadline())
            within(*deadline);
        if (auto deadline = activation->presence().nextDeadline())
            within(*deadline);
        return timeout;
    }
};

OnScreenKeyboard::OnScreenKeyboard(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}

OnScreenKeyboard::~OnScreenKeyboard() = default;

std::unique_ptr<OnScreenKeyboard> OnScreenKeyboard::create(const OnScreenKeyboardOptions& options,
                                                           std::ostream& status, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->status = &status;
    if (options.script) {
        std::ifstream file(*options.script);
        if (!file) {
            error = "cannot read the script " + options.script->string();
            return nullptr;
        }
        for (std::string line; std::getline(file, line);)
            impl->scriptLines.push_back(line);
    }
    impl->connection = Connection::connect(error);
    if (!impl->connection)
        return nullptr;

    ExtensionHostOptions hostOptions;
    hostOptions.screen = impl->screenSize();
    hostOptions.dark = options.dark;
    hostOptions.bundleFolder = options.bundleFolder;
    hostOptions.lexicon = options.lexicon;
    hostOptions.defaultsDirectory = options.defaultsDirectory;
    hostOptions.virtualTime = options.script.has_value();
    // The Linux phones this host serves have narrow screens and no hardware keys: the keys fit the
    // screen, ⌫ repeats and plain letters find toned words unless the user chose otherwise.
    hostOptions.preferenceDefaults = {
        {"keys", "fit"}, {"backspaceRepeat", "on"}, {"plainLettersFindTones", "on"}};
    impl->host = ExtensionHost::create(hostOptions, error);
    if (!impl->host)
        return nullptr;
    for (const auto& [key, value] : options.preferences)
        if (!impl->host->setPreference(key, value, error)) {
            error = "--pref " + key + "=" + value + ": " + error;
            return nullptr;
        }
    impl->mirror = std::make_unique<ClientMirror>(impl->host->document(), *impl);
    impl->activation = std::make_unique<KeyboardActivation>(*impl->host, *impl->mirror, *impl);
    if (options.script)
        impl->runner = std::make_unique<script::ScriptRunner>(*impl->host, status, std::cerr);

    Impl* raw = impl.get();
    impl->surface = std::make_unique<KeyboardSurface>(*impl->connection, *impl);
    impl->touches = std::make_unique<TouchInput>(*impl, [raw](const char* device) { raw->say(device); });
    impl->connection->onSeatCapabilities([raw](wl_seat* seat, std::uint32_t capabilities) {
        raw->touches->seatCapabilities(seat, capabilities);
    });
    // The seat gets its keyboard (and keymap) before any client could take focus through it.
    impl->virtualKeyboard = std::make_unique<VirtualKeyboard>(impl->connection->virtualKeyboardManager(),
                                                              impl->connection->seat());
    impl->inputMethod = std::make_unique<InputMethod>(
        impl->connection->inputMethodManager(), impl->connection->seat(),
        [raw](const ClientTextState& state) {
            raw->activation->clientDone(state, std::chrono::steady_clock::now());
        });
    wl_display_roundtrip(impl->connection->display());
    if (!impl->virtualKeyboard->isReady()) {
        error = "cannot make the virtual keyboard's keymap";
        return nullptr;
    }
    if (!impl->inputMethod->isAvailable()) {
        error = "another input method is running on this seat";
        return nullptr;
    }
    impl->service = std::make_unique<OskService>(
        [raw](bool visible) { raw->activation->setVisible(visible, raw->inputMethod->current()); });
    if (!impl->wake.valid()) {
        error = "cannot make an event descriptor";
        return nullptr;
    }
    impl->say("ready");
    return std::unique_ptr<OnScreenKeyboard>(new OnScreenKeyboard(std::move(impl)));
}

int OnScreenKeyboard::run() {
    auto& s = *impl_;
    // Work submitted to the main queue from other threads (the lexicon, searches) interrupts the wait.
    foundation::MainQueue::shared().wakeWith(s.wake.writer());
    const int stopFd = StopSignal::install();
    wl_display* display = s.connection->display();

    const bool scripted = !s.scriptLines.empty();
    auto lost = [&s] {
        s.say("lost the compositor");
        return 3;
    };
    while (!StopSignal::requested() && !s.stopping) {
        // Real time: the main queue's due work; virtual time moves only through the script.
        if (!scripted)
            s.host->settle();
        s.syncScreen();
        s.mirror->tick();
        s.activation->tick(std::chrono::steady_clock::now());
        s.stepScript();
        s.updateSurface();

        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return lost();
        }
        // After the flush: the compositor has the keyboard's first frame.
        if (s.announceDrawn) {
            s.announceDrawn = false;
            s.say("drawn");
        }
        s.service->setVisibleProperty(s.activation->presence().isShown());
        int timeout = s.waitTimeout(scripted);
        std::vector<pollfd> fds{
            {wl_display_get_fd(display), POLLIN, 0}, {s.wake.fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        auto busFds = s.service->pollDescriptors(timeout);
        fds.insert(fds.end(), busFds.begin(), busFds.end());
        int ready = poll(fds.data(), fds.size(), timeout);
        std::copy(fds.begin() + 3, fds.end(), busFds.begin());
        if (ready < 0 && errno != EINTR) {
            wl_display_cancel_read(display);
            return 3;
        }
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            if (wl_display_read_events(display) < 0)
                return lost();
        } else {
            wl_display_cancel_read(display);
        }
        if (fds[0].revents & (POLLERR | POLLHUP))
            return lost();
        if (fds[1].revents & POLLIN) {
            s.wake.drain();
            if (scripted)
                s.host->settle();
        }
        if (fds[2].revents & POLLIN)
            StopSignal::drain();
        s.service->dispatch(busFds);
        if (wl_display_dispatch_pending(display) < 0)
            return lost();
    }
    return s.exitStatus;
}

} // namespace wayland
