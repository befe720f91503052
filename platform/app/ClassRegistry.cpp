/*
 * Keeps one process-wide map from class names to a type index and a factory, so a name can make a
 * new instance and a type can be traced back to its name.
 */
#include "platform/app/ClassRegistry.h"

namespace ui {

ClassRegistry& ClassRegistry::shared() {
    // The registry is built on first use; C++ makes this static's initialisation thread-safe.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerFactory(std::string name, std::type_index type,
                                    std::function<std::shared_ptr<Responder>()> make) {
    classes_.insert_or_assign(std::move(name), Entry{type, std::move(make)});
}

std::shared_ptr<Responder> ClassRegistry::makeInstance(std::string_view name) const {
    // The std::less<> comparator lets a string_view search the map without building a std::string.
    auto found = classes_.find(name);
    if (found == classes_.end())
        return nullptr;
    return found->second.make();
}

bool ClassRegistry::contains(std::string_view name) const {
    return classes_.find(name) != classes_.end();
}

std::optional<std::string> ClassRegistry::nameOf(std::type_index type) const {
    // This is a linear scan. If one type is registered under two names, the alphabetically first
    // name is answered, since the map iterates in key order.
    for (const auto& [name, entry] : classes_) {
        if (entry.type == type)
            return name;
    }
    return std::nullopt;
}

} // namespace ui
