#include "keyboard/controller/KeyboardViewController.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"

// Placeholder until the candidate bar is built: only the hint of the empty bar is shown.
namespace keyboard {

void KeyboardViewController::renderCandidates(const std::vector<MatchItem>&, std::string_view query) {
    auto old = candidatesStack->arrangedSubviews();
    for (const auto& view : old)
        view->removeFromSuperview();
    auto hint = std::make_shared<ui::Label>();
    hint->setText(foundation::text::trimmed(query).empty() ? "Type to see suggestions with meanings"
                                                           : "No matches \u2014 keep typing");
    hint->setTextColor(themed(ui::Color(0.427, 0.373, 0.306), ui::Color(0.722, 0.663, 0.588)));
    hint->setFont(ui::Font::systemFont(13));
    candidatesStack->addArrangedSubview(hint);
}

} // namespace keyboard
