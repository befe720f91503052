/*
 * Owns the keyboard's layer surface and its two shared-memory buffers. show makes the surface, and
 * the first configure marks it configured with its width and height. The enter and leave events
 * track the outputs, which decide the scale. draw picks a free buffer, paints the whole frame or
 * only the damage over the last frame, then attaches, damages and commits. hide drops the surface,
 * the buffers and every configured state, so the next show starts over.
 */
#include "platform/wayland/KeyboardSurface.h"

#include <algorithm>

#include "platform/render/FramePaint.h"
#include "platform/wayland/Connection.h"

namespace wayland {

KeyboardSurface::KeyboardSurface(Connection& connection, Delegate& delegate)
    : connection_(connection)
    , delegate_(delegate) {
    layerEvents_.configure = [](void* data, std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
        auto& self = *static_cast<KeyboardSurface*>(data);
        // Acknowledged before the new size is taken, as the layer-shell protocol requires before
        // the next commit.
        zk_layer_surface_ack_configure(self.layerSurface_.get(), serial);
        self.configured_ = true;
        // A width of 0 leaves the width to the client; the last width is kept. The height is
        // stored as given, even 0, which draw then refuses.
        if (width > 0)
            self.width_ = static_cast<int>(width);
        self.configuredHeight_ = static_cast<int>(height);
        self.delegate_.surfaceConfigured(self.width_, self.configuredHeight_);
    };
    layerEvents_.closed = [](void* data) { static_cast<KeyboardSurface*>(data)->delegate_.surfaceClosed(); };
}

KeyboardSurface::~KeyboardSurface() {
    hide();
}

void KeyboardSurface::show(int height) {
    if (surface_)
        return;
    surface_.reset(wl_compositor_create_surface(connection_.compositor()));
    static const wl_surface_listener listener = {.enter = handleEnter, .leave = handleLeave};
    wl_surface_add_listener(surface_.get(), &listener, this);
    layerSurface_.reset(zk_layer_surface_create_bottom_panel(connection_.layerShell(), surface_.get(),
                                                             nullptr, kNamespace, &layerEvents_, this));
    // Reset before the commit in requestHeight, whose commit without a buffer asks the compositor
    // for the first configure.
    configured_ = false;
    requestHeight(height);
}

void KeyboardSurface::hide() {
    layerSurface_.reset();
    surface_.reset();
    enteredOutputs_.clear();
    configured_ = false;
    configuredHeight_ = 0;
    // Cleared with the buffers it points into, so no partial frame is ever taken from a freed
    // buffer.
    lastDrawn_ = nullptr;
    for (auto& b : buffers_)
        b.reset();
}

void KeyboardSurface::requestHeight(int height) {
    // Without a surface the height is ignored, and requestedHeight_ keeps its old value.
    if (!surface_)
        return;
    requestedHeight_ = height;
    zk_layer_surface_set_height(layerSurface_.get(), static_cast<std::uint32_t>(height));
    wl_surface_commit(surface_.get());
}

int KeyboardSurface::scale() const {
    // The highest scale of the entered outputs the connection knows, else the primary output's, at
    // least 1. Outputs at scales 1 and 2 give 2; no outputs at all give 1.
    int best = 0;
    for (auto* o : enteredOutputs_)
        if (const auto* output = connection_.output(o))
            best = std::max(best, output->scale);
    if (best == 0)
        if (const auto* primary = connection_.primaryOutput())
            best = primary->scale;
    return std::max(1, best);
}

const Output* KeyboardSurface::output() const {
    for (auto* o : enteredOutputs_)
        if (const auto* entered = connection_.output(o))
            return entered;
    return connection_.primaryOutput();
}

void KeyboardSurface::handleEnter(void* data, wl_surface*, wl_output* output) {
    auto& self = *static_cast<KeyboardSurface*>(data);
    // Output and scale are compared before and after, so the delegate hears only of a real change,
    // not of every enter.
    const auto* before = self.output();
    int scaleBefore = self.scale();
    self.enteredOutputs_.push_back(output);
    if (self.output() != before || self.scale() != scaleBefore)
        self.delegate_.surfaceOutputChanged();
}

void KeyboardSurface::handleLeave(void* data, wl_surface*, wl_output* output) {
    auto& self = *static_cast<KeyboardSurface*>(data);
    const auto* before = self.output();
    int scaleBefore = self.scale();
    auto& outs = self.enteredOutputs_;
    outs.erase(std::remove(outs.begin(), outs.end(), output), outs.end());
    if (self.output() != before || self.scale() != scaleBefore)
        self.delegate_.surfaceOutputChanged();
}

bool KeyboardSurface::draw(std::optional<ui::Rect> damage, const std::function<void(cairo_t*)>& paint) {
    if (!surface_ || !configured_ || width_ <= 0 || configuredHeight_ <= 0)
        return false;
    const int scale = this->scale();
    // Surface units times scale: 390×260 at scale 2 needs a 780×520 buffer.
    const int pixelWidth = width_ * scale, pixelHeight = configuredHeight_ * scale;
    auto fits = [&](const std::unique_ptr<ShmBuffer>& b) {
        return b && b->valid() && b->width() == pixelWidth && b->height() == pixelHeight;
    };
    ShmBuffer* target = nullptr;
    // First choice: a buffer of the right size that the compositor has released.
    for (auto& b : buffers_)
        if (fits(b) && !b->busy()) {
            target = b.get();
            break;
        }
    if (!target)
        for (auto& b : buffers_)
            if (!b || !b->busy()) {
                // The slot about to be replaced held the last frame, so no partial frame may start
                // from it.
                if (b.get() == lastDrawn_)
                    lastDrawn_ = nullptr;
                b = std::make_unique<ShmBuffer>(connection_.shm(), pixelWidth, pixelHeight);
                // An invalid new buffer leaves target null and draw answers false; its slot is
                // then retried on the next draw.
                target = b->valid() ? b.get() : nullptr;
                break;
            }
    if (!target)
        return false;

    // A partial frame starts from the last whole picture, which only a buffer of the same size holds (the
    // target itself when the compositor gave it back already).
    const bool partial = damage && lastDrawn_ && drawnScale_ == scale && lastDrawn_->width() == pixelWidth &&
                         lastDrawn_->height() == pixelHeight;
    const auto painted = render::paintFrame(target->surface(), partial ? lastDrawn_->surface() : nullptr,
                                            width_, configuredHeight_, scale, damage, paint);
    // Nothing changed: no commit, the buffer stays free, and true lets the caller drop its pending
    // damage.
    if (painted.isEmpty())
        return true;

    wl_surface_set_buffer_scale(surface_.get(), scale);
    wl_surface_attach(surface_.get(), target->buffer(), 0, 0);
    // The damage in buffer pixels where the compositor takes it so (what changed is exact at any scale).
    if (wl_surface_get_version(surface_.get()) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface_.get(), painted.x * scale, painted.y * scale, painted.width * scale,
                                 painted.height * scale);
    else
        wl_surface_damage(surface_.get(), painted.x, painted.y, painted.width, painted.height);
    wl_surface_commit(surface_.get());
    // Busy until the compositor releases it, so the next draw uses the other buffer.
    target->setBusy();
    lastDrawn_ = target;
    drawnScale_ = scale;
    return true;
}

} // namespace wayland
