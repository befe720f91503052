/*
 * Allocates an anonymous memory file sized for one ARGB32 image, maps it into this process, and
 * hands the same memory to the compositor as a wl_buffer while a Cairo image surface draws into
 * the mapping. Any failing step returns early with no buffer, so valid() is false. The release
 * listener clears busy once the compositor is done with an attached buffer.
 */
#include "platform/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

namespace wayland {

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height)
    : width_(width)
    , height_(height) {
    // Non-positive sizes stop before any allocation, but width() and height() still report the
    // values given.
    if (width <= 0 || height <= 0)
        return;
    // Cairo's stride is used for both Cairo and wl_shm so the two agree on the row layout, e.g.
    // 400 bytes a row at width 100.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    size_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    int fd = memfd_create("zerapi-osk-buffer", MFD_CLOEXEC);
    if (fd < 0)
        return;
    if (ftruncate(fd, static_cast<off_t>(size_)) != 0) {
        close(fd);
        return;
    }
    pixels_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels_ == MAP_FAILED) {
        pixels_ = nullptr;
        close(fd);
        return;
    }
    // The pool can be destroyed and the descriptor closed right after the buffer is made: the
    // buffer keeps the shared memory, and the local mapping outlives the closed descriptor.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int>(size_));
    buffer_.reset(wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888));
    wl_shm_pool_destroy(pool);
    close(fd);
    // The listener is static so its address lasts as long as the buffer; its data is this object's
    // address, which is one reason the type cannot be copied.
    static const wl_buffer_listener listener = {.release = handleRelease};
    wl_buffer_add_listener(buffer_.get(), &listener, this);
    surface_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels_), CAIRO_FORMAT_ARGB32,
                                                   width, height, stride);
}

// The Cairo surface points into the mapped pixels, so it goes first, then the wl_buffer, and the
// memory is unmapped last.
ShmBuffer::~ShmBuffer() {
    if (surface_)
        cairo_surface_destroy(surface_);
    buffer_.reset();
    if (pixels_)
        munmap(pixels_, size_);
}

void ShmBuffer::handleRelease(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->busy_ = false;
}

} // namespace wayland
