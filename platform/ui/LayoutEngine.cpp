#include "platform/ui/LayoutEngine.h"

#include "platform/ui/View.h"

namespace ui {

namespace {
void runLayoutSubviews(View& v) {
    v.layoutSubviews();
    for (const auto& sub : v.subviews())
        runLayoutSubviews(*sub);
}
} // namespace

void LayoutEngine::layout(View& root) {
    root.needsLayout_ = false;
    runLayoutSubviews(root);
}

Size LayoutEngine::fittingSize(const View& view) {
    return view.frame().size;
}

} // namespace ui
