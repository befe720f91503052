#include "platform/wayland/OnScreenKeyboard.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <ostream>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "input-method-unstable-v2-client-protocol.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/host/InputViewController.h"
#include "platform/host/TextDocument.h"
#include "platform/render/Renderer.h"
#include "platform/sim/ScriptRunner.h"
#include "platform/sim/Simulator.h"
#include "platform/ui/Window.h"
#include "platform/wayland/InputMethod.h"
#include "platform/wayland/LayerShell.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/VirtualKeyboard.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace wayland {

namespace {

// Written by the signal handler, read by the loop.
volatile std::sig_atomic_t stopRequested = 0;
int wakeFd = -1;

void requestStop(int) {
    stopRequested = 1;
    if (wakeFd >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
    }
}

struct Output {
    bool* changed = nullptr; // set when the output's description is complete
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    int scale = 1;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
};

constexpr const char* kLayerNamespace = "zerapi-osk";
// How long an insertion waits for the client to show the effect of the BackSpaces sent before it.
constexpr std::chrono::milliseconds kBackspaceConfirmation{400};
// How long the client's states may lag behind the keyboard's edits before they count again.
constexpr std::chrono::milliseconds kEchoTimeout{500};
constexpr double kFallbackScreenWidth = 390, kFallbackScreenHeight = 844;

} // namespace

struct OnScreenKeyboard::Impl {
    OnScreenKeyboardOptions options;
    std::ostream* status = nullptr;

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_pointer* pointer = nullptr;
    wl_touch* touch = nullptr;
    zwp_input_method_manager_v2* inputMethodManager = nullptr;
    zwp_virtual_keyboard_manager_v1* virtualKeyboardManager = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    bool outputsChanged = false;

    std::unique_ptr<VirtualKeyboard> virtualKeyboard;
    std::unique_ptr<InputMethod> inputMethod;
    std::unique_ptr<sim::Simulator> host;

    // The keyboard's surface while it is shown.
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    zk_layer_surface_events layerEvents{};
    bool configured = false;
    int surfaceWidth = 0;    // surface-local units, from the compositor's configure
    int requestedHeight = 0; // what was asked of the compositor
    int configuredHeight = 0;
    std::array<std::unique_ptr<ShmBuffer>, 2> buffers;
    bool redrawNeeded = true;
    bool drawnSinceShown = false; // "drawn" is announced once per appearance
    bool announceDrawn = false;

    // The mirror of the client's field and what the keyboard's edits looked like before they happened.
    bool applyingClientState = false;
    std::string textBeforeEdit;
    std::size_t selectionStartBeforeEdit = 0, selectionEndBeforeEdit = 0;

    // Edits on their way to the client. Toolkits queue key events but apply committed strings at once,
    // so an insertion that follows BackSpaces waits until the client's text shows them (or for
    // kBackspaceConfirmation), or it would land before the deletions.
    struct OutgoingEdit {
        KeyboardEdit edit;
        std::string expectedBeforeCursor; // for a BackSpace: the text before the cursor once it is done
    };
    std::deque<OutgoingEdit> outgoing;
    int unconfirmedBackspaces = 0;
    std::string expectedBeforeCursor;
    std::chrono::steady_clock::time_point confirmationDeadline;
    // After an edit the client's states describe its text before the edit until they catch up with the
    // mirror; those stale states are held back (the last one in lastClientState) until one agrees with
    // the mirror or kEchoTimeout passes, so that the keyboard always reads its own edits.
    std::uint32_t shownActivation = 0; // the activation the keyboard appeared for
    bool awaitingEcho = false;
    std::chrono::steady_clock::time_point echoDeadline;
    std::optional<ClientTextState> lastClientState;

    // Pointer and touch on the keyboard's surface.
    bool pointerInside = false;
    bool pointerDown = false;
    ui::Point pointerAt{};
    std::optional<std::int32_t> touchId;

    // Script mode.
    std::vector<std::string> scriptLines;
    std::size_t nextScriptLine = 0;
    bool scriptStarted = false;
    bool scriptFinished = false;
    std::unique_ptr<sim::ScriptRunner> runner;
    int exitStatus = 0;
    bool stopping = false;

    void say(const std::string& line) { *status << "zerapi-osk: " << line << std::endl; }

    const Output* primaryOutput() const { return outputs.empty() ? nullptr : outputs.front().get(); }
    int outputScale() const {
        auto* o = primaryOutput();
        return o ? std::max(1, o->scale) : 1;
    }
    // The output in surface-local units (points).
    ui::Size screenSize() const {
        auto* o = primaryOutput();
        if (!o || o->modeWidth <= 0 || o->modeHeight <= 0)
            return {kFallbackScreenWidth, kFallbackScreenHeight};
        double w = o->modeWidth, h = o->modeHeight;
        if (o->transform % 2 == 1) // 90 and 270 degrees, flipped or not
            std::swap(w, h);
        return {w / outputScale(), h / outputScale()};
    }

    // Registry.
    static void handleGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                             std::uint32_t version) {
        auto& self = *static_cast<Impl*>(data);
        std::string_view which(interface);
        if (which == wl_compositor_interface.name) {
            self.compositor = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
        } else if (which == wl_shm_interface.name) {
            self.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        } else if (which == wl_seat_interface.name && !self.seat) {
            self.seat = static_cast<wl_seat*>(
                wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
            static const wl_seat_listener seatListener = {.capabilities = handleSeatCapabilities,
                                                          .name = [](void*, wl_seat*, const char*) {}};
            wl_seat_add_listener(self.seat, &seatListener, &self);
        } else if (which == wl_output_interface.name) {
            auto output = std::make_unique<Output>();
            output->name = name;
            output->changed = &self.outputsChanged;
            output->output = static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
            static const wl_output_listener outputListener = {
                .geometry = handleOutputGeometry,
                .mode = handleOutputMode,
                .done = handleOutputDone,
                .scale = handleOutputScale,
                .name = [](void*, wl_output*, const char*) {},
                .description = [](void*, wl_output*, const char*) {},
            };
            wl_output_add_listener(output->output, &outputListener, output.get());
            self.outputs.push_back(std::move(output));
        } else if (which == zwp_input_method_manager_v2_interface.name) {
            self.inputMethodManager = static_cast<zwp_input_method_manager_v2*>(
                wl_registry_bind(registry, name, &zwp_input_method_manager_v2_interface, 1));
        } else if (which == zwp_virtual_keyboard_manager_v1_interface.name) {
            self.virtualKeyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
        } else if (which == zk_layer_shell_interface_name()) {
            self.layerShell = zk_layer_shell_bind(registry, name, version);
        }
    }
    static void handleGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
        auto& self = *static_cast<Impl*>(data);
        auto& outs = self.outputs;
        outs.erase(std::remove_if(outs.begin(), outs.end(),
                                  [&](const auto& o) {
                                      if (o->name != name)
                                          return false;
                                      wl_output_destroy(o->output);
                                      return true;
                                  }),
                   outs.end());
        self.outputsChanged = true;
    }

    static void handleOutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t, std::int32_t, const char*, const char*,
                                     std::int32_t transform) {
        static_cast<Output*>(data)->transform = transform;
    }
    static void handleOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                                 std::int32_t height, std::int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            static_cast<Output*>(data)->modeWidth = width;
            static_cast<Output*>(data)->modeHeight = height;
        }
    }
    static void handleOutputDone(void* data, wl_output*) {
        if (auto* changed = static_cast<Output*>(data)->changed)
            *changed = true;
    }
    static void handleOutputScale(void* data, wl_output*, std::int32_t factor) {
        static_cast<Output*>(data)->scale = factor;
    }

    // Seat: the pointer's button and the first finger are the keyboard's touch.
    static void handleSeatCapabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        auto& self = *static_cast<Impl*>(data);
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !self.pointer) {
            self.pointer = wl_seat_get_pointer(seat);
            static const wl_pointer_listener listener = {
                .enter = handlePointerEnter,
                .leave = handlePointerLeave,
                .motion = handlePointerMotion,
                .button = handlePointerButton,
                .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
                .frame = [](void*, wl_pointer*) {},
                .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
                .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
                .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
                .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
            };
            wl_pointer_add_listener(self.pointer, &listener, &self);
            self.say("pointer");
        } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && self.pointer) {
            wl_pointer_destroy(self.pointer);
            self.pointer = nullptr;
        }
        if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !self.touch) {
            self.touch = wl_seat_get_touch(seat);
            static const wl_touch_listener listener = {
                .down = handleTouchDown,
                .up = handleTouchUp,
                .motion = handleTouchMotion,
                .frame = [](void*, wl_touch*) {},
                .cancel = handleTouchCancel,
                .shape = [](void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {},
                .orientation = [](void*, wl_touch*, std::int32_t, wl_fixed_t) {},
            };
            wl_touch_add_listener(self.touch, &listener, &self);
            self.say("touch");
        } else if (!(caps & WL_SEAT_CAPABILITY_TOUCH) && self.touch) {
            wl_touch_destroy(self.touch);
            self.touch = nullptr;
        }
    }

    ui::Point screenPoint(wl_fixed_t x, wl_fixed_t y) const {
        return {wl_fixed_to_double(x), wl_fixed_to_double(y) + host->keyboardFrame().minY()};
    }
    bool acceptsTouches() const {
        return host && host->isKeyboardShown() && !(scriptStarted && !scriptFinished);
    }

    static void handlePointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                                   wl_fixed_t y) {
        auto& self = *static_cast<Impl*>(data);
        self.pointerInside = surface && surface == self.surface;
        if (self.pointerInside)
            self.pointerAt = self.screenPoint(x, y);
    }
    static void handlePointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
        auto& self = *static_cast<Impl*>(data);
        self.pointerInside = false;
        if (self.pointerDown) {
            self.pointerDown = false;
            if (self.acceptsTouches())
                self.host->touchCancel();
            self.redrawNeeded = true;
        }
    }
    static void handlePointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto& self = *static_cast<Impl*>(data);
        if (!self.pointerInside)
            return;
        self.pointerAt = self.screenPoint(x, y);
        if (self.pointerDown && self.acceptsTouches()) {
            self.host->touchMove(self.pointerAt);
            self.redrawNeeded = true;
        }
    }
    static void handlePointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t,
                                    std::uint32_t button, std::uint32_t state) {
        auto& self = *static_cast<Impl*>(data);
        if (button != BTN_LEFT || !self.pointerInside || !self.acceptsTouches())
            return;
        if (state == WL_POINTER_BUTTON_STATE_PRESSED && !self.pointerDown && !self.touchId) {
            self.pointerDown = true;
            self.host->touchDown(self.pointerAt);
        } else if (state == WL_POINTER_BUTTON_STATE_RELEASED && self.pointerDown) {
            self.pointerDown = false;
            self.host->touchUp();
        }
        self.redrawNeeded = true;
    }

    static void handleTouchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface,
                                std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
        auto& self = *static_cast<Impl*>(data);
        if (surface != self.surface || self.touchId || self.pointerDown || !self.acceptsTouches())
            return;
        self.touchId = id;
        self.host->touchDown(self.screenPoint(x, y));
        self.redrawNeeded = true;
    }
    static void handleTouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
        auto& self = *static_cast<Impl*>(data);
        if (self.touchId != id)
            return;
        self.touchId.reset();
        if (self.acceptsTouches())
            self.host->touchUp();
        self.redrawNeeded = true;
    }
    static void handleTouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x,
                                  wl_fixed_t y) {
        auto& self = *static_cast<Impl*>(data);
        if (self.touchId != id || !self.acceptsTouches())
            return;
        self.host->touchMove(self.screenPoint(x, y));
        self.redrawNeeded = true;
    }
    static void handleTouchCancel(void* data, wl_touch*) {
        auto& self = *static_cast<Impl*>(data);
        if (!self.touchId)
            return;
        self.touchId.reset();
        if (self.acceptsTouches())
            self.host->touchCancel();
        self.redrawNeeded = true;
    }

    // The client's state at `done`.
    void handleDone(const ClientTextState& state) {
        if (!host)
            return;
        if (state.active) {
            confirmBackspaces(state);
            bool shown = host->isKeyboardShown();
            auto controller = host->controller();
            if (shown && controller && state.activation != shownActivation) {
                // Another field took over without a deactivation in between: a new appearance.
                hideKeyboard();
                shown = false;
            }
            if (shown && controller) {
                lastClientState = state;
                if (editsInFlight() || (awaitingEcho && !clientAgreesWithMirror(state) &&
                                        std::chrono::steady_clock::now() < echoDeadline))
                    return;
                awaitingEcho = false;
                lastClientState.reset();
                applyClientState(state);
            } else {
                applyToMirror(state);
                shownActivation = state.activation;
                host->appear();
                showSurface();
                say("shown");
            }
        } else if (host->isKeyboardShown()) {
            hideKeyboard();
            hideSurface();
        }
    }

    // The keyboard's disappearance; its surface stays for a field that takes over at once.
    void hideKeyboard() {
        outgoing.clear();
        unconfirmedBackspaces = 0;
        awaitingEcho = false;
        lastClientState.reset();
        if (host->isTouching())
            host->touchCancel();
        pointerDown = false;
        touchId.reset();
        host->disappear();
        say("hidden");
    }

    // One textWillChange/textDidChange pair around the client's state, when it differs from the mirror.
    void applyClientState(const ClientTextState& state) {
        auto controller = host->controller();
        if (!controller || !mirrorDiffers(state))
            return;
        auto proxy = controller->textDocumentProxy();
        controller->textWillChange(proxy.get());
        applyToMirror(state);
        controller->textDidChange(proxy.get());
    }

    bool clientAgreesWithMirror(const ClientTextState& state) const {
        if (!state.surrounding)
            return false;
        const auto& document = host->document();
        std::string_view mirror(document.text());
        mirror = mirror.substr(0, byteOffsetOfCharacter(mirror, document.cursor()));
        std::string_view client(state.surrounding->text);
        client = client.substr(0, std::min<std::size_t>(state.surrounding->cursor, client.size()));
        // A hidden field shows its text as bullets, while the mirror holds what the keyboard typed.
        if (document.isSecureTextEntry())
            return foundation::text::characterCount(client) == foundation::text::characterCount(mirror);
        return textBeforeCursorAgrees(client, mirror);
    }

    // Stale states held back too long count after all.
    void expireEcho() {
        if (!awaitingEcho || editsInFlight() || std::chrono::steady_clock::now() < echoDeadline)
            return;
        awaitingEcho = false;
        if (lastClientState && host->isKeyboardShown())
            applyClientState(*lastClientState);
        lastClientState.reset();
    }

    DocumentText mirrorTextFor(const ClientTextState& state) const {
        return state.surrounding ? documentTextFor(*state.surrounding) : DocumentText{};
    }

    bool mirrorDiffers(const ClientTextState& state) const {
        auto& document = host->document();
        auto wanted = mirrorTextFor(state);
        return document.text() != wanted.text || document.selection() != wanted.selection ||
               document.keyboardType() != keyboardTypeForPurpose(state.contentPurpose) ||
               document.isSecureTextEntry() != isSecureField(state.contentHint, state.contentPurpose);
    }

    // Copies the client's state into the mirror without telling anyone: the caller does.
    void applyToMirror(const ClientTextState& state) {
        applyingClientState = true;
        auto& document = host->document();
        auto wanted = mirrorTextFor(state);
        if (document.text() != wanted.text)
            document.setText(wanted.text, host::EditOrigin::Keyboard);
        if (document.selection() != wanted.selection)
            document.select(wanted.selection, host::EditOrigin::Keyboard);
        auto type = keyboardTypeForPurpose(state.contentPurpose);
        if (document.keyboardType() != type)
            document.setKeyboardType(type);
        // The protocol has no return key type.
        if (document.returnKeyType())
            document.setReturnKeyType(std::nullopt);
        bool secure = isSecureField(state.contentHint, state.contentPurpose);
        if (document.isSecureTextEntry() != secure)
            document.setSecureTextEntry(secure);
        applyingClientState = false;
    }

    // The keyboard's edits of the mirror go to the client.
    void observeMirror() {
        host->document().addObserver([this](const host::TextDocument& document,
                                            const host::DocumentChange& change) {
            if (applyingClientState || change.origin != host::EditOrigin::Keyboard ||
                change.kind != host::DocumentChange::Kind::Text)
                return;
            const auto& text = document.text();
            if (change.phase == host::DocumentChange::Phase::Will) {
                auto selection = document.selection();
                textBeforeEdit = text;
                selectionStartBeforeEdit = byteOffsetOfCharacter(text, selection.location);
                selectionEndBeforeEdit = byteOffsetOfCharacter(text, selection.location + selection.length);
                return;
            }
            auto edit = editBetween(textBeforeEdit, selectionStartBeforeEdit, selectionEndBeforeEdit, text);
            textBeforeEdit.clear();
            if (edit.kind != KeyboardEdit::Kind::None) {
                auto cursor = byteOffsetOfCharacter(text, document.cursor());
                outgoing.push_back({std::move(edit), text.substr(0, cursor)});
                sendEdits();
            }
        });
    }

    void sendEdits() {
        while (!outgoing.empty()) {
            auto& next = outgoing.front();
            if (next.edit.kind == KeyboardEdit::Kind::DeleteBackward) {
                virtualKeyboard->tapBackspace();
                ++unconfirmedBackspaces;
                expectedBeforeCursor = next.expectedBeforeCursor;
                confirmationDeadline = std::chrono::steady_clock::now() + kBackspaceConfirmation;
            } else {
                if (unconfirmedBackspaces > 0)
                    return;
                inputMethod->commitString(next.edit.inserted);
            }
            outgoing.pop_front();
            awaitingEcho = true;
            echoDeadline = std::chrono::steady_clock::now() + kEchoTimeout;
        }
    }

    bool editsInFlight() const { return !outgoing.empty() || unconfirmedBackspaces > 0; }

    // The client's text before its cursor matches what the BackSpaces sent should have left (its
    // window of surrounding text may start later than the mirror's).
    void confirmBackspaces(const ClientTextState& state) {
        if (unconfirmedBackspaces == 0 || !state.surrounding)
            return;
        std::string_view before(state.surrounding->text);
        before = before.substr(0, std::min<std::size_t>(state.surrounding->cursor, before.size()));
        if (textBeforeCursorAgrees(before, expectedBeforeCursor)) {
            unconfirmedBackspaces = 0;
            sendEdits();
        }
    }

    void expireBackspaceConfirmation() {
        if (unconfirmedBackspaces > 0 && std::chrono::steady_clock::now() >= confirmationDeadline) {
            unconfirmedBackspaces = 0;
            sendEdits();
        }
    }

    // The layer surface.
    void showSurface() {
        if (surface)
            return;
        surface = wl_compositor_create_surface(compositor);
        layerEvents.configure = [](void* data, std::uint32_t serial, std::uint32_t width,
                                   std::uint32_t height) {
            static_cast<Impl*>(data)->handleConfigure(serial, width, height);
        };
        layerEvents.closed = [](void* data) { static_cast<Impl*>(data)->handleClosed(); };
        layerSurface = zk_layer_surface_create_bottom_panel(layerShell, surface, nullptr, kLayerNamespace,
                                                            &layerEvents, this);
        requestedHeight = keyboardHeight();
        zk_layer_surface_set_height(layerSurface, static_cast<std::uint32_t>(requestedHeight));
        configured = false;
        wl_surface_commit(surface);
    }

    void hideSurface() {
        if (layerSurface)
            zk_layer_surface_destroy(layerSurface);
        if (surface)
            wl_surface_destroy(surface);
        layerSurface = nullptr;
        surface = nullptr;
        configured = false;
        drawnSinceShown = false;
        pointerInside = false;
        for (auto& b : buffers)
            b.reset();
    }

    void handleConfigure(std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
        zk_layer_surface_ack_configure(layerSurface, serial);
        configured = true;
        configuredHeight = static_cast<int>(height);
        if (width > 0 && static_cast<int>(width) != surfaceWidth) {
            surfaceWidth = static_cast<int>(width);
            auto screen = screenSize();
            if (std::abs(host->screenSize().width - surfaceWidth) > 0.5)
                host->setDevice(sim::Device{"output", static_cast<double>(surfaceWidth), screen.height});
        }
        redrawNeeded = true;
    }

    void handleClosed() {
        // The compositor took the surface away (its output went): make a new one while shown.
        hideSurface();
        if (host && host->isKeyboardShown())
            showSurface();
    }

    // A new mode, scale or rotation of the output is a new screen for the keyboard.
    void syncScreen() {
        if (!outputsChanged)
            return;
        outputsChanged = false;
        auto screen = screenSize();
        if (surfaceWidth > 0)
            screen.width = surfaceWidth;
        auto current = host->screenSize();
        if (std::abs(current.width - screen.width) > 0.5 || std::abs(current.height - screen.height) > 0.5)
            host->setDevice(sim::Device{"output", screen.width, screen.height});
        redrawNeeded = true;
    }

    int keyboardHeight() const { return static_cast<int>(std::lround(host->keyboardFrame().height())); }

    // Follows the keyboard's height and draws it when something changed.
    void updateSurface() {
        if (!surface || !configured || !host->isKeyboardShown())
            return;
        int height = keyboardHeight();
        if (height != requestedHeight) {
            requestedHeight = height;
            zk_layer_surface_set_height(layerSurface, static_cast<std::uint32_t>(height));
            wl_surface_commit(surface);
            return; // draw at the size of the next configure
        }
        auto controller = host->controller();
        ui::Window* window =
            controller && controller->isViewLoaded() ? controller->view()->window() : nullptr;
        if (!redrawNeeded && !(window && window->needsDisplay()))
            return;
        const int scale = outputScale();
        const int width = surfaceWidth > 0 ? surfaceWidth : static_cast<int>(host->screenSize().width);
        const int drawHeight = configuredHeight > 0 ? configuredHeight : height;
        ShmBuffer* target = nullptr;
        for (auto& b : buffers) {
            if (b && b->valid() && !b->busy() && b->width() == width * scale &&
                b->height() == drawHeight * scale) {
                target = b.get();
                break;
            }
        }
        if (!target)
            for (auto& b : buffers)
                if (!b || !b->busy()) {
                    b = std::make_unique<ShmBuffer>(shm, width * scale, drawHeight * scale);
                    target = b->valid() ? b.get() : nullptr;
                    break;
                }
        if (!target)
            return; // both buffers are with the compositor; a release wakes the loop
        cairo_t* cr = cairo_create(target->surface());
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, scale, scale);
        if (controller && controller->isViewLoaded())
            render::Renderer(scale).draw(cr, *controller->view());
        cairo_destroy(cr);
        cairo_surface_flush(target->surface());
        wl_surface_set_buffer_scale(surface, scale);
        wl_surface_attach(surface, target->buffer(), 0, 0);
        wl_surface_damage(surface, 0, 0, width, drawHeight);
        wl_surface_commit(surface);
        target->setBusy();
        if (!drawnSinceShown)
            drawnSinceShown = announceDrawn = true;
        if (window)
            window->clearNeedsDisplay();
        redrawNeeded = false;
    }

    // One script line per turn once the keyboard is first shown and drawn.
    void stepScript() {
        if (scriptLines.empty() || scriptFinished || !host->isKeyboardShown() || !configured)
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
        auto number = static_cast<int>(nextScriptLine + 1);
        auto result = runner->runLine(scriptLines[nextScriptLine++], number);
        redrawNeeded = true;
        if (result != sim::ScriptRunner::Ok) {
            scriptFinished = true;
            exitStatus = static_cast<int>(result);
            say("script failed");
            stopping = true;
        }
    }
};

OnScreenKeyboard::OnScreenKeyboard(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}

std::unique_ptr<OnScreenKeyboard> OnScreenKeyboard::create(const OnScreenKeyboardOptions& options,
                                                           std::ostream& status, std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Failures after connecting still release what was bound.
    auto failed = [&impl]() -> std::unique_ptr<OnScreenKeyboard> {
        OnScreenKeyboard discarded(std::move(impl));
        return nullptr;
    };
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
    impl->display = wl_display_connect(nullptr);
    if (!impl->display) {
        error = "cannot connect to a Wayland compositor (is WAYLAND_DISPLAY set?)";
        return nullptr;
    }
    impl->registry = wl_display_get_registry(impl->display);
    static const wl_registry_listener registryListener = {.global = Impl::handleGlobal,
                                                          .global_remove = Impl::handleGlobalRemove};
    wl_registry_add_listener(impl->registry, &registryListener, impl.get());
    wl_display_roundtrip(impl->display);
    wl_display_roundtrip(impl->display); // the outputs' and seat's first events

    std::string missing;
    auto need = [&](bool present, const char* what) {
        if (!present)
            missing += std::string(missing.empty() ? "" : ", ") + what;
    };
    need(impl->compositor, "wl_compositor");
    need(impl->shm, "wl_shm");
    need(impl->seat, "wl_seat");
    need(impl->inputMethodManager, "zwp_input_method_manager_v2");
    need(impl->virtualKeyboardManager, "zwp_virtual_keyboard_manager_v1");
    need(impl->layerShell, "zwlr_layer_shell_v1");
    if (!missing.empty()) {
        error = "the compositor lacks " + missing;
        return failed();
    }

    sim::SimulatorOptions hostOptions;
    auto screen = impl->screenSize();
    hostOptions.device = sim::Device{"output", screen.width, screen.height};
    hostOptions.dark = options.dark;
    hostOptions.bundleFolder = options.bundleFolder;
    hostOptions.lexicon = options.lexicon;
    hostOptions.defaultsDirectory = options.defaultsDirectory;
    hostOptions.virtualTime = options.script.has_value();
    impl->host = sim::Simulator::create(hostOptions, error);
    if (!impl->host)
        return failed();
    impl->observeMirror();
    if (options.script)
        impl->runner = std::make_unique<sim::ScriptRunner>(*impl->host, status, std::cerr);

    // The seat gets its keyboard (and keymap) before any client could take focus through it.
    impl->virtualKeyboard = std::make_unique<VirtualKeyboard>(impl->virtualKeyboardManager, impl->seat);
    Impl* raw = impl.get();
    impl->inputMethod =
        std::make_unique<InputMethod>(impl->inputMethodManager, impl->seat,
                                      [raw](const ClientTextState& state) { raw->handleDone(state); });
    wl_display_roundtrip(impl->display);
    if (!impl->virtualKeyboard->isReady()) {
        error = "cannot make the virtual keyboard's keymap";
        return failed();
    }
    if (!impl->inputMethod->isAvailable()) {
        error = "another input method is running on this seat";
        return failed();
    }
    impl->say("ready");
    return std::unique_ptr<OnScreenKeyboard>(new OnScreenKeyboard(std::move(impl)));
}

OnScreenKeyboard::~OnScreenKeyboard() {
    if (!impl_)
        return;
    auto& s = *impl_;
    foundation::MainQueue::shared().wakeWith(nullptr);
    if (s.host && s.host->isKeyboardShown())
        s.host->disappear();
    s.hideSurface();
    s.inputMethod.reset();
    s.virtualKeyboard.reset();
    s.host.reset();
    if (s.pointer)
        wl_pointer_destroy(s.pointer);
    if (s.touch)
        wl_touch_destroy(s.touch);
    for (auto& o : s.outputs)
        wl_output_destroy(o->output);
    if (s.layerShell)
        zk_layer_shell_destroy(s.layerShell);
    if (s.inputMethodManager)
        zwp_input_method_manager_v2_destroy(s.inputMethodManager);
    if (s.virtualKeyboardManager)
        zwp_virtual_keyboard_manager_v1_destroy(s.virtualKeyboardManager);
    if (s.seat)
        wl_seat_destroy(s.seat);
    if (s.shm)
        wl_shm_destroy(s.shm);
    if (s.compositor)
        wl_compositor_destroy(s.compositor);
    if (s.registry)
        wl_registry_destroy(s.registry);
    if (s.display) {
        wl_display_flush(s.display);
        wl_display_disconnect(s.display);
    }
    if (wakeFd >= 0) {
        close(wakeFd);
        wakeFd = -1;
    }
}

int OnScreenKeyboard::run() {
    auto& s = *impl_;
    if (!s.host)
        return 2;
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Work submitted to the main queue from other threads (the lexicon, searches) interrupts the wait.
    foundation::MainQueue::shared().wakeWith([fd = wakeFd] {
        std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
    });
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    auto& queue = foundation::MainQueue::shared();
    const bool scripted = !s.scriptLines.empty();
    while (!stopRequested && !s.stopping) {
        // Real time: the main queue's due work; virtual time moves only through the script.
        if (!scripted)
            s.host->settle();
        s.syncScreen();
        s.expireBackspaceConfirmation();
        s.expireEcho();
        s.stepScript();
        s.updateSurface();

        while (wl_display_prepare_read(s.display) != 0)
            wl_display_dispatch_pending(s.display);
        if (wl_display_flush(s.display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(s.display);
            s.say("lost the compositor");
            return 3;
        }
        // After the flush: the compositor has the keyboard's first frame.
        if (s.announceDrawn) {
            s.announceDrawn = false;
            s.say("drawn");
        }
        int timeout = -1;
        if (scripted && s.scriptStarted && !s.scriptFinished)
            timeout = 0;
        else if (!scripted)
            if (auto deadline = queue.nextDeadline())
                timeout = static_cast<int>(std::ceil(std::max(0.0, *deadline - queue.now()) * 1000));
        auto waitUntil = [&timeout](std::chrono::steady_clock::time_point deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            int wait = static_cast<int>(std::max<long long>(0, left.count() + 1));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        };
        if (s.unconfirmedBackspaces > 0)
            waitUntil(s.confirmationDeadline);
        if (s.awaitingEcho)
            waitUntil(s.echoDeadline);
        std::array<pollfd, 2> fds{{{wl_display_get_fd(s.display), POLLIN, 0}, {wakeFd, POLLIN, 0}}};
        int ready = poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR) {
            wl_display_cancel_read(s.display);
            return 3;
        }
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            if (wl_display_read_events(s.display) < 0) {
                s.say("lost the compositor");
                return 3;
            }
        } else {
            wl_display_cancel_read(s.display);
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            s.say("lost the compositor");
            return 3;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto got = ::read(wakeFd, &count, sizeof count);
            if (scripted)
                s.host->settle();
        }
        if (wl_display_dispatch_pending(s.display) < 0) {
            s.say("lost the compositor");
            return 3;
        }
    }
    return s.exitStatus;
}

} // namespace wayland
