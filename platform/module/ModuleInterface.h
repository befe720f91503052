#pragma once

// The contract between a text input host and a keyboard extension module, as the operating system
// would define it. The module is a shared object with a bundle folder beside it:
//
//   bin/ZerapiKeyboardKeyboard.so
//   bin/ZerapiKeyboardKeyboard.bundle/manifest.json      {"bundleIdentifier", "principalClass", "executable"}
//   bin/ZerapiKeyboardKeyboard.bundle/resources/...
//
// The module exports the C functions below and nothing else the host relies on.
//
// Shared state. The platform libraries (foundation, ui, host, render) live in ONE shared library,
// libzerapi-platform.so, that both the host executable and the module link, the way every app and
// extension links the system's frameworks. So there is one main queue, one screen, one haptics counter
// and one set of type_info objects in the process, whichever side touches them. The module itself holds
// only the keyboard's own code.
//
// Lifetime. A controller's deleter, and every block it hands to the main queue, is code inside the
// module, so the host never unloads a module (it is opened with RTLD_NODELETE).

#include <memory>
#include <string>

namespace host {
class InputViewController;
}

namespace module {

// Bumped whenever a signature below changes; the host refuses a module that answers another version.
inline constexpr int kModuleInterfaceVersion = 1;

inline constexpr const char* kModuleVersionSymbol = "zk_module_interface_version";
inline constexpr const char* kModuleCreateSymbol = "zk_module_create_controller";
inline constexpr const char* kModuleDescribeSymbol = "zk_module_describe";

using ModuleVersionFunction = int (*)();
// Creates a new controller of the principal class named, stores it in *out (an object of the host, which
// owns the controller from then on) and answers true. Answers false, leaving *out untouched, for an
// unknown class or a null out. Never throws.
using ModuleCreateFunction = bool (*)(const char* principalClass,
                                      std::shared_ptr<host::InputViewController>* out);
// Inspection for the host's tools (the simulator's `print`): writes one aspect of a controller made by
// this module as a JSON text into *out and answers true; false for an aspect the module does not know.
// Never throws.
using ModuleDescribeFunction = bool (*)(const host::InputViewController* controller, const char* what,
                                        std::string* out);

} // namespace module
