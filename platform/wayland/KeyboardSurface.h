#pragma once

// The keyboard's layer surface: a panel at the bottom of the output, across its whole width, with an
// exclusive zone of its height, in the overlay layer under the namespace "osk" (the name compositors give
// on-screen keyboards their place by). It follows the compositor's configure events, knows the output it
// is on (and so the scale to draw at), and draws into one of two shared-memory buffers: a whole frame, or
// only the damaged rectangle, which is copied into the buffer from the last frame first.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <cairo.h>
#include <wayland-client.h>

#include "platform/ui/Geometry.h"
#include "platform/wayland/LayerShell.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandHandle.h"

namespace wayland {

class Connection;
struct Output;

class KeyboardSurface {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The compositor gave the surface its size (surface units).
        virtual void surfaceConfigured(int width, int height) = 0;
        // The surface moved to another output (its size or scale may differ).
        virtual void surfaceOutputChanged() = 0;
        // The compositor took the surface away (its output went).
        virtual void surfaceClosed() = 0;
    };

    static constexpr const char* kNamespace = "osk";

    KeyboardSurface(Connection& connection, Delegate& delegate);
    ~KeyboardSurface();
    KeyboardSurface(const KeyboardSurface&) = delete;
    KeyboardSurface& operator=(const KeyboardSurface&) = delete;

    // Makes the surface and asks for height; a configure follows.
    void show(int height);
    void hide();
    bool isShown() const { return bool(surface_); }
    bool isConfigured() const { return configured_; }
    wl_surface* surface() const { return surface_.get(); }

    // Asks for a new height; the next configure brings it.
    void requestHeight(int height);
    int requestedHeight() const { return requestedHeight_; }
    int width() const { return width_; }
    int height() const { return configuredHeight_; }
    // The scale of the output the surface is on (the highest of several), else of the first output.
    int scale() const;
    // The output the surface is on (the first it entered), else the first output; nullptr without any.
    const Output* output() const;

    // Paints the damaged rectangle (surface units; nullopt is the whole surface) with paint, which gets a
    // context in surface units clipped to it, and commits. False when no buffer is free (the compositor
    // holds both; a release wakes the loop) or the surface is not configured.
    bool draw(std::optional<ui::Rect> damage, const std::function<void(cairo_t*)>& paint);

private:
    static void handleEnter(void* data, wl_surface*, wl_output* output);
    static void handleLeave(void* data, wl_surface*, wl_output* output);

    Connection& connection_;
    Delegate& delegate_;
    WaylandHandle<wl_surface> surface_;
    WaylandHandle<zwlr_layer_surface_v1> layerSurface_;
    zk_layer_surface_events layerEvents_{};
    std::vector<wl_output*> enteredOutputs_;
    bool configured_ = false;
    int width_ = 0;
    int requestedHeight_ = 0;
    int configuredHeight_ = 0;
    int drawnScale_ = 0;
    std::array<std::unique_ptr<ShmBuffer>, 2> buffers_;
    ShmBuffer* lastDrawn_ = nullptr;
};

} // namespace wayland
