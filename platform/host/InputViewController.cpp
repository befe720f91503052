/*
 * Builds a fresh DocumentProxy over the weakly held document on each call.
 */
#include "platform/host/InputViewController.h"

#include "platform/host/DocumentProxy.h"

namespace host {

std::shared_ptr<TextDocumentProxy> InputViewController::textDocumentProxy() const {
    return std::make_shared<DocumentProxy>(document_);
}

} // namespace host
