/*
 * Forwards each keyboard request to a TextDocument it holds weakly, locking it again on every
 * call. Edits are tagged EditOrigin::Keyboard so the document's observers can tell them apart from
 * host changes. Once the document is gone, edits do nothing, context reads give nullopt, hasText
 * and isSecureTextEntry give false, and the trait getters fall back to Default or Sentences.
 */
#include "platform/host/DocumentProxy.h"

namespace host {

DocumentProxy::DocumentProxy(std::weak_ptr<TextDocument> document)
    : document_(std::move(document)) {}

void DocumentProxy::insertText(std::string_view text) {
    if (auto document = document_.lock()) {
        document->insertText(text, EditOrigin::Keyboard);
    }
}

void DocumentProxy::deleteBackward() {
    if (auto document = document_.lock()) {
        document->deleteBackward(EditOrigin::Keyboard);
    }
}

std::optional<std::string> DocumentProxy::documentContextBeforeInput() const {
    auto document = document_.lock();
    return document ? document->contextBeforeCursor() : std::nullopt;
}

std::optional<std::string> DocumentProxy::documentContextAfterInput() const {
    auto document = document_.lock();
    return document ? document->contextAfterCursor() : std::nullopt;
}

bool DocumentProxy::hasText() const {
    auto document = document_.lock();
    return document && document->hasText();
}

bool DocumentProxy::respondsTo(TextInputTrait trait) const {
    auto document = document_.lock();
    if (!document) {
        return false;
    }
    // SecureTextEntry answers reportsSecureTextEntry, not isSecureTextEntry, so a field can mask
    // its context without telling the keyboard it is secure.
    switch (trait) {
    case TextInputTrait::KeyboardType:
        return document->keyboardType().has_value();
    case TextInputTrait::ReturnKeyType:
        return document->returnKeyType().has_value();
    case TextInputTrait::SecureTextEntry:
        return document->reportsSecureTextEntry();
    }
    // Reached only for a trait value outside the listed enumerators.
    return false;
}

KeyboardType DocumentProxy::keyboardType() const {
    auto document = document_.lock();
    // A field that sets no keyboard type reads as Default here, while respondsTo reports false for
    // it.
    return document ? document->keyboardType().value_or(KeyboardType::Default) : KeyboardType::Default;
}

ReturnKeyType DocumentProxy::returnKeyType() const {
    auto document = document_.lock();
    return document ? document->returnKeyType().value_or(ReturnKeyType::Default) : ReturnKeyType::Default;
}

AutocapitalizationType DocumentProxy::autocapitalizationType() const {
    auto document = document_.lock();
    return document ? document->autocapitalizationType() : AutocapitalizationType::Sentences;
}

bool DocumentProxy::isSecureTextEntry() const {
    auto document = document_.lock();
    return document && document->isSecureTextEntry();
}

} // namespace host
