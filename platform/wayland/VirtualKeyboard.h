#pragma once

// A zwp_virtual_keyboard_v1 with a plain US keymap, used for the keys the keyboard sends as keys rather
// than as text: BackSpace, and Return where a field takes no line feeds. Creating it also gives the seat a
// keyboard, which clients need before they take keyboard focus and enable their text input.

#include <cstdint>

#include "platform/wayland/WaylandHandle.h"

struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace wayland {

class VirtualKeyboard {
public:
    // Creates the virtual keyboard and sends its keymap; isReady() says whether the keymap went out.
    VirtualKeyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat);
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    bool isReady() const { return ready_; }
    // One press and release of BackSpace, or of Return.
    void tapBackspace();
    void tapReturn();

private:
    void tap(std::uint32_t key);

    WaylandHandle<zwp_virtual_keyboard_v1> keyboard_;
    bool ready_ = false;
};

} // namespace wayland
