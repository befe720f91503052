#pragma once

// A wl_buffer in shared memory with a Cairo image surface over the same pixels (ARGB8888 in both).
// The compositor holds the buffer from attach until its release event; busy() says so.

#include <cstddef>

#include <cairo.h>

#include "platform/wayland/WaylandHandle.h"

struct wl_buffer;
struct wl_shm;

namespace wayland {

class ShmBuffer {
public:
    // nullptr-like (valid() false) when the memory cannot be had.
    ShmBuffer(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    bool valid() const { return bool(buffer_); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool busy() const { return busy_; }
    void setBusy() { busy_ = true; }
    wl_buffer* buffer() const { return buffer_.get(); }
    cairo_surface_t* surface() const { return surface_; }

private:
    static void handleRelease(void* data, wl_buffer*);

    WaylandHandle<wl_buffer> buffer_;
    cairo_surface_t* surface_ = nullptr;
    void* pixels_ = nullptr;
    std::size_t size_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool busy_ = false;
};

} // namespace wayland
