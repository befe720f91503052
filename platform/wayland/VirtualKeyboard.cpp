/*
 * Builds xkb keymaps, sends them through a virtual keyboard, and types by tapping keys. typeText
 * decodes UTF-8 into code points and, for each, makes sure the current keymap has a key for it,
 * adding the character and sending a new keymap when it is missing; tap then sends a press and
 * release. The order of characters_ decides each character's key through characterKey, standard_
 * marks the US keymap as current, and ready_, set by the first keymap, gates every send.
 */
#include "platform/wayland/VirtualKeyboard.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include <sys/mman.h>
#include <unistd.h>

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace wayland {

namespace {

// Deleters let unique_ptr drop the xkb references on each early return in sendKeymap.
struct ContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

// Key timestamps are steady-clock milliseconds cut to 32 bits, so they wrap about every 49.7 days.
std::uint32_t milliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

namespace {

// evdev codes; xkb key codes are 8 more.
constexpr std::uint32_t kXkbOffset = 8;
// With the offset of 8 these are xkb codes 9 to 255, inside the keymap's declared range of 8 to
// 255.
constexpr std::uint32_t kLowestKey = 1, kHighestKey = 247;

} // namespace

// Shifts past evdev 14 (BackSpace) and 28 (Return): index 12 gives 13, index 13 gives 15, index 25
// gives 27 and index 26 gives 29.
std::uint32_t VirtualKeyboard::characterKey(std::size_t index) {
    // Every code from kLowestKey up, skipping BackSpace and Return.
    auto key = kLowestKey + static_cast<std::uint32_t>(index);
    if (key >= KEY_BACKSPACE)
        ++key;
    if (key >= KEY_ENTER)
        ++key;
    return key;
}

// The 247 codes from 1 to 247, less the two reserved for BackSpace and Return: 245 characters.
std::size_t VirtualKeyboard::capacity() {
    return kHighestKey - kLowestKey + 1 - 2;
}

// Each key is named after its xkb code and carries a single keysym; the empty result for an
// unnamed code point makes the keymap fail to compile in sendKeymap.
std::string VirtualKeyboard::keymapFor(const std::vector<char32_t>& characters) {
    std::string codes, symbols;
    auto add = [&](std::uint32_t key, const char* name) {
        auto code = std::to_string(key + kXkbOffset);
        codes += "<K" + code + "> = " + code + ";\n";
        symbols += "key <K" + code + "> { [ " + name + " ] };\n";
    };
    add(KEY_BACKSPACE, "BackSpace");
    add(KEY_ENTER, "Return");
    for (std::size_t i = 0; i < characters.size(); ++i) {
        xkb_keysym_t symbol = xkb_utf32_to_keysym(characters[i]);
        char name[64];
        if (symbol == XKB_KEY_NoSymbol || xkb_keysym_get_name(symbol, name, sizeof name) <= 0)
            return {};
        add(characterKey(i), name);
    }
    // Types and compatibility come from the complete sets so the compiled keymap has the usual key
    // types and actions.
    return "xkb_keymap {\n"
           "xkb_keycodes \"zerapi-osk\" {\nminimum = 8;\nmaximum = 255;\n" +
           codes +
           "};\n"
           "xkb_types \"zerapi-osk\" { include \"complete\" };\n"
           "xkb_compatibility \"zerapi-osk\" { include \"complete\" };\n"
           "xkb_symbols \"zerapi-osk\" {\n" +
           symbols + "};\n};\n";
}

// If this first keymap fails, ready_ stays false and every later method returns without sending
// anything.
VirtualKeyboard::VirtualKeyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat)
    : keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat)) {
    ready_ = sendKeymap();
}

// Clearing characters_ means the next typed character builds a new keymap starting from the first
// character key.
void VirtualKeyboard::useStandardKeymap() {
    if (standard_ || !ready_)
        return;
    standard_ = true;
    characters_.clear();
    sendKeymap();
}

// Compiles the keymap for characters_ (so that only a keymap xkbcommon reads goes out) and sends it.
bool VirtualKeyboard::sendKeymap() {
    std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return false;
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap;
    if (standard_) {
        xkb_rule_names names{};
        names.layout = "us";
        keymap.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    } else {
        auto source = keymapFor(characters_);
        keymap.reset(xkb_keymap_new_from_string(context.get(), source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    if (!keymap)
        return false;
    // What goes out is the compiled keymap written back as text, not the source built by
    // keymapFor.
    std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    if (!text)
        return false;
    // The size counts the terminating NUL, which is copied and sent with the text.
    const std::size_t size = std::strlen(text.get()) + 1;
    int fd = memfd_create("zerapi-osk-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (written) {
        void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        written = map != MAP_FAILED;
        if (written) {
            std::memcpy(map, text.get(), size);
            munmap(map, size);
        }
    }
    if (written) {
        zwp_virtual_keyboard_v1_keymap(keyboard_.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<std::uint32_t>(size));
        // The modifier state is reset to none alongside each new keymap.
        zwp_virtual_keyboard_v1_modifiers(keyboard_.get(), 0, 0, 0, 0);
    }
    // The descriptor is closed on every path once the request is queued; the request carries its
    // own copy.
    close(fd);
    return written;
}

void VirtualKeyboard::typeText(std::string_view text) {
    if (!ready_)
        return;
    std::vector<char32_t> codePoints;
    // The lead byte gives the length and its payload bits: C3 A9 is length 2, 0xC3 & 0x1F = 3,
    // then (3 << 6) | 0x29 = 0xE9. A sequence cut short by the end of the text keeps the bits read
    // so far.
    for (std::size_t i = 0; i < text.size();) {
        // UTF-8 as the document holds it (always valid there).
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        auto c = static_cast<char32_t>(length == 1 ? byte : byte & (0x3F >> (length - 1)));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        codePoints.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    for (char32_t c : codePoints) {
        auto at = std::find(characters_.begin(), characters_.end(), c);
        // A keymap must be sent when the character has no key yet or the US keymap is current.
        if (at == characters_.end() || standard_) {
            if (at == characters_.end()) {
                // A full keymap starts over with this character alone, so the keys of earlier
                // characters are given to new ones.
                if (characters_.size() >= capacity())
                    characters_.clear(); // a keymap of its own for the characters from here on
                characters_.push_back(c);
            }
            standard_ = false;
            if (!sendKeymap()) {
                characters_.erase(std::find(characters_.begin(), characters_.end(), c));
                continue; // a code point without a key symbol cannot be typed
            }
            // Found again because the vector may have been cleared or reallocated above.
            at = std::find(characters_.begin(), characters_.end(), c);
        }
        // The character's position in characters_ is its key's index.
        tap(characterKey(static_cast<std::size_t>(at - characters_.begin())));
    }
}

void VirtualKeyboard::tapBackspace() {
    tap(KEY_BACKSPACE);
}

void VirtualKeyboard::tapReturn() {
    tap(KEY_ENTER);
}

// Press and release share one timestamp.
void VirtualKeyboard::tap(std::uint32_t key) {
    if (!ready_)
        return;
    auto now = milliseconds();
    zwp_virtual_keyboard_v1_key(keyboard_.get(), now, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_.get(), now, key, WL_KEYBOARD_KEY_STATE_RELEASED);
}

} // namespace wayland
