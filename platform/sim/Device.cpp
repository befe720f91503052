/*
 * Lists three devices with portrait sizes in points, finds one by name, and gives the one that
 * follows a given name.
 */
#include "platform/sim/Device.h"

namespace sim {

const std::vector<Device>& allDevices() {
    static const std::vector<Device> devices = {
        {"phone", 390, 844},
        {"phone-small", 320, 568},
        {"tablet", 1024, 1366},
    };
    return devices;
}

std::optional<Device> deviceNamed(std::string_view name) {
    for (const auto& d : allDevices())
        if (d.name == name)
            return d;
    return std::nullopt;
}

const Device& nextDevice(std::string_view name) {
    const auto& devices = allDevices();
    // Wraps around, so "tablet" is followed by "phone"; an unknown name also gives the first
    // device.
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            return devices[(i + 1) % devices.size()];
    return devices.front();
}

} // namespace sim
