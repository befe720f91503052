#pragma once

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/TraitCollection.h"

namespace ui {

// What the host's display gives every window of a window scene: the interface style and the insets
// of the screen's unsafe edges (status bar, rounded corners, home indicator). The size and scale are
// the main screen's (ui::Screen).
struct DisplayEnvironment {
    TraitCollection traits;
    EdgeInsets safeAreaInsets;

    friend bool operator==(const DisplayEnvironment&, const DisplayEnvironment&) = default;
};

} // namespace ui
