#pragma once

// Runs simulator scripts (see ScriptLine.h for the grammar and README for the commands) against a
// Simulator. After every command it settles the simulator: background work already started finishes and
// main-queue work due at the current (virtual) time runs; only `wait` and `hold` move the clock.

#include <iosfwd>
#include <string>
#include <string_view>

namespace sim {

class Simulator;

class ScriptRunner {
public:
    enum Status { Ok = 0, ExpectationFailed = 1, BadLine = 2 };

    // out receives `print` lines, err the messages of failures.
    ScriptRunner(Simulator& simulator, std::ostream& out, std::ostream& err)
        : simulator_(simulator)
        , out_(out)
        , err_(err) {}

    // Runs lines until the end or the first failure; name prefixes messages ("demo.zks:12: ...").
    Status run(std::istream& script, const std::string& name);
    Status runLine(std::string_view line, int number);

private:
    Status fail(int number, Status status, const std::string& message);

    Simulator& simulator_;
    std::ostream& out_;
    std::ostream& err_;
    std::string name_ = "script";
};

} // namespace sim
