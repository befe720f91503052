/*
 * Passes the command-line arguments, without the program name, to lexicontool::run and returns its
 * exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/zerapi-lexicon/LexiconTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return lexicontool::run(args, std::cout, std::cerr);
}
