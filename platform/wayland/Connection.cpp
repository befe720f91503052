/*
 * Tracks the compositor's globals and outputs for the on-screen keyboard. connect() binds each
 * needed global as the registry announces it, waits two roundtrips for the first announcements and
 * events, then fails with one message naming every missing global. Each bound output owns its
 * listener's state through a stable heap pointer, and each `done` raises the connection's
 * outputsChanged_ flag for the next takeOutputsChanged(). Registry removals are matched against
 * the outputs by global name. The seat's capabilities are stored as they arrive and replayed to a
 * handler set later.
 */
#include "platform/wayland/Connection.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "input-method-unstable-v2-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace wayland {

// An output with no current mode yet reads as an empty size.
ui::Size Output::pointSize() const {
    if (modeWidth <= 0 || modeHeight <= 0)
        return {};
    double w = modeWidth, h = modeHeight;
    // Odd transform values are the quarter turns, so width and height trade places: a 1920x1080
    // mode at transform 1 and scale 2 gives 540 by 960 points.
    if (transform % 2 == 1) // 90 and 270 degrees, flipped or not
        std::swap(w, h);
    // Scale is clamped to at least 1, so a zero or negative factor never divides.
    const double s = std::max(1, scale);
    return {w / s, h / s};
}

namespace {

Output& outputOf(void* data) {
    return *static_cast<Output*>(data);
}

const wl_output_listener outputListener = {
    .geometry = [](void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                   std::int32_t, const char*, const char*,
                   std::int32_t transform) { outputOf(data).transform = transform; },
    .mode =
        [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
           std::int32_t) {
            // Only the mode flagged as current is kept; other advertised modes are ignored.
            if (flags & WL_OUTPUT_MODE_CURRENT) {
                outputOf(data).modeWidth = width;
                outputOf(data).modeHeight = height;
            }
        },
    .done =
        [](void* data, wl_output*) {
            // described lets callers tell an output whose first description is complete from one
            // still waiting for it.
            outputOf(data).described = true;
            *outputOf(data).changed = true;
        },
    .scale = [](void* data, wl_output*, std::int32_t factor) { outputOf(data).scale = factor; },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

} // namespace

std::unique_ptr<Connection> Connection::connect(std::string& error) {
    std::unique_ptr<Connection> c(new Connection);
    // A null name makes libwayland use WAYLAND_DISPLAY, falling back to its default socket.
    c->display_.reset(wl_display_connect(nullptr));
    if (!c->display_) {
        error = "cannot connect to a Wayland compositor (is WAYLAND_DISPLAY set?)";
        return nullptr;
    }
    c->registry_.reset(wl_display_get_registry(c->display()));
    static const wl_registry_listener registryListener = {.global = handleGlobal,
                                                          .global_remove = handleGlobalRemove};
    wl_registry_add_listener(c->registry_.get(), &registryListener, c.get());
    // The first roundtrip delivers the registry's globals, which handleGlobal binds; the second
    // delivers the first events of those new objects, such as each output's mode and `done` and
    // the seat's capabilities.
    wl_display_roundtrip(c->display());
    wl_display_roundtrip(c->display()); // the outputs' and seat's first events

    std::string missing;
    // Appends each absent global, comma separated, so one error lists all of them.
    auto need = [&](bool present, const char* what) {
        if (!present)
            missing += std::string(missing.empty() ? "" : ", ") + what;
    };
    need(bool(c->compositor_), "wl_compositor");
    need(bool(c->shm_), "wl_shm");
    need(bool(c->seat_), "wl_seat");
    need(bool(c->inputMethodManager_), "zwp_input_method_manager_v2");
    need(bool(c->virtualKeyboardManager_), "zwp_virtual_keyboard_manager_v1");
    need(bool(c->layerShell_), "zwlr_layer_shell_v1");
    if (!missing.empty()) {
        error = "the compositor lacks " + missing;
        return nullptr;
    }
    return c;
}

Connection::~Connection() {
    // Outputs and the other globals go before the registry and the display (member order).
    outputs_.clear();
}

const Output* Connection::output(const wl_output* output) const {
    for (const auto& o : outputs_)
        if (o->output.get() == output)
            return o.get();
    return nullptr;
}

// If the seat is already bound, the handler is called at once with the last capabilities seen,
// which are zero before any event.
void Connection::onSeatCapabilities(std::function<void(wl_seat*, std::uint32_t)> handler) {
    seatCapabilities_ = std::move(handler);
    if (seatCapabilities_ && seat_)
        seatCapabilities_(seat_.get(), lastCapabilities_);
}

void Connection::handleGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                              std::uint32_t version) {
    auto& self = *static_cast<Connection*>(data);
    std::string_view which(interface);
    auto bind = [&](const wl_interface* type, std::uint32_t highest) {
        // Binds at the lower of the advertised version and the highest this code handles, so a
        // newer compositor is never asked for a version the listeners were not written for.
        return wl_registry_bind(registry, name, type, std::min(version, highest));
    };
    if (which == wl_compositor_interface.name) {
        self.compositor_.reset(static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4)));
    } else if (which == wl_shm_interface.name) {
        self.shm_.reset(static_cast<wl_shm*>(bind(&wl_shm_interface, 1)));
    } else if (which == wl_seat_interface.name && !self.seat_) {
        self.seat_.reset(static_cast<wl_seat*>(bind(&wl_seat_interface, 5)));
        static const wl_seat_listener seatListener = {
            .capabilities =
                [](void* listenerData, wl_seat* seat, std::uint32_t capabilities) {
                    auto& connection = *static_cast<Connection*>(listenerData);
                    connection.lastCapabilities_ = capabilities;
                    if (connection.seatCapabilities_)
                        connection.seatCapabilities_(seat, capabilities);
                },
            .name = [](void*, wl_seat*, const char*) {}};
        wl_seat_add_listener(self.seat_.get(), &seatListener, &self);
    } else if (which == wl_output_interface.name) {
        // The Output lives on the heap so the listener's data pointer stays valid when outputs_
        // grows.
        auto output = std::make_unique<Output>();
        output->name = name;
        output->output.reset(static_cast<wl_output*>(bind(&wl_output_interface, 2)));
        // The output raises the connection's flag directly from its `done` handler.
        output->changed = &self.outputsChanged_;
        wl_output_add_listener(output->output.get(), &outputListener, output.get());
        self.outputs_.push_back(std::move(output));
    } else if (which == zwp_input_method_manager_v2_interface.name) {
        self.inputMethodManager_.reset(
            static_cast<zwp_input_method_manager_v2*>(bind(&zwp_input_method_manager_v2_interface, 1)));
    } else if (which == zwp_virtual_keyboard_manager_v1_interface.name) {
        self.virtualKeyboardManager_.reset(static_cast<zwp_virtual_keyboard_manager_v1*>(
            bind(&zwp_virtual_keyboard_manager_v1_interface, 1)));
    } else if (which == zk_layer_shell_interface_name()) {
        self.layerShell_.reset(zk_layer_shell_bind(registry, name, version));
    }
}

void Connection::handleGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto& self = *static_cast<Connection*>(data);
    auto& outs = self.outputs_;
    // A removal of any other global matches no output and leaves outputsChanged_ untouched.
    auto gone = std::remove_if(outs.begin(), outs.end(), [&](const auto& o) { return o->name == name; });
    if (gone != outs.end()) {
        outs.erase(gone, outs.end());
        self.outputsChanged_ = true;
    }
}

} // namespace wayland
