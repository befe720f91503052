#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// An absolute URL: a scheme followed by a colon and the rest. Only the form is checked (a scheme of
// letters, digits, "+", "-" and ".", starting with a letter; no white space or control characters
// anywhere); nothing is resolved or normalised.
class URL {
public:
    // nullopt when text is not an absolute URL of that form.
    static std::optional<URL> fromString(std::string_view text);

    const std::string& absoluteString() const { return text_; }
    std::string_view scheme() const { return std::string_view(text_).substr(0, schemeLength_); }

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    URL(std::string text, std::size_t schemeLength)
        : text_(std::move(text))
        , schemeLength_(schemeLength) {}

    std::string text_;
    std::size_t schemeLength_;
};

} // namespace ui
