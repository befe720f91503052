#pragma once

// A zwp_virtual_keyboard_v1 for what the keyboard sends as key presses rather than as committed text:
// BackSpace; Return where a field takes no line feeds; and the text itself for clients that report no
// text around their cursor. Its keymap is a plain US one until text is typed; then it holds BackSpace and
// Return at their usual keys and, on keys of their own, the characters typed so far (one key a code
// point); a character it lacks makes a new keymap, which the compositor hands to the client before the
// key that needs it. (GTK takes BackSpace, but not Return, from such a keymap: a new field gets the US
// one again.) Creating the keyboard also gives the seat a keyboard, which clients need before they take
// keyboard focus and enable their text input.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // One press and release a code point of text (UTF-8).
    void typeText(std::string_view text);
    // Back to the plain US keymap (a new field).
    void useStandardKeymap();

    // The keymap (xkb text) with BackSpace, Return and the characters given, the n-th of them on the
    // key with the evdev code characterKey(n); empty when a code point has no key symbol.
    static std::string keymapFor(const std::vector<char32_t>& characters);
    static std::uint32_t characterKey(std::size_t index);
    // How many characters one keymap holds.
    static std::size_t capacity();

private:
    bool sendKeymap();
    void tap(std::uint32_t key);

    WaylandHandle<zwp_virtual_keyboard_v1> keyboard_;
    std::vector<char32_t> characters_; // those on the current keymap's keys, in key order
    bool standard_ = true;             // the US keymap is the current one
    bool ready_ = false;
};

} // namespace wayland
