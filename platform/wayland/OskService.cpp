/*
 * Publishes one D-Bus object on the session bus through GDBus and drives GLib's default main
 * context from the caller's own poll loop. The constructor parses the introspection XML and asks
 * to own the bus name; once the bus is acquired the object is registered, and its callbacks reach
 * the shared State through the user-data pointer. SetVisible is answered and handed to the
 * setVisible callback, while the Visible property reads State::visible, which setVisibleProperty
 * changes and announces. pollDescriptors acquires and prepares the context and dispatch checks,
 * dispatches and releases it, so the two calls come in pairs around one wait.
 */
#include "platform/wayland/OskService.h"

#include <gio/gio.h>

namespace wayland {

namespace {

constexpr const char* kBusName = "sm.puri.OSK0";
constexpr const char* kObjectPath = "/sm/puri/OSK0";
constexpr const char* kInterface = "sm.puri.OSK0";
constexpr const char* kIntrospection = "<node>"
                                       "  <interface name='sm.puri.OSK0'>"
                                       "    <method name='SetVisible'>"
                                       "      <arg type='b' name='visible' direction='in'/>"
                                       "    </method>"
                                       "    <property type='b' name='Visible' access='read'/>"
                                       "  </interface>"
                                       "</node>";

} // namespace

struct OskService::State {
    std::function<void(bool)> setVisible;
    bool visible = false;
    guint ownerId = 0;
    guint registrationId = 0;
    GDBusConnection* connection = nullptr; // borrowed from the bus callbacks
    GDBusNodeInfo* introspection = nullptr;
    GMainContext* context = g_main_context_default();
    std::vector<GPollFD> glibDescriptors;
    gint priority = 0;
    bool acquired = false; // the context is ours between prepare and dispatch

    static void handleMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto& state = *static_cast<State*>(data);
        // The reply is queued before the callback runs; the property itself changes only when the
        // keyboard calls setVisibleProperty.
        if (g_strcmp0(method, "SetVisible") == 0) {
            gboolean visible = FALSE;
            g_variant_get(parameters, "(b)", &visible);
            g_dbus_method_invocation_return_value(invocation, nullptr);
            if (state.setVisible)
                state.setVisible(visible);
            return;
        }
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s", method);
    }

    static GVariant* handleGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar* property, GError** error, gpointer data) {
        auto& state = *static_cast<State*>(data);
        if (g_strcmp0(property, "Visible") == 0)
            return g_variant_new_boolean(state.visible);
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
        return nullptr;
    }

    static void handleBusAcquired(GDBusConnection* connection, const gchar*, gpointer data) {
        auto& state = *static_cast<State*>(data);
        // Method and get-property handlers but no set-property handler, so Visible stays
        // read-only; static so its address outlives the registration.
        static const GDBusInterfaceVTable vtable = {handleMethod, handleGetProperty, nullptr, {}};
        state.connection = connection;
        // interfaces[0] is the single interface parsed from kIntrospection; &state is the user
        // data with no free function, so State must outlive the registration.
        state.registrationId = g_dbus_connection_register_object(
            connection, kObjectPath, state.introspection->interfaces[0], &vtable, &state, nullptr, nullptr);
    }

    static void handleNameLost(GDBusConnection* connection, const gchar*, gpointer data) {
        auto& state = *static_cast<State*>(data);
        // No bus, or another keyboard has the name: the service is absent.
        if (connection && state.registrationId)
            g_dbus_connection_unregister_object(connection, state.registrationId);
        // Clearing both stops setVisibleProperty from emitting and keeps the destructor from
        // unregistering twice.
        state.registrationId = 0;
        state.connection = nullptr;
    }
};

OskService::OskService(std::function<void(bool)> setVisible)
    : state_(std::make_unique<State>()) {
    state_->setVisible = std::move(setVisible);
    state_->introspection = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // No name-acquired callback is given; registration happens on bus acquisition. State lives on
    // the heap, so the pointer handed to GDBus stays stable.
    state_->ownerId =
        g_bus_own_name(G_BUS_TYPE_SESSION, kBusName, G_BUS_NAME_OWNER_FLAGS_NONE, State::handleBusAcquired,
                       nullptr, State::handleNameLost, state_.get(), nullptr);
}

OskService::~OskService() {
    if (state_->connection && state_->registrationId)
        g_dbus_connection_unregister_object(state_->connection, state_->registrationId);
    g_bus_unown_name(state_->ownerId);
    // Let GLib finish what the unowning started, without waiting.
    while (g_main_context_iteration(state_->context, FALSE)) {
    }
    // Freed last, after the pending callbacks had their turn, since handleBusAcquired reads it.
    g_dbus_node_info_unref(state_->introspection);
}

bool OskService::isVisible() const {
    return state_->visible;
}

void OskService::setVisibleProperty(bool visible) {
    // An unchanged value returns early, so no duplicate PropertiesChanged is sent.
    if (state_->visible == visible)
        return;
    state_->visible = visible;
    // The value is kept even without a bus, so isVisible still reports it.
    if (!state_->connection || !state_->registrationId)
        return;
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE_ARRAY);
    g_variant_builder_add(&changed, "{sv}", "Visible", g_variant_new_boolean(visible));
    // Broadcast (no destination) with the changed Visible entry and no invalidated properties.
    g_dbus_connection_emit_signal(state_->connection, nullptr, kObjectPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}as)", kInterface, &changed, nullptr), nullptr);
}

std::vector<pollfd> OskService::pollDescriptors(int& timeout) {
    auto& s = *state_;
    // If the context is owned elsewhere, no descriptors are returned, timeout is left as it was,
    // and dispatch will do nothing.
    s.acquired = g_main_context_acquire(s.context);
    if (!s.acquired)
        return {};
    g_main_context_prepare(s.context, &s.priority);
    gint glibTimeout = -1;
    // Starts with room for 8 entries; query answers how many it needs. With 11 needed, the vector
    // grows to 11 and the query repeats, now fitting; with fewer, it shrinks to the count.
    s.glibDescriptors.resize(8);
    for (;;) {
        auto capacity = static_cast<gint>(s.glibDescriptors.size());
        gint needed =
            g_main_context_query(s.context, s.priority, &glibTimeout, s.glibDescriptors.data(), capacity);
        s.glibDescriptors.resize(static_cast<std::size_t>(needed));
        if (needed <= capacity)
            break;
    }
    if (glibTimeout >= 0)
        timeout = timeout < 0 ? glibTimeout : std::min(timeout, glibTimeout);
    std::vector<pollfd> out;
    for (const auto& d : s.glibDescriptors)
        out.push_back({d.fd, static_cast<short>(d.events), 0});
    return out;
}

void OskService::dispatch(const std::vector<pollfd>& descriptors) {
    auto& s = *state_;
    if (!s.acquired)
        return;
    // Results are copied back by index, so descriptors must keep the order pollDescriptors
    // returned.
    for (std::size_t i = 0; i < s.glibDescriptors.size() && i < descriptors.size(); ++i)
        s.glibDescriptors[i].revents = static_cast<gushort>(descriptors[i].revents);
    // Sources are dispatched only when check reports one ready; the context is released either
    // way.
    if (g_main_context_check(s.context, s.priority, s.glibDescriptors.data(),
                             static_cast<gint>(s.glibDescriptors.size())))
        g_main_context_dispatch(s.context);
    g_main_context_release(s.context);
    s.acquired = false;
}

} // namespace wayland
