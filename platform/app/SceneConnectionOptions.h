#pragma once

namespace ui {

// What the system passes along when it connects a scene or launches the application (URLs to open,
// activities to continue). This platform passes nothing yet; the types keep the delegates' signatures.
struct SceneConnectionOptions {};
struct LaunchOptions {};

} // namespace ui
