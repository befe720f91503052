#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace foundation {

// A value kept in user defaults: null, Boolean, integer, real number, string, or an array or a
// dictionary of such values. Integers and real numbers stay distinct through a write and a read.
// Accessors of the wrong kind answer an empty value (false, 0, "", empty array) instead of failing.
class DefaultsValue {
public:
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue, std::less<>>;

    DefaultsValue() = default;
    DefaultsValue(std::nullptr_t) {}
    DefaultsValue(bool value)
        : storage_(value) {}
    // Every integer type (int, std::int64_t, std::size_t, ...) is kept as a 64-bit integer.
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) DefaultsValue(T value)
        : storage_(static_cast<std::int64_t>(value)) {}
    DefaultsValue(double value)
        : storage_(value) {}
    DefaultsValue(std::string value)
        : storage_(std::move(value)) {}
    DefaultsValue(std::string_view value)
        : storage_(std::string(value)) {}
    DefaultsValue(const char* value)
        : storage_(std::string(value)) {}
    DefaultsValue(Array value)
        : storage_(std::move(value)) {}
    DefaultsValue(Dictionary value)
        : storage_(std::move(value)) {}
    // An array of strings, the most common stored list.
    DefaultsValue(const std::vector<std::string>& strings);

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    bool isBool() const { return std::holds_alternative<bool>(storage_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(storage_); }
    bool isDouble() const { return std::holds_alternative<double>(storage_); }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return std::holds_alternative<std::string>(storage_); }
    bool isArray() const { return std::holds_alternative<Array>(storage_); }
    bool isDictionary() const { return std::holds_alternative<Dictionary>(storage_); }

    bool asBool() const;
    std::int64_t asInt() const; // a real number is truncated
    double asDouble() const;    // an integer is converted
    const std::string& asString() const;
    const Array& asArray() const;
    const Dictionary& asDictionary() const;

    // The strings of an array value, skipping elements of other kinds; empty for a non-array.
    std::vector<std::string> stringArray() const;

    bool operator==(const DefaultsValue& other) const { return storage_ == other.storage_; }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Dictionary> storage_;
};

} // namespace foundation
