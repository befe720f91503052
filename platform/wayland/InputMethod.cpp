#include "platform/wayland/InputMethod.h"

#include <string>

#include <wayland-client.h>

#include "input-method-unstable-v2-client-protocol.h"

namespace wayland {

namespace {

InputMethod& self(void* data) {
    return *static_cast<InputMethod*>(data);
}

} // namespace

InputMethod::InputMethod(zwp_input_method_manager_v2* manager, wl_seat* seat, DoneHandler onDone)
    : inputMethod_(zwp_input_method_manager_v2_get_input_method(manager, seat))
    , onDone_(std::move(onDone)) {
    static const zwp_input_method_v2_listener listener = {
        .activate = handleActivate,
        .deactivate = handleDeactivate,
        .surrounding_text = handleSurroundingText,
        .text_change_cause = handleTextChangeCause,
        .content_type = handleContentType,
        .done = handleDone,
        .unavailable = handleUnavailable,
    };
    zwp_input_method_v2_add_listener(inputMethod_.get(), &listener, this);
}

void InputMethod::commitString(std::string_view text) {
    if (!available_ || !current_.active)
        return;
    zwp_input_method_v2_commit_string(inputMethod_.get(), std::string(text).c_str());
    zwp_input_method_v2_commit(inputMethod_.get(), doneCount_);
}

// An activation starts from a clean state: what the previous text input said no longer holds.
void InputMethod::handleActivate(void* data, zwp_input_method_v2*) {
    auto& im = self(data);
    auto activation = im.pending_.activation + 1;
    im.pending_ = ClientTextState{};
    im.pending_.active = true;
    im.pending_.activation = activation;
}

void InputMethod::handleDeactivate(void* data, zwp_input_method_v2*) {
    self(data).pending_.active = false;
}

void InputMethod::handleSurroundingText(void* data, zwp_input_method_v2*, const char* text,
                                        std::uint32_t cursor, std::uint32_t anchor) {
    self(data).pending_.surrounding = ClientTextState::Surrounding{text ? text : "", cursor, anchor};
}

void InputMethod::handleTextChangeCause(void*, zwp_input_method_v2*, std::uint32_t) {}

void InputMethod::handleContentType(void* data, zwp_input_method_v2*, std::uint32_t hint,
                                    std::uint32_t purpose) {
    auto& im = self(data);
    im.pending_.hasContentType = true;
    im.pending_.contentHint = hint;
    im.pending_.contentPurpose = purpose;
}

void InputMethod::handleDone(void* data, zwp_input_method_v2*) {
    auto& im = self(data);
    ++im.doneCount_;
    // The protocol resets the surrounding text after each done, but compositors send it only with the
    // commits of the client that carry it (sway relays a cursor-rectangle commit without it): so it
    // stays until the next one or the next activation, as the content type does.
    im.current_ = im.pending_;
    if (im.onDone_)
        im.onDone_(im.current_);
}

void InputMethod::handleUnavailable(void* data, zwp_input_method_v2*) {
    auto& im = self(data);
    im.available_ = false;
    im.pending_ = ClientTextState{};
    im.current_ = ClientTextState{};
    if (im.onDone_)
        im.onDone_(im.current_);
}

} // namespace wayland
