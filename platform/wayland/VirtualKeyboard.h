#pragma once

// A zwp_virtual_keyboard_v1 with a plain US keymap, used for the one key the keyboard sends as a key
// rather than as text: BackSpace. Creating it also gives the seat a keyboard, which clients need
// before they take keyboard focus and enable their text input.

#include <cstdint>

struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace wayland {

class VirtualKeyboard {
public:
    // Creates the virtual keyboard and sends its keymap; isReady() says whether the keymap went out.
    VirtualKeyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    bool isReady() const { return ready_; }
    // One press and release of BackSpace.
    void tapBackspace();

private:
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    bool ready_ = false;
};

} // namespace wayland
