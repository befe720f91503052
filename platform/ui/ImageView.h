#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

enum class ContentMode { ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2, Center = 4 };

// Shows an image; its intrinsic size is the image's size in points. Takes no touches by default.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(std::shared_ptr<Image> image);
    const char* className() const override { return "ImageView"; }

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // Where the image is drawn inside the bounds for the content mode.
    Rect imageRect() const;

    Size intrinsicContentSize() const override;

private:
    std::shared_ptr<Image> image_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
};

} // namespace ui
