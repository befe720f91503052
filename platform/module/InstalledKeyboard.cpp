/*
 * Installs the keyboard module for this process in a fixed order: the module is loaded first,
 * because its manifest supplies the main bundle's identifier; then the bundle is optionally copied
 * with a replacement word list; then that bundle becomes the main bundle and the user defaults are
 * redirected.
 */
#include "platform/module/InstalledKeyboard.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

namespace module {

std::unique_ptr<InstalledKeyboard> InstalledKeyboard::install(const Options& options, std::string& error) {
    std::unique_ptr<InstalledKeyboard> installed(new InstalledKeyboard());
    installed->module_ = KeyboardModule::load(options.bundleFolder, error);
    if (!installed->module_)
        return nullptr;
    auto bundleFolder = options.bundleFolder;
    if (options.lexicon) {
        // An unreadable lexicon fails with its own message before any temporary copy is made.
        if (!foundation::readWholeFile(*options.lexicon)) {
            error = "cannot read the lexicon " + options.lexicon->string();
            return nullptr;
        }
        installed->lexiconCopy_ = LexiconCopy::make(options.bundleFolder, *options.lexicon, error);
        if (!installed->lexiconCopy_)
            return nullptr;
        bundleFolder = installed->lexiconCopy_->bundleFolder();
    }
    foundation::Bundle::setMain(
        foundation::Bundle(bundleFolder, installed->module_->manifest().bundleIdentifier));
    if (options.defaultsDirectory)
        foundation::UserDefaults::setDirectoryOverride(*options.defaultsDirectory);
    return installed;
}

} // namespace module
