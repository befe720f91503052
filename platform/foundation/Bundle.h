#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A folder with an identifier; its resources live in <folder>/resources/.
class Bundle {
public:
    Bundle(std::filesystem::path folder, std::string identifier);

    // The process's main bundle. Until a host calls setMain() it is the folder of the running
    // executable, identified by the executable's name. Answers a copy, so a host may replace the main
    // bundle while another thread (loading a resource, say) reads the one it took.
    static Bundle main();
    static void setMain(Bundle bundle);

    const std::string& identifier() const { return identifier_; }
    const std::filesystem::path& path() const { return folder_; }
    std::filesystem::path resourcesPath() const { return folder_ / "resources"; }

    // resources/<name>.<extension> (or resources/<name> for an empty extension) if that file exists.
    std::optional<std::filesystem::path> urlForResource(std::string_view name,
                                                        std::string_view extension) const;

private:
    std::filesystem::path folder_;
    std::string identifier_;
};

// The whole content of a regular file; nullopt if it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

} // namespace foundation
