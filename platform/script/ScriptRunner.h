#pragma once

// Runs scripts against a host (ScriptTarget: the simulator, zerapi-osk), one command a line (ScriptLine.h
// has the grammar):
//
//   field [keyboard=TYPE] [return=TYPE] [secure=yes|no] [text=STRING] [cursor=N]
//                        host-side change of the field; TYPE is the trait's own name (numberPad, go, ...)
//                        or none (the field does not answer it); cursor counts characters, default the end
//   appear | disappear   show (the first time: create and load the controller) or hide the keyboard
//   style light|dark     the system appearance
//   rotate | device NAME a size transition (NAME: phone, phone-small, tablet; the simulator's only)
//   tap TITLE [#N]       tap the N-th visible key so titled, at its centre, after scrolling it into view
//                        (as a user scrolls to a key first; `touch` shows what is on screen without that)
//   hold TITLE [#N] [SECONDS]   press it (scrolled into view) and keep the finger down (0.5 s of virtual
//                        time by default)
//   touch X Y            tap the screen point (points from the top left); never scrolls
//   press X Y | lift     put a finger down on the screen point and keep it there; lift it
//   move DX DY | release | cancel   the held finger (release and lift are the same)
//   candidate N | cell TEXT | tab N | cursor N
//   candidate N hold     press candidate N for a long press (0.6 s of virtual time), then lift
//   wait SECONDS         let virtual time pass: timers fire, background work finishes
//   print WHAT           one line "WHAT: <JSON>"; WHAT is one of the host's describableAspects()
//   expect WHAT VALUE    fail (status 1) unless print WHAT would print VALUE (compared as JSON)
//   pref KEY VALUE       store a preference as the settings page does (the keyboard follows at once);
//                        KEY and VALUE as the app's settings schema gives them (keys fit, smartSpacing off)
//   settings open|close  the app's settings page over the Notes screen (the keyboard hides meanwhile;
//                        the simulator's only)
//   screenshot FILE.png  the whole device screen at scale 2 (zerapi-osk: the keyboard's surface)
//
// After every command the simulator settles: background work already started finishes and main-queue
// work due at the current virtual time runs; only `wait` and `hold` move the clock. A line that cannot
// run stops the script with status 2 and a message naming the line.

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/script/ScriptTarget.h"

namespace script {

class ScriptRunner {
public:
    enum Status { Ok = 0, ExpectationFailed = 1, BadLine = 2 };

    // out receives `print` lines, err the messages of failures.
    ScriptRunner(ScriptTarget& target, std::ostream& out, std::ostream& err)
        : target_(target)
        , out_(out)
        , err_(err) {}

    // Runs lines until the end or the first failure; name prefixes messages ("demo.zks:12: ...").
    Status run(std::istream& script, const std::string& name);
    Status runLine(std::string_view line, int number);

private:
    Status fail(int number, Status status, const std::string& message);

    ScriptTarget& target_;
    std::ostream& out_;
    std::ostream& err_;
    std::string name_ = "script";
};

} // namespace script
