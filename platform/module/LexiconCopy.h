#pragma once

// A host's copy of the keyboard's bundle with another word list in it (--lexicon): the extension
// reads its list from its own bundle, so the replacement goes into a copy in the temporary folder.
//
// The copy is removed with its owner, and also when the process ends by SIGTERM or SIGINT. A copy left
// by a process killed outright (SIGKILL) is removed by the next host that makes one: each copy's
// folder is named after the process that made it, and a folder of the user's whose process is gone is
// stale.

#include <filesystem>
#include <optional>
#include <string>

namespace module {

class LexiconCopy {
public:
    // Copies the bundle's layout with lexicon as its word list, and lexicon's compiled cache (FILE.cache)
    // beside it when there is one; nullopt with a message in error on failure.
    static std::optional<LexiconCopy> make(const std::filesystem::path& bundleFolder,
                                           const std::filesystem::path& lexicon, std::string& error);
    LexiconCopy(LexiconCopy&& other) noexcept;
    LexiconCopy& operator=(LexiconCopy&& other) noexcept;
    LexiconCopy(const LexiconCopy&) = delete;
    LexiconCopy& operator=(const LexiconCopy&) = delete;
    ~LexiconCopy();

    // The copied bundle's folder.
    const std::filesystem::path& bundleFolder() const { return bundleFolder_; }

    // Removes the folders of copies whose processes have ended. Called by make().
    static void removeStaleCopies(const std::filesystem::path& temporaryFolder);

private:
    LexiconCopy() = default;
    std::filesystem::path base_;
    std::filesystem::path bundleFolder_;
};

} // namespace module
