/*
 * Routes layout issue reports to one process-wide handler, counting every report whichever handler
 * receives it, and builds the view names that report messages use.
 */
#include "platform/ui/LayoutIssue.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/View.h"

namespace ui {

namespace {

// A function-local static is built on first use, so no order of initialisation between files
// matters.
LayoutIssue::Handler& installed() {
    static LayoutIssue::Handler handler;
    return handler;
}

std::atomic<std::size_t> reported{0};

void defaultHandler(const LayoutIssue& issue) {
    const char* kind = issue.kind == LayoutIssue::Kind::Unsatisfiable ? "unsatisfiable" : "unsupported";
    std::fprintf(stderr, "ui layout: %s constraints: %s\n", kind, issue.message.c_str());
#ifndef NDEBUG
    std::abort();
#endif
}

} // namespace

LayoutIssue::Handler LayoutIssue::setHandler(Handler handler) {
    // Returns the replaced handler so a caller can put it back later; an empty handler sends
    // reports to defaultHandler.
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

void LayoutIssue::report(LayoutIssue issue) {
    // Counted before dispatch, so the count includes reports that any handler, default or
    // installed, receives.
    ++reported;
    if (installed())
        installed()(issue);
    else
        defaultHandler(issue);
}

std::size_t LayoutIssue::reportedCount() {
    return reported.load();
}

std::string describeView(const View* view) {
    if (!view)
        return "(gone)";
    std::string s = view->className();
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap in "(" + text.
    if (!view->accessibilityIdentifier().empty()) {
        s += '(';
        s += view->accessibilityIdentifier();
        s += ')';
    }
    if (view->tag() != 0) {
        s += '#';
        s += std::to_string(view->tag());
    }
    // 32 bytes hold '@' plus the pointer as %p prints it; snprintf truncates instead of writing
    // past the buffer if the text is longer.
    char address[32];
    std::snprintf(address, sizeof address, "@%p", static_cast<const void*>(view));
    return s + address;
}

} // namespace ui
