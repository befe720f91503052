/*
 * Runs the zerapi-lexicon commands. run handles empty arguments and running out of memory,
 * dispatch picks a command by the first argument, and each command returns 0, 1 or 2 as the exit
 * status. check, compile and stats load one lexicon file through the keyboard's own diagnosing
 * decoder, so a file they accept is one the keyboard loads. check adds display warnings and the
 * state of the compiled cache, compile writes that cache, and stats prints counts. import turns a
 * CSV or TSV table into lexicon JSON, decodes the result again, and replaces the output only by
 * renaming a finished temporary file.
 */
#include "tools/zerapi-lexicon/LexiconTool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "keyboard/suggestions/LexiconCache.h"
#include "keyboard/suggestions/LexiconDecoder.h"
#include "platform/foundation/Text.h"
#include "tools/zerapi-lexicon/DisplayWarnings.h"
#include "tools/zerapi-lexicon/TableReader.h"

namespace lexicontool {
namespace {

// Exit statuses: success; a failed command (unreadable or unloadable file, damaged cache, failed
// write); and wrong arguments.
constexpr int success = 0;
constexpr int failure = 1;
constexpr int usageError = 2;

const char* const usage =
    "usage: zerapi-lexicon check FILE\n"
    "       zerapi-lexicon import [-o OUT] TABLE.csv|TABLE.tsv\n"
    "       zerapi-lexicon stats FILE\n"
    "       zerapi-lexicon compile FILE\n"
    "\n"
    "check   tells whether the keyboard would load the lexicon FILE and, if not, where and why;\n"
    "        and whether its compiled cache FILE.cache is up to date, stale or damaged (status 1)\n"
    "compile writes FILE.cache, the lexicon in the form the keyboard searches, which it reads\n"
    "        instead of FILE for as long as FILE stays as it was\n"
    "import  writes a lexicon from a table whose first row names the columns z (Zerapi),\n"
    "        e (English) and optionally t (tag: w word, p phrase, s sentence; empty for none);\n"
    "        to standard output, or to OUT, which is replaced only once the whole lexicon is written\n"
    "stats   counts the records of FILE by tag, lists the pairs the search shows only once, and counts\n"
    "        the words that differ only in tones and the English glosses of several Zerapi words\n";

// Reads the whole file in 64 KiB chunks until fread returns 0, then uses ferror to tell a read
// error from the end of the file. Only a failed open reports errno. An empty file gives an empty
// string, not nullopt.
std::optional<std::string> readFile(const std::string& path, std::ostream& err) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        err << "zerapi-lexicon: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        err << "zerapi-lexicon: cannot read " << path << "\n";
        return std::nullopt;
    }
    return bytes;
}

// Loads FILE as the keyboard would; on a fault, says where and why and answers nothing. The file's bytes
// go to *text when asked for.
std::shared_ptr<const suggestions::Lexicon> load(const std::string& path, std::ostream& err,
                                                 std::string* text = nullptr) {
    std::optional<std::string> bytes = readFile(path, err);
    if (!bytes) {
        return nullptr;
    }
    // When text is given, the bytes move into *text and json refers to it, so the caller keeps the
    // bytes that were decoded; check needs them for warnAboutDisplay's line and column. Otherwise
    // json refers to the local copy.
    const std::string& json = text != nullptr ? (*text = std::move(*bytes)) : *bytes;
    suggestions::DecodedLexicon decoded = suggestions::decodeLexiconDiagnosing(json);
    if (decoded.fault) {
        const suggestions::LexiconFault& fault = *decoded.fault;
        err << path;
        if (fault.line > 0) {
            err << ":" << fault.line << ":" << fault.column;
        }
        err << ": " << fault.path << ": " << fault.rule << "\n";
        err << path << ": not loadable: the keyboard would start with no suggestions at all\n";
        return nullptr;
    }
    return decoded.lexicon;
}

// The lexicon of a command's one argument FILE; null with the exit status when there is none. The file's
// bytes go to *text when asked for.
std::shared_ptr<const suggestions::Lexicon> loadTheOneFile(const std::vector<std::string>& args,
                                                           std::ostream& err, int* status,
                                                           std::string* text = nullptr) {
    // Any argument count but one is a usage error (status 2); a file that cannot be read or loaded
    // is status 1.
    if (args.size() != 1) {
        err << usage;
        *status = usageError;
        return nullptr;
    }
    auto lexicon = load(args[0], err, text);
    *status = lexicon ? success : failure;
    return lexicon;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = success;
    std::string text;
    const auto lexicon = loadTheOneFile(args, err, &status, &text);
    if (!lexicon) {
        return status;
    }
    // Display warnings are printed but never change the status.
    warnAboutDisplay(args[0], text, *lexicon, err);
    out << args[0] << ": loads, " << lexicon->size() << (lexicon->size() == 1 ? " record" : " records")
        << "\n";
    // The compiled cache beside it, if any: the keyboard ignores one that is stale or damaged.
    const suggestions::CacheReading cache = suggestions::readLexiconCache(args[0]);
    const std::string cachePath = suggestions::lexiconCachePath(args[0]).string();
    // Only a damaged cache makes check fail, on err with status 1. A stale one is reported on out
    // and check still succeeds, and a missing one prints nothing.
    switch (cache.state) {
    case suggestions::CacheReading::State::missing:
        break;
    case suggestions::CacheReading::State::upToDate:
        out << cachePath << ": up to date\n";
        break;
    case suggestions::CacheReading::State::stale:
        out << cachePath << ": stale (" << cache.reason
            << "); the keyboard ignores it: run zerapi-lexicon compile " << args[0] << "\n";
        break;
    case suggestions::CacheReading::State::damaged:
        err << cachePath << ": damaged (" << cache.reason
            << "); the keyboard ignores it: run zerapi-lexicon compile " << args[0] << "\n";
        return failure;
    }
    return success;
}

int compile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = success;
    const auto lexicon = loadTheOneFile(args, err, &status);
    if (!lexicon) {
        return status;
    }
    std::string error;
    // On failure writeLexiconCache fills error, which is printed as it is.
    if (!suggestions::writeLexiconCache(*lexicon, args[0], &error)) {
        err << "zerapi-lexicon: " << error << "\n";
        return failure;
    }
    out << suggestions::lexiconCachePath(args[0]).string() << ": written, " << lexicon->size()
        << (lexicon->size() == 1 ? " record" : " records") << "\n";
    return success;
}

std::string describe(const suggestions::Lexicon& lexicon, std::size_t index) {
    return "entries[" + std::to_string(index) + "] \"" + std::string(lexicon.z(index)) + "\" / \"" +
           std::string(lexicon.e(index)) + "\"";
}

// Whether two lowercased texts are the same under canonical equivalence.
bool sameText(std::string_view a, std::string_view b) {
    // Each text must be a prefix of the other, which under hasPrefix's comparison means the two
    // are the same.
    return foundation::text::hasPrefix(a, b) && foundation::text::hasPrefix(b, a);
}

// How many records have a Zerapi side that another record's equals only once both are folded: the
// records that plain letters find among the toned words.
std::size_t recordsDifferingOnlyIn(const suggestions::Lexicon& lexicon, suggestions::Lexicon::Fold how) {
    // Every record joins the group of its folded z, so one group holds all forms that fold alike.
    std::map<std::string, std::vector<std::string>> byFolded; // folded z -> each record's lowercased z
    for (std::size_t i = 0; i < lexicon.size(); ++i) {
        byFolded[suggestions::Lexicon::fold(lexicon.z(i), how)].push_back(
            foundation::text::lowercased(lexicon.z(i)));
    }
    std::size_t count = 0;
    for (const auto& [folded, forms] : byFolded) {
        // A record counts once when its group holds some form not the same as its own. Forms A, B,
        // B with A unlike B count 3, while a group of only equal forms, however many, counts 0.
        for (const std::string& form : forms) {
            if (std::any_of(forms.begin(), forms.end(),
                            [&](const std::string& other) { return !sameText(form, other); }))
                ++count;
        }
    }
    return count;
}

// How many English glosses (letter case aside) are the meaning of two or more different Zerapi words.
std::size_t glossesOfSeveralWords(const suggestions::Lexicon& lexicon) {
    std::map<std::string, std::vector<std::string>> byGloss;
    for (std::size_t i = 0; i < lexicon.size(); ++i) {
        byGloss[foundation::text::lowercased(lexicon.e(i))].push_back(
            foundation::text::lowercased(lexicon.z(i)));
    }
    std::size_t count = 0;
    for (const auto& [gloss, words] : byGloss) {
        // A gloss counts once when any of its words differs from its first. The same gloss
        // repeated with the same word counts 0; one gloss for two different words counts 1.
        if (std::any_of(words.begin(), words.end(),
                        [&](const std::string& word) { return !sameText(word, words.front()); }))
            ++count;
    }
    return count;
}

int stats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = success;
    const auto lexicon = loadTheOneFile(args, err, &status);
    if (!lexicon) {
        return status;
    }
    // Tags w, p and s are counted separately; any other tag goes to other, and a record with no
    // tag goes to none.
    std::size_t w = 0, p = 0, s = 0, other = 0, none = 0;
    std::map<std::string, std::size_t> firstOfPair; // the search's de-duplication key
    std::vector<std::pair<std::size_t, std::size_t>> repeats;
    for (std::size_t i = 0; i < lexicon->size(); ++i) {
        const auto tag = lexicon->t(i);
        if (!tag) {
            ++none;
        } else if (*tag == "w") {
            ++w;
        } else if (*tag == "p") {
            ++p;
        } else if (*tag == "s") {
            ++s;
        } else {
            ++other;
        }
        // Joins lowercased z and e with a separator byte, so pairs that differ only in letter case
        // share a key.
        std::string key = foundation::text::lowercased(lexicon->z(i)) + "\x01" +
                          foundation::text::lowercased(lexicon->e(i));
        // emplace keeps the first index for each key; every later record with that key is listed
        // as (later index, first index).
        const auto [at, inserted] = firstOfPair.emplace(std::move(key), i);
        if (!inserted) {
            repeats.emplace_back(i, at->second);
        }
    }
    out << args[0] << ": " << lexicon->size() << " records\n";
    out << "tags: w " << w << ", p " << p << ", s " << s << ", other " << other << ", none " << none << "\n";
    out << "duplicates: " << repeats.size() << (repeats.size() == 1 ? " record repeats" : " records repeat")
        << " an earlier pair apart from letter case (the search shows each pair once)\n";
    // Only the first 20 repeats are printed; the rest are summed in one line.
    const std::size_t shown = 20;
    for (std::size_t k = 0; k < repeats.size() && k < shown; ++k) {
        out << "  " << describe(*lexicon, repeats[k].first) << " repeats "
            << describe(*lexicon, repeats[k].second) << "\n";
    }
    if (repeats.size() > shown) {
        out << "  ... and " << repeats.size() - shown << " more\n";
    }
    out << "tones: " << recordsDifferingOnlyIn(*lexicon, suggestions::Lexicon::Fold::marks)
        << " records differ from another only in tone and nasal marks; "
        << recordsDifferingOnlyIn(*lexicon, suggestions::Lexicon::Fold::marksAndLetters)
        << " when \u025b \u0254 \u014b also count as e o n\n";
    out << "glosses: " << glossesOfSeveralWords(*lexicon) << " English glosses map to several Zerapi words\n";
    return success;
}

// Changes only A to Z, so bytes of multi-byte UTF-8 characters pass unchanged; that is all
// extensions and column names need here.
std::string lowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

std::string jsonString(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

bool hasOuterWhitespace(const std::string& s) {
    // An empty string has no outer white space; otherwise trimming must shorten it.
    return !s.empty() && foundation::text::trimmed(s).size() != s.size();
}

// Builds the lexicon text from the table, or reports the first problem.
std::optional<std::string> lexiconFromTable(const std::string& path, std::ostream& err,
                                            std::size_t* records) {
    // Lowercased, so TABLE.CSV is accepted too; the extension alone picks the format.
    const std::string extension = lowerAscii(std::filesystem::path(path).extension().string());
    if (extension != ".csv" && extension != ".tsv") {
        err << "zerapi-lexicon: " << path << ": the table's name must end in .csv or .tsv\n";
        return std::nullopt;
    }
    const std::optional<std::string> bytes = readFile(path, err);
    if (!bytes) {
        return std::nullopt;
    }
    const TableReadResult table =
        readTable(*bytes, extension == ".csv" ? TableFormat::Csv : TableFormat::Tsv);
    if (table.error) {
        err << path << ":" << table.error->line << ": " << table.error->message << "\n";
        return std::nullopt;
    }
    if (table.rows.empty()) {
        err << path << ": the table is empty (expected a header row naming the columns z, e and t)\n";
        return std::nullopt;
    }

    // The header row names the columns.
    const TableRow& header = table.rows.front();
    std::map<std::string, std::size_t> column;
    // Header names are trimmed and ASCII-lowercased, so " Z " names z; an unknown name, or a name
    // given twice, stops the import.
    for (std::size_t i = 0; i < header.cells.size(); ++i) {
        const std::string name = lowerAscii(foundation::text::trimmed(header.cells[i]));
        if (name != "z" && name != "e" && name != "t") {
            err << path << ":" << header.line << ": unknown column \"" << header.cells[i]
                << "\" (the first row names the columns z, e and optionally t)\n";
            return std::nullopt;
        }
        if (!column.emplace(name, i).second) {
            err << path << ":" << header.line << ": the column \"" << name << "\" is named twice\n";
            return std::nullopt;
        }
    }
    // t may be absent; z and e must both be present.
    for (const char* required : {"z", "e"}) {
        if (!column.count(required)) {
            err << path << ":" << header.line << ": no column \"" << required
                << "\" (the first row names the columns z, e and optionally t)\n";
            return std::nullopt;
        }
    }

    // The first record is preceded by "\n" and every later one by ",\n", so no trailing comma
    // appears.
    std::string text = "{\n  \"entries\": [";
    *records = 0;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const TableRow& row = table.rows[r];
        // Every row must have the header's cell count; the first row that does not stops the
        // import.
        if (row.cells.size() != header.cells.size()) {
            err << path << ":" << row.line << ": expected " << header.cells.size() << " cells, found "
                << row.cells.size() << "\n";
            return std::nullopt;
        }
        const std::string& z = row.cells[column["z"]];
        const std::string& e = row.cells[column["e"]];
        for (const auto& [name, value] : {std::pair{"z", &z}, std::pair{"e", &e}}) {
            if (value->empty()) {
                err << path << ":" << row.line << ": the cell " << name << " is empty\n";
                return std::nullopt;
            }
            // White space at either end only draws a warning; the cell is kept as written.
            if (hasOuterWhitespace(*value)) {
                err << path << ":" << row.line << ": warning: the cell " << name
                    << " begins or ends with white space, kept as written\n";
            }
            // Display warnings point at the cell's own start from row.starts, not just the row's
            // line.
            const CellStart& start = row.starts[column[name]];
            for (const std::string& problem : displayProblems(*value)) {
                err << path << ":" << start.line << ":" << start.column << ": warning: the cell " << name
                    << " " << problem << "\n";
            }
        }
        text += *records == 0 ? "\n" : ",\n";
        text += "    {\"z\": " + jsonString(z) + ", \"e\": " + jsonString(e);
        // No t column, or an empty t cell, writes no "t" key; an unknown tag draws a warning but
        // is written as it is.
        if (column.count("t") && !row.cells[column["t"]].empty()) {
            const std::string& t = row.cells[column["t"]];
            if (t != "w" && t != "p" && t != "s") {
                err << path << ":" << row.line << ": warning: the tag \"" << t
                    << "\" is not w, p or s; it ranks like s among prefix hits\n";
            }
            text += ", \"t\": " + jsonString(t);
        }
        text += "}";
        ++*records;
    }
    // With no data rows the result is "{\n  \"entries\": []\n}\n".
    text += *records == 0 ? "]\n}\n" : "\n  ]\n}\n";

    // What the keyboard will read must be what was written.
    const suggestions::DecodedLexicon decoded = suggestions::decodeLexiconDiagnosing(text);
    // The text must decode without a fault and give back exactly as many records as were written;
    // otherwise nothing is returned.
    if (decoded.fault || decoded.lexicon->size() != *records) {
        err << "zerapi-lexicon: internal error: the lexicon written would not load\n";
        return std::nullopt;
    }
    return text;
}

// Writes text to path through a temporary file in the same folder and a rename, so that path holds
// either its old content or all of the new one.
bool writeAtomically(const std::string& path, const std::string& text, std::ostream& err) {
    const std::filesystem::path target(path);
    // A bare file name is written in the current folder.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap in "." + name.
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-XXXXXX";
    // The temporary file sits beside the target as ".NAME.tmp-XXXXXX", so rename moves it within
    // one file system. mkstemp replaces the Xs and creates the file with mode 0600.
    std::string temporary = (folder / name).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        err << "zerapi-lexicon: cannot write " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    bool ok = true;
    // A partial write continues where it stopped and EINTR retries; a zero or failed write ends
    // the loop with ok false.
    for (std::size_t written = 0; ok && written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    // A replaced file keeps its permissions; a new one is readable by all, as an editor would save it.
    struct stat existing {};
    // The 07777 mask keeps the replaced file's permission, set-id and sticky bits.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    // fsync comes before the rename so the new bytes are on disk before the name points at them.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // Keeps errno as the earlier steps left it, before close can change it.
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    // After a failed rename, errno is the rename's; otherwise the saved value is used. The
    // temporary file is removed, and path keeps its old content.
    err << "zerapi-lexicon: cannot write " << path << ": " << std::strerror(ok ? errno : savedErrno) << "\n";
    std::remove(temporary.c_str());
    return false;
}

int import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> output;
    std::optional<std::string> table;
    // Accepts "-o OUT" once and one table name not starting with "-", in either order. A second
    // table, a second -o, a trailing -o, an empty argument or any other "-" argument is a usage
    // error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size() && !output) {
            output = args[++i];
        } else if (!table && !args[i].empty() && args[i][0] != '-') {
            table = args[i];
        } else {
            err << usage;
            return usageError;
        }
    }
    if (!table) {
        err << usage;
        return usageError;
    }
    std::size_t records = 0;
    const std::optional<std::string> text = lexiconFromTable(*table, err, &records);
    if (!text) {
        // Nothing has been written yet, so OUT is untouched.
        if (output) {
            err << "zerapi-lexicon: " << *output << " left unchanged\n";
        }
        return failure;
    }
    if (!output) {
        out << *text;
        // The status tells whether out took the whole text.
        return out.good() ? success : failure;
    }
    if (!writeAtomically(*output, *text, err)) {
        return failure;
    }
    err << "zerapi-lexicon: wrote " << records << (records == 1 ? " record" : " records") << " to " << *output
        << "\n";
    return success;
}

} // namespace

namespace {

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // args is never empty here, since run checks it first.
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "check") {
        return check(rest, out, err);
    }
    if (command == "compile") {
        return compile(rest, out, err);
    }
    if (command == "import") {
        return import(rest, out, err);
    }
    if (command == "stats") {
        return stats(rest, out, err);
    }
    if (command == "-h" || command == "--help" || command == "help") {
        out << usage;
        return success;
    }
    err << "zerapi-lexicon: unknown command \"" << command << "\"\n" << usage;
    return usageError;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << usage;
        return usageError;
    }
    // A bad_alloc from any command becomes status 1 and names the last argument, which for check,
    // compile and stats is the file.
    try {
        return dispatch(args, out, err);
    } catch (const std::bad_alloc&) {
        err << "zerapi-lexicon: " << args.back()
            << ": out of memory (the file is too large for this machine)\n";
        return failure;
    }
}

} // namespace lexicontool
