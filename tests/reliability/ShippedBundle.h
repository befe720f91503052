#pragma once

// Points the process's main bundle, for the life of this object, at a temporary bundle whose resources
// are the keyboard's shipped resources (the real lexicon), or a given lexicon file instead.

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"

namespace reliability {

class ShippedBundle {
public:
    explicit ShippedBundle(const std::optional<std::filesystem::path>& lexicon = std::nullopt)
        : saved_(foundation::Bundle::main()) {
        namespace fs = std::filesystem;
        folder_ = fs::temp_directory_path() / ("zk-reliability-bundle-" + std::to_string(::getpid()));
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        fs::create_directories(folder_ / "resources");
        fs::create_symlink(lexicon ? *lexicon
                                   : fs::path(ZK_SOURCE_DIR) / "keyboard/resources/suggestions.json",
                           folder_ / "resources" / "suggestions.json");
        foundation::Bundle::setMain(foundation::Bundle(folder_, "org.zerapi.keyboard.reliability"));
    }
    ~ShippedBundle() {
        foundation::Bundle::setMain(saved_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ShippedBundle(const ShippedBundle&) = delete;
    ShippedBundle& operator=(const ShippedBundle&) = delete;

private:
    foundation::Bundle saved_;
    std::filesystem::path folder_;
};

} // namespace reliability
