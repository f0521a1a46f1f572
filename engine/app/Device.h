#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the game may ask about the machine. A plain record: the command line overrides fields by
// assigning them, and the desktop presentation fills in the real refresh rate once a window
// exists.
struct DeviceFacts {
    int memoryMB = 0;  // 0 when the system would not say
    std::string model = "Desktop";
    int refreshRate = 60;
};

// Where the facts come from, so tests can point the reader at fake files and a fake environment.
struct DeviceSources {
    std::string meminfoPath = "/proc/meminfo";
    std::string productNamePath = "/sys/devices/virtual/dmi/id/product_name";
    // Environment lookup; empty means no overrides.
    std::function<std::optional<std::string>(const std::string& name)> getEnv;

    // The real system: the paths above and the process environment.
    static DeviceSources System();
};

// Reads the system, then applies CITYDRIVE_DEVICE_MEMORY_MB, CITYDRIVE_DEVICE_MODEL and
// CITYDRIVE_REFRESH_RATE; an invalid override is ignored with a warning.
DeviceFacts ReadDeviceFacts(const DeviceSources& sources);
DeviceFacts ReadDeviceFacts();

}  // namespace engine
