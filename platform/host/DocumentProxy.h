#pragma once

// The document proxy a host hands to the keyboard for a TextDocument. It holds the document weakly:
// once the document is gone, it answers nothing and edits nothing. Its edits are reported to the
// document's observers as made by the keyboard.

#include <memory>

#include "platform/host/TextDocument.h"
#include "platform/host/TextDocumentProxy.h"

namespace host {

class DocumentProxy final : public TextDocumentProxy {
public:
    explicit DocumentProxy(std::weak_ptr<TextDocument> document);

    void insertText(std::string_view text) override;
    void deleteBackward() override;
    std::optional<std::string> documentContextBeforeInput() const override;
    std::optional<std::string> documentContextAfterInput() const override;
    bool hasText() const override;
    // Answers a trait only when the field sets it.
    bool respondsTo(TextInputTrait trait) const override;
    KeyboardType keyboardType() const override;
    ReturnKeyType returnKeyType() const override;
    AutocapitalizationType autocapitalizationType() const override;
    bool isSecureTextEntry() const override;

private:
    std::weak_ptr<TextDocument> document_;
};

} // namespace host
