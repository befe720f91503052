#pragma once

// zerapi-osk's connection to the compositor and the globals it binds: compositor, shared memory, the
// first seat, the outputs, the input-method and virtual-keyboard managers and the layer shell. Every
// object is owned by a handle and destroyed before the connection closes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "platform/ui/Geometry.h"
#include "platform/wayland/LayerShell.h"
#include "platform/wayland/WaylandHandle.h"

struct zwp_input_method_manager_v2;
struct zwp_virtual_keyboard_manager_v1;

namespace wayland {

// One output as the compositor last described it.
struct Output {
    WaylandHandle<wl_output> output;
    std::uint32_t name = 0;
    int modeWidth = 0;
    int modeHeight = 0;
    int scale = 1;
    std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
    bool described = false;  // a first `done` came
    bool* changed = nullptr; // raised at every `done`; the connection's flag, which outlives the output

    // The output in surface units (points), rotation applied; empty before its mode is known.
    ui::Size pointSize() const;
};

class Connection {
public:
    // Connects to the compositor named by WAYLAND_DISPLAY and binds the globals; nullptr with a message
    // in error when it cannot or a global is missing.
    static std::unique_ptr<Connection> connect(std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_.get(); }
    wl_compositor* compositor() const { return compositor_.get(); }
    wl_shm* shm() const { return shm_.get(); }
    wl_seat* seat() const { return seat_.get(); }
    zwp_input_method_manager_v2* inputMethodManager() const { return inputMethodManager_.get(); }
    zwp_virtual_keyboard_manager_v1* virtualKeyboardManager() const { return virtualKeyboardManager_.get(); }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_.get(); }

    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
    const Output* output(const wl_output* output) const;
    // The first output the compositor announced, if any.
    const Output* primaryOutput() const { return outputs_.empty() ? nullptr : outputs_.front().get(); }
    // Whether an output was added, removed or described anew since the last call.
    bool takeOutputsChanged() { return std::exchange(outputsChanged_, false); }

    // Called with the seat's capabilities whenever they change.
    void onSeatCapabilities(std::function<void(wl_seat*, std::uint32_t)> handler);

private:
    Connection() = default;
    static void handleGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                             std::uint32_t version);
    static void handleGlobalRemove(void* data, wl_registry*, std::uint32_t name);

    // Declared first: destroyed last.
    WaylandHandle<wl_display> display_;
    WaylandHandle<wl_registry> registry_;
    WaylandHandle<wl_compositor> compositor_;
    WaylandHandle<wl_shm> shm_;
    WaylandHandle<wl_seat> seat_;
    WaylandHandle<zwp_input_method_manager_v2> inputMethodManager_;
    WaylandHandle<zwp_virtual_keyboard_manager_v1> virtualKeyboardManager_;
    WaylandHandle<zwlr_layer_shell_v1> layerShell_;
    std::vector<std::unique_ptr<Output>> outputs_;
    bool outputsChanged_ = false;
    std::function<void(wl_seat*, std::uint32_t)> seatCapabilities_;
    std::uint32_t lastCapabilities_ = 0;
};

} // namespace wayland
