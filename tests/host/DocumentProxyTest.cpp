/*
 * Checks the proxy a keyboard edits through: its edits reach the shared TextDocument tagged as
 * keyboard edits, it answers only the traits the document has set, and once the document is
 * released every edit does nothing and every query answers empty or absent.
 */
#include "platform/host/DocumentProxy.h"

#include <gtest/gtest.h>

using host::DocumentProxy;
using host::TextDocument;
using host::TextInputTrait;

TEST(DocumentProxyTest, EditsTheDocumentAsTheKeyboard) {
    auto document = std::make_shared<TextDocument>("Kelo");
    std::vector<host::EditOrigin> origins;
    // Only the Did phase is recorded, so each edit adds one entry and three edits give three, not
    // six.
    document->addObserver([&](const TextDocument&, const host::DocumentChange& change) {
        if (change.phase == host::DocumentChange::Phase::Did) {
            origins.push_back(change.origin);
        }
    });
    DocumentProxy proxy(document);
    EXPECT_TRUE(proxy.hasText());
    // The inserted ɛ̀ is one character (ɛ plus a combining grave), so the deleteBackward after it
    // removes both code points and leaves "Kelo ".
    proxy.insertText(" \u025B\u0300");
    proxy.deleteBackward();
    proxy.insertText("\u025B\u0301");
    EXPECT_EQ(document->text(), "Kelo \u025B\u0301");
    EXPECT_EQ(proxy.documentContextBeforeInput(), "Kelo \u025B\u0301");
    // The cursor stands at the end of the text, so there is nothing after it and the answer is
    // absent rather than "".
    EXPECT_EQ(proxy.documentContextAfterInput(), std::nullopt);
    EXPECT_EQ(origins, std::vector<host::EditOrigin>(3, host::EditOrigin::Keyboard));
}

TEST(DocumentProxyTest, AnswersOnlyTheTraitsTheFieldSets) {
    auto document = std::make_shared<TextDocument>();
    DocumentProxy proxy(document);
    document->setKeyboardType(host::KeyboardType::DecimalPad);
    // An unset return key type makes respondsTo false, while a set keyboard type makes it true.
    document->setReturnKeyType(std::nullopt);
    EXPECT_TRUE(proxy.respondsTo(TextInputTrait::KeyboardType));
    EXPECT_EQ(proxy.keyboardType(), host::KeyboardType::DecimalPad);
    EXPECT_FALSE(proxy.respondsTo(TextInputTrait::ReturnKeyType));
    EXPECT_FALSE(proxy.hasText());
    // An empty document answers absent before the input, not an empty string.
    EXPECT_EQ(proxy.documentContextBeforeInput(), std::nullopt);
}

TEST(DocumentProxyTest, ProxyOutlivingItsDocumentDoesNothing) {
    auto document = std::make_shared<TextDocument>("text");
    DocumentProxy proxy(document);
    // The proxy does not keep the document alive, so resetting the only owner leaves it pointing
    // at nothing.
    document.reset();
    proxy.insertText("x");
    proxy.deleteBackward();
    EXPECT_FALSE(proxy.hasText());
    EXPECT_EQ(proxy.documentContextBeforeInput(), std::nullopt);
    EXPECT_FALSE(proxy.respondsTo(TextInputTrait::KeyboardType));
}
