#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class LayoutConstraint;
class View;

// A constraint set the layout engine cannot honour: required constraints that contradict each other
// (Unsatisfiable) or a kind of constraint the engine does not handle (Unsupported). Both are
// programmer errors. The default handler prints the message to standard error and, in debug builds
// (without NDEBUG), aborts, so the first run shows the culprit; release builds lay out as well as
// they can. Tests install their own handler to observe reports.
struct LayoutIssue {
    enum class Kind { Unsatisfiable, Unsupported };

    Kind kind = Kind::Unsatisfiable;
    std::string message;                          // names the constraint(s) and views involved
    std::shared_ptr<LayoutConstraint> constraint; // the culprit, when one constraint is to blame

    using Handler = std::function<void(const LayoutIssue&)>;
    // Installs a handler (nullptr: back to the default) and answers the previous one.
    static Handler setHandler(Handler handler);
    static void report(LayoutIssue issue);
    // How many issues were reported since the process started (any handler).
    static std::size_t reportedCount();
};

// A view as layout reports name it: class, accessibility identifier, tag and address.
std::string describeView(const View* view);

} // namespace ui
