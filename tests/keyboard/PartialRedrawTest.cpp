#include "tests/keyboard/KeyboardFixture.h"

#include <array>
#include <cmath>
#include <cstring>

#include "keyboard/controller/Preferences.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/FramePaint.h"
#include "platform/render/Renderer.h"
#include "platform/ui/DamageTracker.h"

namespace keyboard::testing {
namespace {

constexpr int kScale = 2;
constexpr int kRounding = 6;

// The keyboard drawn frame after frame as the on-screen keyboard draws it: only what its views changed,
// over a copy of the last frame, alternating between two buffers.
class Frames {
public:
    explicit Frames(KeyboardFixture& kb)
        : kb_(kb) {
        auto size = view().bounds().size;
        width_ = int(std::ceil(size.width));
        height_ = int(std::ceil(size.height));
        for (auto& b : buffers_)
            b.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_ * kScale, height_ * kScale));
        EXPECT_TRUE(next());
    }

    ui::View& view() { return *kb_.controller->view(); }

    // Draws what changed since the last frame; answers that area (nullopt when nothing did).
    std::optional<ui::Rect> next() {
        auto damage = tracker_.collect(view());
        if (!damage)
            return damage;
        cairo_surface_t* previous = drawn_ ? buffers_[current_].get() : nullptr;
        current_ = drawn_ ? 1 - current_ : 0;
        render::paintFrame(buffers_[current_].get(), previous, width_, height_, kScale, damage, paint());
        drawn_ = true;
        return damage;
    }

    // The last frame equals the keyboard drawn whole now.
    void expectWholeFrameEqual(const std::string& what) {
        render::SurfacePtr whole(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_ * kScale, height_ * kScale));
        render::paintFrame(whole.get(), nullptr, width_, height_, kScale, std::nullopt, paint());
        cairo_surface_t* last = buffers_[current_].get();
        const int stride = cairo_image_surface_get_stride(last);
        ASSERT_EQ(stride, cairo_image_surface_get_stride(whole.get()));
        const auto* a = cairo_image_surface_get_data(last);
        const auto* b = cairo_image_surface_get_data(whole.get());
        // Cairo and pixman may round an antialiased pixel a few steps apart depending on where the drawn
        // area starts (a blurred shadow's edge most): a channel may differ by a few steps, never more. A
        // change left out of the damage differs by far more (a pressed key's colour, a popup's cell).
        int differing = 0, firstRow = -1, firstColumn = -1;
        for (int row = 0; row < height_ * kScale; ++row)
            for (int byte = 0; byte < width_ * kScale * 4; ++byte)
                if (std::abs(int(a[row * stride + byte]) - int(b[row * stride + byte])) > kRounding) {
                    if (differing++ == 0) {
                        firstRow = row;
                        firstColumn = byte / 4;
                    }
                }
        EXPECT_EQ(differing, 0) << what << ": pixels differ from a whole redraw, the first at ("
                                << firstColumn << ", " << firstRow << ")";
    }

private:
    std::function<void(cairo_t*)> paint() {
        return [this](cairo_t* cr) { render::Renderer(kScale).draw(cr, view()); };
    }

    KeyboardFixture& kb_;
    ui::DamageTracker tracker_;
    std::array<render::SurfacePtr, 2> buffers_;
    std::size_t current_ = 0;
    bool drawn_ = false;
    int width_ = 0, height_ = 0;
};

// The area a view may paint, in the keyboard view's coordinates.
ui::Rect areaOf(const ui::View& v, const ui::View& keyboard) {
    auto area = ui::DamageTracker::paintedArea(v);
    return v.convertRect(area, &keyboard);
}

bool within(const ui::Rect& inner, const ui::Rect& outer) {
    constexpr double slack = 1e-6;
    return inner.minX() >= outer.minX() - slack && inner.minY() >= outer.minY() - slack &&
           inner.maxX() <= outer.maxX() + slack && inner.maxY() <= outer.maxY() + slack;
}

// The keys the user chose, as the settings page stores them and the keyboard reads them as it appears.
void chooseKeys(KeyboardFixture& kb, Preferences::Keys keys) {
    foundation::UserDefaults(Preferences::suiteName)
        .setObject("keys", keys == Preferences::Keys::fit ? "fit" : "standard");
    kb.controller->preferences.keys = keys;
    kb.present();
}

TEST(PartialRedraw, APressAndItsReleaseRedrawOnlyTheKeyAndItsPreviewAndMatchAWholeRedraw) {
    // A letter with a preview, a vowel (its preview, then its popup on a hold), keys without a preview.
    for (auto keys : {Preferences::Keys::fit, Preferences::Keys::standard})
        for (const std::string title : {"k", "a", "shift", "\u232B", "space"}) {
            const bool fit = keys == Preferences::Keys::fit;
            SCOPED_TRACE((fit ? "fit: " : "standard: ") + title);
            KeyboardFixture::Options options;
            options.text = "x "; // lower-case keys
            KeyboardFixture kb(options);
            chooseKeys(kb, keys);
            Frames frames(kb);
            EXPECT_FALSE(frames.next()) << "nothing changed, nothing drawn";

            auto key = kb.key(title);
            ASSERT_TRUE(key);
            const ui::Point at = kb.centerOf(*key);
            kb.touch(ui::TouchPhase::Began, at);
            kb.settle();
            auto allowed = areaOf(*key, frames.view());
            if (auto& preview = kb.controller->keyPreview; preview && preview->superview())
                allowed = allowed.unionWith(areaOf(*preview, frames.view()));
            auto pressed = frames.next();
            if (fit) {
                EXPECT_TRUE(pressed) << "fitted keys show the press";
            }
            if (pressed) {
                EXPECT_TRUE(within(*pressed, allowed)) << "the press redrew beyond the key and its preview";
            }
            frames.expectWholeFrameEqual("pressed");

            if (title == "a") {
                kb.advance(0.5); // the hold opens the vowel's popup
                ASSERT_TRUE(kb.controller->variationPopup);
                auto opened = frames.next();
                ASSERT_TRUE(opened);
                auto popupArea = areaOf(*kb.controller->variationPopup, frames.view()).unionWith(allowed);
                EXPECT_TRUE(within(*opened, popupArea))
                    << "the popup redrew beyond itself, the key and its preview";
                frames.expectWholeFrameEqual("popup");
            }

            kb.touch(ui::TouchPhase::Ended, at);
            kb.settle();
            frames.next();
            frames.expectWholeFrameEqual("released");
        }
}

} // namespace
} // namespace keyboard::testing
