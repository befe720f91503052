#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// zerapi-lexicon: tools for the people who maintain the keyboard's lexicon file
// (keyboard/resources/suggestions.json).
//
//   zerapi-lexicon check FILE            Would the keyboard load FILE? Names the first fault with its line,
//                                        column, JSON path and the rule broken.
//   zerapi-lexicon import [-o OUT] TABLE Writes a lexicon from TABLE.csv or TABLE.tsv (header row naming the
//                                        columns z, e and optionally t) to standard output or to OUT; OUT is
//                                        replaced atomically and never left half-written.
//   zerapi-lexicon stats FILE            Counts records, tags, repeated pairs, words differing only in
//                                        tones and glosses of several words.
//   zerapi-lexicon compile FILE          Writes FILE.cache, which the keyboard reads instead of FILE while
//                                        FILE is unchanged; check reports a stale or damaged one.
//
// Exit status: 0 on success, 1 when the file or table is at fault (or cannot be read or written), 2 for
// a usage error.
namespace lexicontool {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace lexicontool
