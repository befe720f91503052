#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace ui {

template <class Sender> class Action;

namespace impl {
template <class T> struct IsAction : std::false_type {};
template <class S> struct IsAction<Action<S>> : std::true_type {};

// An object's address for comparison: the most derived object's, so that a base pointer and a derived
// pointer to one object compare equal.
template <class T> const void* identityOf(const T* object) {
    if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const void*>(object);
    else
        return static_cast<const void*>(object);
}
} // namespace impl

// What a control or a gesture recogniser runs for an event, bound once when it is wired:
//
//     key->addAction({controller, &KeyboardViewController::keyTapped});   // void keyTapped(ui::Button&)
//     key->addAction({controller, &KeyboardViewController::shiftTapped}); // void shiftTapped()
//     cell->addAction({controller, [form](KeyboardViewController& k) { k.insertExact(form); }});
//     button->addAction([&] { ++taps; });                                  // no owner
//
// An action with an owner holds it weakly: it never keeps the owner alive, does nothing once the owner
// is gone, and keeps the owner alive while it runs (an action may drop the owner's last other
// reference). The member function it was bound with stays comparable (calls()), so what a control is
// wired to can be asked without a name kept beside it. An action without an owner holds whatever its
// callable captures; give it weak_ptrs, or an owner, for anything that may go away first.
template <class Sender> class Action {
public:
    // owner->method(sender), or owner->method() for a method without a sender.
    template <class T, class C>
    requires std::derived_from<T, C> Action(const std::shared_ptr<T>& owner, void (C::*method)(Sender&))
        : Action(owner, [method](T& object, Sender& sender) { (object.*method)(sender); }) {
        remember(method);
    }
    template <class T, class C>
    requires std::derived_from<T, C> Action(const std::shared_ptr<T>& owner, void (C::*method)())
        : Action(owner, [method](T& object, Sender&) { (object.*method)(); }) {
        remember(method);
    }

    // callback(*owner, sender) or callback(*owner), while the owner lives.
    template <class T, class F>
    requires(!std::is_member_function_pointer_v<F> &&
             (std::invocable<F&, T&, Sender&> || std::invocable<F&, T&>))
        Action(const std::shared_ptr<T>& owner, F callback)
        : owner_(owner)
        , identity_(impl::identityOf(owner.get()))
        , hasOwner_(true)
        , call_([bound = std::move(callback)](void* object, Sender& sender) mutable {
            T& typed = *static_cast<T*>(object);
            if constexpr (std::invocable<F&, T&, Sender&>)
                bound(typed, sender);
            else
                bound(typed);
        }) {}

    // A callable without an owner: handler(sender) or handler().
    template <class F>
    requires(!impl::IsAction<std::remove_cvref_t<F>>::value &&
             (std::invocable<F&, Sender&> || std::invocable<F&>)) Action(F handler)
        : call_([bound = std::move(handler)](void*, Sender& sender) mutable {
            if constexpr (std::invocable<F&, Sender&>)
                bound(sender);
            else
                bound();
        }) {}

    // The same action for its sender seen as a base class. It runs only when the sender is a Derived
    // (a recogniser subclass keeps its typed actions in its base class).
    template <class Derived>
    requires(std::derived_from<Derived, Sender> &&
             !std::same_as<Derived, Sender>) explicit Action(Action<Derived> action)
        : owner_(std::move(action.owner_))
        , identity_(action.identity_)
        , hasOwner_(action.hasOwner_)
        , call_([call = std::move(action.call_)](void* object, Sender& sender) {
            if (auto* derived = dynamic_cast<Derived*>(&sender))
                call(object, *derived);
        })
        , methodType_(action.methodType_)
        , method_(action.method_) {}

    // Runs the action; one with an owner only while the owner lives.
    void operator()(Sender& sender) const {
        if (!hasOwner_) {
            call_(nullptr, sender);
            return;
        }
        if (auto keep = owner_.lock())
            call_(keep.get(), sender);
    }

    bool hasOwner() const { return hasOwner_; }
    // False once the owner is gone; an action without an owner is always live.
    bool isLive() const { return !hasOwner_ || !owner_.expired(); }
    // Compares addresses (of the most derived objects), so a removal by owner also finds the owner's
    // actions while the owner is being destroyed.
    template <class T> bool isOwnedBy(const T* owner) const {
        return hasOwner_ && owner != nullptr && identity_ == impl::identityOf(owner);
    }
    // Whether the action was bound with this very member function (of the same pointer type).
    template <class M>
    requires std::is_member_function_pointer_v<M>
    bool calls(M method) const {
        if (methodType_ == nullptr || *methodType_ != typeid(M))
            return false;
        M bound = nullptr;
        std::memcpy(&bound, method_.data(), sizeof(M));
        return bound == method;
    }

private:
    template <class> friend class Action;

    template <class M> void remember(M method) {
        static_assert(sizeof(M) <= sizeof(method_) && std::is_trivially_copyable_v<M>);
        methodType_ = &typeid(M);
        std::memcpy(method_.data(), &method, sizeof(M));
    }

    std::weak_ptr<void> owner_;
    const void* identity_ = nullptr; // compared, never dereferenced
    bool hasOwner_ = false;
    std::function<void(void*, Sender&)> call_; // given the locked owner, or nullptr without one
    // The bound member function, kept as its bytes and type so that calls() can compare it.
    const std::type_info* methodType_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method_{};
};

} // namespace ui
