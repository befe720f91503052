#pragma once

// The client side of one zwp_input_method_v2: collects the compositor's double-buffered events and
// hands the whole state over at each `done`; commits strings with the serial the protocol asks for.
// Never keeps or reports the text it receives beyond the state it hands over.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/wayland/ProtocolText.h"
#include "platform/wayland/WaylandHandle.h"

struct zwp_input_method_v2;
struct zwp_input_method_manager_v2;
struct wl_seat;

namespace wayland {

class InputMethod {
public:
    using DoneHandler = std::function<void(const ClientTextState&)>;

    InputMethod(zwp_input_method_manager_v2* manager, wl_seat* seat, DoneHandler onDone);
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // False once the compositor said another input method holds the seat.
    bool isAvailable() const { return available_; }
    const ClientTextState& current() const { return current_; }

    // Inserts text at the client's cursor, replacing its selection, and commits it.
    void commitString(std::string_view text);

private:
    static void handleActivate(void* data, zwp_input_method_v2*);
    static void handleDeactivate(void* data, zwp_input_method_v2*);
    static void handleSurroundingText(void* data, zwp_input_method_v2*, const char* text,
                                      std::uint32_t cursor, std::uint32_t anchor);
    static void handleTextChangeCause(void* data, zwp_input_method_v2*, std::uint32_t cause);
    static void handleContentType(void* data, zwp_input_method_v2*, std::uint32_t hint,
                                  std::uint32_t purpose);
    static void handleDone(void* data, zwp_input_method_v2*);
    static void handleUnavailable(void* data, zwp_input_method_v2*);

    WaylandHandle<zwp_input_method_v2> inputMethod_;
    DoneHandler onDone_;
    ClientTextState pending_;
    ClientTextState current_;
    // The number of done events received: the serial a commit refers to.
    std::uint32_t doneCount_ = 0;
    bool available_ = true;
};

} // namespace wayland
