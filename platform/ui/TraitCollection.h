#pragma once

namespace ui {

enum class UserInterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };

// The environment a view is shown in. Views inherit it from their view controller or window.
struct TraitCollection {
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Unspecified;
    double displayScale = 0; // 0: not known

    bool isDark() const { return userInterfaceStyle == UserInterfaceStyle::Dark; }
    static TraitCollection withStyle(UserInterfaceStyle style) { return TraitCollection{style, 0}; }

    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

} // namespace ui
