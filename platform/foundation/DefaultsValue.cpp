/*
 * Implements the out-of-line parts of DefaultsValue: building an array from a list of strings, and
 * accessors that never fail. Each accessor looks into the variant with get_if and answers the
 * stored value, a converted number, or a neutral default. The accessors that return references
 * hand back function-local static empties for the wrong kind, so the reference a caller gets is
 * always valid.
 */
#include "platform/foundation/DefaultsValue.h"

namespace foundation {

// Each string becomes a string element; reserve sizes the array once for all of them.
DefaultsValue::DefaultsValue(const std::vector<std::string>& strings) {
    Array array;
    array.reserve(strings.size());
    for (const auto& s : strings) {
        array.emplace_back(s);
    }
    storage_ = std::move(array);
}

// There is no coercion: an integer 1 or the string "true" answers false.
bool DefaultsValue::asBool() const {
    const bool* value = std::get_if<bool>(&storage_);
    return value != nullptr && *value;
}

std::int64_t DefaultsValue::asInt() const {
    if (const auto* value = std::get_if<std::int64_t>(&storage_)) {
        return *value;
    }
    // The conversion truncates toward zero (3.9 gives 3, -3.9 gives -3). The bounds sit just
    // inside the 64-bit range, so 1e19 answers 0, and so does NaN, which fails both comparisons.
    if (const auto* value = std::get_if<double>(&storage_)) {
        // Out-of-range reals would be undefined behaviour in a plain cast.
        if (*value >= -9.2e18 && *value <= 9.2e18) {
            return static_cast<std::int64_t>(*value);
        }
    }
    return 0;
}

double DefaultsValue::asDouble() const {
    if (const auto* value = std::get_if<double>(&storage_)) {
        return *value;
    }
    // Integers beyond 2^53 may round: 2^53 + 1 answers 2^53.
    if (const auto* value = std::get_if<std::int64_t>(&storage_)) {
        return static_cast<double>(*value);
    }
    return 0.0;
}

const std::string& DefaultsValue::asString() const {
    static const std::string empty;
    const auto* value = std::get_if<std::string>(&storage_);
    return value != nullptr ? *value : empty;
}

const DefaultsValue::Array& DefaultsValue::asArray() const {
    static const Array empty;
    const auto* value = std::get_if<Array>(&storage_);
    return value != nullptr ? *value : empty;
}

const DefaultsValue::Dictionary& DefaultsValue::asDictionary() const {
    static const Dictionary empty;
    const auto* value = std::get_if<Dictionary>(&storage_);
    return value != nullptr ? *value : empty;
}

// For example, the array ["a", 1, "b"] gives {"a", "b"}.
std::vector<std::string> DefaultsValue::stringArray() const {
    std::vector<std::string> out;
    for (const auto& element : asArray()) {
        if (element.isString()) {
            out.push_back(element.asString());
        }
    }
    return out;
}

} // namespace foundation
