#include "platform/wayland/VirtualKeyboard.h"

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

struct ContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

std::uint32_t milliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

VirtualKeyboard::VirtualKeyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat)
    : keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat)) {
    std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return;
    xkb_rule_names names{};
    names.layout = "us";
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return;
    std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    if (!text)
        return;
    const std::size_t size = std::strlen(text.get()) + 1;
    int fd = memfd_create("zerapi-osk-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return;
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
        zwp_virtual_keyboard_v1_modifiers(keyboard_.get(), 0, 0, 0, 0);
        ready_ = true;
    }
    close(fd);
}

void VirtualKeyboard::tapBackspace() {
    tap(KEY_BACKSPACE);
}

void VirtualKeyboard::tapReturn() {
    tap(KEY_ENTER);
}

void VirtualKeyboard::tap(std::uint32_t key) {
    if (!ready_)
        return;
    auto now = milliseconds();
    zwp_virtual_keyboard_v1_key(keyboard_.get(), now, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_.get(), now, key, WL_KEYBOARD_KEY_STATE_RELEASED);
}

} // namespace wayland
