#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/app/Responder.h"

namespace ui {

// Classes by name. The application's manifest and its main function name the delegate classes as
// strings; the registry turns such a name into a new instance. A program registers its classes
// explicitly, once, before it starts the application:
//
//     ui::ClassRegistry::shared().registerClass<AppDelegate>("AppDelegate");
//     return ui::applicationMain(argc, argv, std::nullopt, ui::stringFromClass<AppDelegate>());
class ClassRegistry {
public:
    static ClassRegistry& shared();

    // Registers T, default-constructed, under name. Registering the same name again replaces it.
    template <class T> void registerClass(std::string name) {
        registerFactory(std::move(name), std::type_index(typeid(T)),
                        [] { return std::static_pointer_cast<Responder>(std::make_shared<T>()); });
    }

    // A new instance of the class registered under name; nullptr for an unknown name.
    std::shared_ptr<Responder> makeInstance(std::string_view name) const;
    bool contains(std::string_view name) const;

    // The name T was registered under, if it was.
    template <class T> std::optional<std::string> nameOf() const {
        return nameOf(std::type_index(typeid(T)));
    }
    std::optional<std::string> nameOf(std::type_index type) const;

private:
    void registerFactory(std::string name, std::type_index type,
                         std::function<std::shared_ptr<Responder>()> make);

    struct Entry {
        std::type_index type;
        std::function<std::shared_ptr<Responder>()> make;
    };
    std::map<std::string, Entry, std::less<>> classes_;
};

// The registered name of T, or an empty string when T was never registered (which no class name is).
template <class T> std::string stringFromClass() {
    return ClassRegistry::shared().nameOf<T>().value_or(std::string());
}

} // namespace ui
