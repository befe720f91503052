#pragma once

namespace app {

// Registers the classes the platform creates by name (the application and scene delegates) with
// ui::ClassRegistry. Call once before starting the application.
void registerAppClasses();

} // namespace app
