#pragma once

// The devices the simulator imitates, with their screens in points (portrait).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Device {
    std::string name;  // as given to --device and the `device` command
    double width = 0;  // portrait width in points
    double height = 0; // portrait height in points
};

const std::vector<Device>& allDevices();
std::optional<Device> deviceNamed(std::string_view name);
// The device after this one in allDevices(), wrapping around (the window's device key).
const Device& nextDevice(std::string_view name);

} // namespace sim
