#pragma once

// What the keyboard may ask of and do to the document it serves. Fetch a proxy afresh from the
// controller for every use; a proxy whose document has gone answers nothing and edits nothing.
// All calls happen on the main thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/TextInputTraits.h"

namespace host {

class TextDocumentProxy {
public:
    virtual ~TextDocumentProxy() = default;

    // Inserts text at the cursor exactly as given (code points unchanged), replacing a selection.
    virtual void insertText(std::string_view text) = 0;
    // Removes the selection, or else the one user-perceived character before the cursor.
    virtual void deleteBackward() = 0;

    // Text just before / after the cursor (a bounded window); absent when the host gives none.
    virtual std::optional<std::string> documentContextBeforeInput() const = 0;
    virtual std::optional<std::string> documentContextAfterInput() const = 0;
    virtual bool hasText() const = 0;

    // Whether the optional trait is answered; read keyboardType() / returnKeyType() /
    // isSecureTextEntry() only if so.
    virtual bool respondsTo(TextInputTrait trait) const = 0;
    virtual KeyboardType keyboardType() const = 0;
    virtual ReturnKeyType returnKeyType() const = 0;
    virtual AutocapitalizationType autocapitalizationType() const {
        return AutocapitalizationType::Sentences;
    }
    virtual bool isSecureTextEntry() const { return false; }
};

} // namespace host
