#include "platform/wayland/VirtualKeyboard.h"

#include <memory>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

namespace wayland {
namespace {

// The client reads the keymap with xkbcommon: each key must give exactly its character, BackSpace and
// Return must stay where a hardware keyboard has them, and no character may take their keys.
TEST(VirtualKeyboardTest, TheKeymapTypesEveryCharacterOnItsOwnKey) {
    // ɔ, a combining tilde and acute, an emoji and its skin tone, a letter, a space.
    const std::vector<char32_t> characters = {0x0254, 0x0303, 0x0301, 0x1F44D, 0x1F3FD, U'a', U' '};
    auto source = VirtualKeyboard::keymapFor(characters);
    ASSERT_FALSE(source.empty());
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                       &xkb_context_unref);
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_string(context.get(), source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    ASSERT_TRUE(keymap);
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()),
                                                                 &xkb_state_unref);
    auto symbolAt = [&](std::uint32_t evdev) { return xkb_state_key_get_one_sym(state.get(), evdev + 8); };
    EXPECT_EQ(symbolAt(KEY_BACKSPACE), XKB_KEY_BackSpace);
    EXPECT_EQ(symbolAt(KEY_ENTER), XKB_KEY_Return);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        auto key = VirtualKeyboard::characterKey(i);
        EXPECT_NE(key, static_cast<std::uint32_t>(KEY_BACKSPACE));
        EXPECT_NE(key, static_cast<std::uint32_t>(KEY_ENTER));
        EXPECT_EQ(xkb_state_key_get_utf32(state.get(), key + 8), static_cast<std::uint32_t>(characters[i]))
            << "character " << i;
    }
    // The last key a keymap holds is still a key.
    EXPECT_LE(VirtualKeyboard::characterKey(VirtualKeyboard::capacity() - 1) + 8, 255u);
}

} // namespace
} // namespace wayland
