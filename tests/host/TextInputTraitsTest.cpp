// Trait descriptions carry each value's own name in lower case; an absent value names nothing.

#include "platform/host/TextInputTraits.h"

#include <gtest/gtest.h>

namespace {

// Plain substring search, so "numberpad" also matches a longer description that contains it.
bool containsAny(const std::string& form, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (form.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(TextInputTraitsTest, KeyboardTypeDescriptionsNameTheirValue) {
    const std::pair<host::KeyboardType, const char*> named[] = {
        {host::KeyboardType::NumberPad, "numberpad"},
        {host::KeyboardType::DecimalPad, "decimalpad"},
        {host::KeyboardType::NumbersAndPunctuation, "numbersandpunctuation"},
        {host::KeyboardType::AsciiCapableNumberPad, "numberpad"},
        {host::KeyboardType::EmailAddress, "emailaddress"},
        {host::KeyboardType::WebSearch, "websearch"},
        {host::KeyboardType::URL, "url"},
    };
    for (const auto& [type, name] : named) {
        EXPECT_NE(host::description(type).find(name), std::string::npos) << name;
    }
    // These are substrings, so a description containing "numberpad" counts as numeric whatever
    // comes before it.
    const auto numeric = {"numberpad", "decimalpad", "numbersandpunctuation"};
    int numericCount = 0;
    for (auto type : host::kAllKeyboardTypes) {
        const std::string form = host::description(type);
        EXPECT_FALSE(form.empty());
        numericCount += containsAny(form, numeric) ? 1 : 0;
    }
    // Across all keyboard types, exactly four descriptions carry a numeric word, the ASCII number
    // pad among them through its "numberpad".
    EXPECT_EQ(numericCount, 4) << "number pad, decimal pad, numbers and punctuation, ASCII number pad";
    // An absent keyboard type must name none of the numeric pads.
    EXPECT_FALSE(containsAny(host::description(std::optional<host::KeyboardType>()), numeric));
}

TEST(TextInputTraitsTest, ReturnKeyDescriptionsNameTheirValue) {
    const std::pair<host::ReturnKeyType, const char*> named[] = {
        {host::ReturnKeyType::Search, "search"}, {host::ReturnKeyType::Send, "send"},
        {host::ReturnKeyType::Done, "done"},     {host::ReturnKeyType::Next, "next"},
        {host::ReturnKeyType::Go, "go"},         {host::ReturnKeyType::Google, "google"},
        {host::ReturnKeyType::Join, "join"},     {host::ReturnKeyType::EmergencyCall, "emergencycall"},
    };
    for (const auto& [type, name] : named) {
        EXPECT_NE(host::description(type).find(name), std::string::npos) << name;
    }
    // Substring search means "go" is also found inside "google", so the absent and default
    // descriptions must avoid that too.
    const auto titled = {"search", "send", "done", "next", "return", "go"};
    EXPECT_FALSE(containsAny(host::description(std::optional<host::ReturnKeyType>()), titled));
    EXPECT_FALSE(containsAny(host::description(host::ReturnKeyType::Default), titled))
        << "the default return key keeps the plain arrow";
    // A present value wrapped in an optional gives exactly its own name, with nothing added.
    EXPECT_EQ(host::description(std::optional(host::ReturnKeyType::Send)), "send");
}

} // namespace
