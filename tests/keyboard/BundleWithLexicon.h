#pragma once

// Points the process's main bundle at a folder holding the given lexicon (or none) for one test, so
// that a keyboard made meanwhile loads it as its suggestions.json.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"

namespace keyboard::testing {

class BundleWithLexicon {
public:
    explicit BundleWithLexicon(const std::optional<std::string>& json)
        : saved_(foundation::Bundle::main()) {
        namespace fs = std::filesystem;
        folder_ = fs::temp_directory_path() / ("zk-suggestions-bundle-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "resources");
        if (json)
            std::ofstream(folder_ / "resources" / "suggestions.json") << *json;
        foundation::Bundle::setMain(foundation::Bundle(folder_, "test.zerapi.keyboard"));
    }
    ~BundleWithLexicon() {
        foundation::Bundle::setMain(saved_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BundleWithLexicon(const BundleWithLexicon&) = delete;
    BundleWithLexicon& operator=(const BundleWithLexicon&) = delete;

private:
    foundation::Bundle saved_;
    std::filesystem::path folder_;
};

} // namespace keyboard::testing
