#pragma once

// The base class of a keyboard's controller. The host creates one per activation, attaches the
// document being edited and calls the lifecycle methods of ui::ViewController, plus textWillChange /
// textDidChange around changes of the document or its selection that the keyboard did not make itself.
// Main thread only.

#include <memory>

#include "platform/host/TextDocument.h"
#include "platform/host/TextDocumentProxy.h"
#include "platform/ui/ViewController.h"

namespace host {

// The text input passed with textWillChange / textDidChange: a read-only view of the document.
using TextInput = TextDocumentProxy;

class InputViewController : public ui::ViewController {
public:
    InputViewController() = default;

    // A new proxy for the current document, to be fetched for every use rather than kept. Without a
    // document (or once it is gone) the proxy answers nothing and edits nothing.
    std::shared_ptr<TextDocumentProxy> textDocumentProxy() const;

    // Whether the keyboard must show its own key for switching to the next keyboard; this host draws
    // no such key of its own, so the base answers true.
    virtual bool needsInputModeSwitchKey() const { return true; }

    // Around a change of the document, its selection or its traits made by the host. textInput is the
    // document's proxy, valid for the call only; it may be nullptr.
    virtual void textWillChange(const TextInput* /*textInput*/) {}
    virtual void textDidChange(const TextInput* /*textInput*/) {}

    // Host side.
    void setTextDocument(std::weak_ptr<TextDocument> document) { document_ = std::move(document); }

private:
    std::weak_ptr<TextDocument> document_;
};

} // namespace host
