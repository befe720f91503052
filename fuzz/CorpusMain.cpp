// Runs a fuzz target over its seed corpus, without libFuzzer: every file given, and every file in every
// folder given (sorted, not recursing), is fed to LLVMFuzzerTestOneInput once. The seeds are part of the
// repository: a path that does not exist, or an empty folder, is a failure, not a shorter run.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            std::vector<fs::path> inFolder;
            for (const auto& entry : fs::directory_iterator(path, error))
                if (entry.is_regular_file())
                    inFolder.push_back(entry.path());
            if (inFolder.empty()) {
                std::cerr << "no seeds in " << path.string() << "\n";
                return 1;
            }
            std::sort(inFolder.begin(), inFolder.end());
            files.insert(files.end(), inFolder.begin(), inFolder.end());
        } else if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        } else {
            std::cerr << "seed corpus not found: " << path.string() << "\n";
            return 1;
        }
    }
    if (files.empty()) {
        std::cerr << "no inputs\n";
        return 1;
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Printed before running, so that a crash names its input.
        std::cerr << "input: " << file.string() << "\n";
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << files.size() << " inputs ran\n";
    return 0;
}
