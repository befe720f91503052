/*
 * Executes a script one line at a time against a ScriptTarget. run reads and numbers the lines,
 * and runLine parses each one with parseScriptLine, checks the command's arguments and the
 * target's state, then drives the target's touch, time, document and description calls. Every
 * failure goes through fail, which writes "name:number: message" to the error stream and returns
 * the status that stops run. A command that succeeds ends with a settle of the target, so work due
 * at the current virtual time has run before the next line. The helpers in the anonymous namespace
 * parse numbers and trait names and put JSON into a form that can be printed and compared.
 */
#include "platform/script/ScriptRunner.h"

#include <cmath>
#include <istream>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Text.h"
#include "platform/host/TextDocument.h"
#include "platform/script/ScriptLine.h"
#include "platform/script/ScriptTarget.h"
#include "platform/ui/Button.h"

namespace script {
namespace {

using nlohmann::json;

// Longer than the candidates' long press needs, so the press is recognised before the lift.
constexpr double candidateHoldSeconds = 0.6;

// Lowercases each byte; the cast to unsigned char keeps bytes above 127 a valid argument for
// std::tolower.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A trait value by its own name ("numberPad", "go"), or "none" for a field that does not answer it.
template <class Enum> struct TraitChoice {
    // given records that the option appeared at all, so "none" (given, with no value) can be told
    // apart from an absent option, which leaves the field's trait alone.
    bool given = false;
    std::optional<Enum> value;
};

template <class Enum, std::size_t N>
bool traitNamed(std::string_view name, const std::array<Enum, N>& all, TraitChoice<Enum>& choice) {
    // given is set before matching. "none" returns true with the value left empty, and an
    // unmatched name returns false for the caller to report. Otherwise the lowercased name is
    // compared with host::description of each member of all, and the first match wins.
    choice.given = true;
    choice.value.reset();
    if (lowered(name) == "none")
        return true;
    for (auto value : all)
        if (host::description(value) == lowered(name)) {
            choice.value = value;
            return true;
        }
    return false;
}

// Accepts only text that stod consumes entirely and that is finite. "2.5" gives 2.5, while "2s",
// "inf" and "nan" give nullopt, as does a value out of double range, which makes stod throw.
std::optional<double> decimal(const std::string& s) {
    try {
        std::size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(v))
            return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::size_t> count(const std::string& s) {
    // Allows digits only, and at most nine of them, so stoul never sees a sign or overflows. "12"
    // gives 12, while "", "-1", "1.5" and "1234567890" give nullopt.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(s));
}

// Whole numbers print without a fraction (the height is 336, not 336.0).
json normalised(json value) {
    // Whole floats below 1e15 in magnitude become integers, so 336.0 prints and compares as 336
    // while 2.5 stays a float; the bound keeps the cast to long long in range.
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return json(static_cast<long long>(d));
    }
    // Recurses element by element, so numbers nested in arrays and objects are normalised too.
    if (value.is_array() || value.is_object())
        for (auto& item : value)
            item = normalised(item);
    return value;
}

std::string dump(const json& value) {
    // Produces compact output (indent -1) with non-ASCII text left unescaped, and replaces invalid
    // UTF-8 instead of letting dump throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

ScriptRunner::Status ScriptRunner::run(std::istream& script, const std::string& name) {
    name_ = name;
    std::string line;
    int number = 0;
    // Lines are numbered from 1 by the pre-increment. The first status other than Ok ends the run,
    // so later lines are never read.
    while (std::getline(script, line)) {
        auto status = runLine(line, ++number);
        if (status != Ok)
            return status;
    }
    return Ok;
}

ScriptRunner::Status ScriptRunner::fail(int number, Status status, const std::string& message) {
    // Messages read like "demo.zks:12: tap: usage: ..." with the name set by run; runLine called
    // on its own uses the default "script". Each message is flushed as soon as it is written.
    err_ << name_ << ":" << number << ": " << message << "\n";
    err_.flush();
    return status;
}

ScriptRunner::Status ScriptRunner::runLine(std::string_view text, int number) {
    auto parsed = parseScriptLine(text, number);
    // A line that cannot be split fails with BadLine. Blank and comment-only lines have an empty
    // command and return Ok before the final settle, so they neither settle nor advance the host.
    if (parsed.error)
        return fail(number, BadLine, parsed.error->message);
    const ScriptLine& line = *parsed.line;
    if (line.command.empty())
        return Ok;
    ScriptTarget& sim = target_;
    const auto& cmd = line.command;
    const auto& words = line.words;

    // bad prefixes the command name and always yields BadLine; usage wraps it with the command's
    // form.
    auto bad = [&](const std::string& message) { return fail(number, BadLine, cmd + ": " + message); };
    auto arity = [&](std::size_t least, std::size_t most) {
        return words.size() >= least && words.size() <= most;
    };
    // Rejects options, text left after WHAT, and, unless allowIndex is true, a "#N" index.
    auto noExtras = [&](bool allowIndex) {
        return line.options.empty() && (allowIndex || !line.index) && line.rest.empty();
    };
    auto usage = [&](const char* form) { return bad(std::string("usage: ") + form); };
    // Presses at the view's centre, settles so work triggered by the press runs, then lifts, all
    // at the same virtual time with no clock advance in between.
    auto tapAt = [&](ui::View& view) {
        auto p = sim.centreOnScreen(view);
        sim.touchDown(p);
        sim.settle();
        sim.touchUp();
    };

    if (cmd == "field") {
        // field takes options only. Every option is checked before any setter runs, so a single
        // bad option leaves the field unchanged.
        if (!words.empty() || line.index)
            return usage("field [keyboard=TYPE] [return=TYPE] [secure=yes|no] [text=STRING] [cursor=N]");
        TraitChoice<host::KeyboardType> keyboard;
        TraitChoice<host::ReturnKeyType> returnType;
        std::optional<bool> secure;
        std::optional<std::size_t> cursor;
        for (const auto& [key, value] : line.options) {
            if (key == "keyboard") {
                if (!traitNamed(value, host::kAllKeyboardTypes, keyboard))
                    return bad("unknown keyboard type \"" + value + "\"");
            } else if (key == "return") {
                if (!traitNamed(value, host::kAllReturnKeyTypes, returnType))
                    return bad("unknown return key type \"" + value + "\"");
            } else if (key == "secure") {
                if (value != "yes" && value != "no")
                    return bad("secure takes yes or no, not \"" + value + "\"");
                secure = value == "yes";
            } else if (key == "cursor") {
                if (!(cursor = count(value)))
                    return bad("cursor takes a number of characters, not \"" + value + "\"");
            } else if (key != "text") {
                return bad("unknown option \"" + key + "\"");
            }
        }
        // The cursor bound uses the new text's character count when text= is given, and the
        // document's current count otherwise. With text="abc", cursor=3 passes and cursor=4 fails.
        auto textOption = line.options.find("text");
        std::size_t length = textOption != line.options.end()
                                 ? foundation::text::characterCount(textOption->second)
                                 : sim.document().characterCount();
        if (cursor && *cursor > length)
            return bad("cursor " + std::to_string(*cursor) + " is past the end of the text (" +
                       std::to_string(length) + " characters)");
        auto& field = sim.document();
        // Traits are applied first, then the text, then the cursor, so the cursor lands in the new
        // text. For "none", the setter receives an empty optional.
        if (keyboard.given)
            field.setKeyboardType(keyboard.value);
        if (returnType.given)
            field.setReturnKeyType(returnType.value);
        if (secure)
            field.setSecureTextEntry(*secure);
        if (textOption != line.options.end())
            field.setText(textOption->second);
        if (cursor)
            field.setCursor(*cursor);
    } else if (cmd == "appear" || cmd == "disappear" || cmd == "rotate") {
        if (!arity(0, 0) || !noExtras(false))
            return usage(cmd.c_str());
        if (cmd == "appear")
            sim.appear();
        else if (cmd == "disappear")
            sim.disappear();
        else
            sim.rotate();
    } else if (cmd == "style") {
        if (!arity(1, 1) || !noExtras(false) || (words[0] != "light" && words[0] != "dark"))
            return usage("style light|dark");
        sim.setDark(words[0] == "dark");
    } else if (cmd == "device") {
        // The target decides which names it knows, and it fills error when it refuses one.
        if (words.size() != 1 || !noExtras(false))
            return usage("device phone|phone-small|tablet");
        std::string error;
        if (!sim.setDeviceNamed(words[0], error))
            return bad(error);
    } else if (cmd == "tap" || cmd == "cell" || cmd == "hold") {
        bool hold = cmd == "hold";
        // tap and hold accept a "#N" index, while cell takes exactly one word and no index. cell
        // shares tap's lookup and tap, so it always looks up index 0.
        if (!(hold ? arity(1, 2) : arity(1, 1)) || !noExtras(cmd != "cell"))
            return usage(hold ? "hold TITLE [#N] [SECONDS]" : cmd == "tap" ? "tap TITLE [#N]" : "cell TEXT");
        // A hold lasts 0.5 s by default. A second word must parse with decimal and be
        // non-negative, so "hold a 1.5" holds for 1.5 s and "hold a -1" fails.
        std::optional<double> seconds = 0.5;
        if (hold && words.size() == 2 && (!(seconds = decimal(words[1])) || *seconds < 0))
            return bad("not a duration in seconds: \"" + words[1] + "\"");
        if (!sim.isKeyboardShown())
            return bad("the keyboard is not shown (use appear)");
        if (sim.isTouching())
            return bad("a finger is already down (release or cancel it first)");
        // Without "#N" the index is 0, and the failure message mentions the index only when it is
        // nonzero.
        auto index = static_cast<std::size_t>(line.index.value_or(0));
        auto* key = sim.findKey(words[0], index);
        if (!key)
            return bad("no visible key titled " + dump(json(words[0])) +
                       (index ? " with index " + std::to_string(index) : std::string()));
        if (hold) {
            // hold advances the clock and leaves the finger down. A move, release, cancel or lift
            // must follow before any other command that needs the finger up.
            sim.touchDown(sim.centreOnScreen(*key));
            sim.advance(*seconds);
        } else {
            tapAt(*key);
        }
    } else if (cmd == "touch" || cmd == "press" || cmd == "lift") {
        // Touches at screen points, as a finger lands: nothing is scrolled first.
        if (cmd == "lift") {
            if (!arity(0, 0) || !noExtras(false))
                return usage("lift");
            if (!sim.isTouching())
                return bad("no finger is down (use press)");
            sim.touchUp();
        } else {
            // The command needs exactly two words that both parse as decimals; otherwise x or y
            // stays empty and the usage is reported.
            auto x = words.size() == 2 ? decimal(words[0]) : std::nullopt;
            auto y = words.size() == 2 ? decimal(words[1]) : std::nullopt;
            if (!x || !y || !noExtras(false))
                return usage((cmd + " X Y").c_str());
            const ui::Size screen = sim.screenSize();
            // Points must lie within [0, width) by [0, height). On a screen 390 points wide, x =
            // 389.5 is accepted and x = 390 is rejected.
            if (*x < 0 || *y < 0 || *x >= screen.width || *y >= screen.height)
                return bad("the point is off the screen (" + std::to_string(static_cast<int>(screen.width)) +
                           " x " + std::to_string(static_cast<int>(screen.height)) + " points)");
            if (sim.isTouching())
                return bad("a finger is already down (release or cancel it first)");
            sim.touchDown(ui::Point{*x, *y});
            // touch lifts after a settle, while press leaves the finger down for move, lift,
            // release or cancel.
            if (cmd == "touch") {
                sim.settle();
                sim.touchUp();
            }
        }
    } else if (cmd == "move") {
        auto dx = words.size() == 2 ? decimal(words[0]) : std::nullopt;
        auto dy = words.size() == 2 ? decimal(words[1]) : std::nullopt;
        if (!dx || !dy || !noExtras(false))
            return usage("move DX DY");
        if (!sim.isTouching())
            return bad("no finger is down (use hold or press)");
        // Offsets are relative to the current finger: a finger at (100, 200) moved by 10 -5 goes
        // to (110, 195). isTouching is checked first because touchLocation is dereferenced
        // directly.
        auto at = *sim.touchLocation();
        sim.touchMove(ui::Point{at.x + *dx, at.y + *dy});
    } else if (cmd == "release" || cmd == "cancel") {
        if (!arity(0, 0) || !noExtras(false))
            return usage(cmd.c_str());
        if (!sim.isTouching())
            return bad("no finger is down (use hold)");
        if (cmd == "release")
            sim.touchUp();
        else
            sim.touchCancel();
    } else if (cmd == "candidate" || cmd == "tab" || cmd == "cursor") {
        // `candidate N hold` presses the candidate for a long press and lifts the finger.
        const bool held = cmd == "candidate" && words.size() == 2 && words[1] == "hold";
        // count(words[0]) runs only when there is a single word or the second word is "hold", so
        // words[0] exists. "candidate 2 foo" leaves n empty and reports the usage.
        auto n = words.size() == 1 || held ? count(words[0]) : std::nullopt;
        if (!n || !noExtras(false))
            return usage(cmd == "candidate" ? "candidate N [hold]" : (cmd + " N").c_str());
        if (cmd == "cursor") {
            // The cursor may equal the character count, which is the end of the text, but may not
            // exceed it.
            if (*n > sim.document().characterCount())
                return bad("cursor " + std::to_string(*n) + " is past the end of the text (" +
                           std::to_string(sim.document().characterCount()) + " characters)");
            sim.document().setCursor(*n);
        } else {
            if (!sim.isKeyboardShown())
                return bad("the keyboard is not shown (use appear)");
            if (sim.isTouching())
                return bad("a finger is already down (release or cancel it first)");
            ui::Button* button = nullptr;
            if (cmd == "tab") {
                // Tabs are found by tag 1000 plus N, so tab 2 looks for tag 1002. Tabs are used
                // where they stand, while candidates are scrolled into view first.
                button = sim.findTag(1000 + static_cast<std::int64_t>(*n));
                if (!button)
                    return bad("no emoji tab " + std::to_string(*n) + " is shown");
            } else {
                auto buttons = sim.candidateButtons();
                // Candidates count from 0: with 3 shown, 0 to 2 are valid and 3 fails.
                if (*n >= buttons.size())
                    return bad("no candidate " + std::to_string(*n) + " (" + std::to_string(buttons.size()) +
                               " shown)");
                button = buttons[*n];
                sim.scrollIntoView(*button);
            }
            if (held) {
                // Presses, lets candidateHoldSeconds of virtual time pass, then lifts, all within
                // one command, so the finger is not left down.
                sim.touchDown(sim.centreOnScreen(*button));
                sim.advance(candidateHoldSeconds);
                sim.touchUp();
            } else {
                tapAt(*button);
            }
        }
    } else if (cmd == "wait") {
        auto seconds = words.size() == 1 ? decimal(words[0]) : std::nullopt;
        if (!seconds || *seconds < 0 || !noExtras(false))
            return usage("wait SECONDS");
        sim.advance(*seconds);
    } else if (cmd == "print" || cmd == "expect") {
        bool expect = cmd == "expect";
        // expect needs text after WHAT, and print must have none. The test expect == rest.empty()
        // is true exactly for an expect without a VALUE or a print with one.
        if (words.size() != 1 || line.index || !line.options.empty() || (expect == line.rest.empty()))
            return usage(expect ? "expect WHAT VALUE" : "print WHAT");
        // Settles before describing, so the description includes work due at the current time.
        sim.settle();
        auto described = sim.describe(words[0]);
        if (!described) {
            std::string known;
            // Joins the known aspects with ", " for the error message.
            for (const auto& a : sim.describableAspects())
                known += (known.empty() ? "" : ", ") + a;
            return bad("unknown WHAT \"" + words[0] + "\" (one of " + known + ")");
        }
        // The description is parsed without exceptions and normalised, and the expected value is
        // normalised too, so 336 and 336.0 compare equal.
        auto shown = normalised(json::parse(*described, nullptr, false));
        if (!expect) {
            out_ << words[0] << ": " << dump(shown) << "\n";
            out_.flush();
        } else {
            // Nesting depth is checked on the raw text before json::parse, so an overly deep VALUE
            // is refused with a message and is never parsed.
            if (foundation::jsonNestsDeeperThan(line.rest))
                return bad("the expected value nests deeper than " +
                           std::to_string(foundation::maxJsonNesting) + " levels");
            auto wanted = json::parse(line.rest, nullptr, false);
            // Parsing without exceptions yields a discarded value for invalid JSON, which is
            // reported as BadLine rather than as a failed expectation.
            if (wanted.is_discarded())
                return bad("the expected value is not JSON: " + line.rest);
            // A mismatch returns ExpectationFailed (status 1) rather than BadLine, and the message
            // shows both normalised values.
            if (normalised(wanted) != shown)
                return fail(number, ExpectationFailed,
                            "expected " + words[0] + " " + dump(normalised(wanted)) + ", got " + dump(shown));
        }
    } else if (cmd == "pref") {
        if (words.size() != 2 || !noExtras(false))
            return usage("pref KEY VALUE");
        std::string error;
        if (!sim.setPreference(words[0], words[1], error))
            return bad(error);
    } else if (cmd == "settings") {
        if (words.size() != 1 || !noExtras(false) || (words[0] != "open" && words[0] != "close"))
            return usage("settings open|close");
        // Opening or closing settings is refused while a finger is down. closeSettings reports no
        // error.
        if (sim.isTouching())
            return bad("a finger is already down (release or cancel it first)");
        std::string error;
        if (words[0] == "close")
            sim.closeSettings();
        else if (!sim.openSettings(error))
            return bad(error);
    } else if (cmd == "screenshot") {
        if (words.size() != 1 || !noExtras(false))
            return usage("screenshot FILE.png");
        // Settles first so the picture shows the state after due work, then passes 2 as the scale.
        sim.settle();
        std::string error;
        if (!sim.writeScreenshot(words[0], 2, error))
            return bad(error);
    } else {
        // Calls fail directly instead of bad, because the message already names the command.
        return fail(number, BadLine, "unknown command \"" + cmd + "\"");
    }
    // Every successful command ends here with a settle. In this function, only hold, candidate N
    // hold and wait call advance to move the clock.
    sim.settle();
    return Ok;
}

} // namespace script
