#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace app {

// The setup screen: the app's icon, name and description, how to enable and use the keyboard, and a
// button that opens the app's page in the system settings. It keeps no state; the view hierarchy
// owns everything it builds.
class ViewController : public ui::ViewController {
public:
    ViewController() = default;

    void viewDidLoad() override;
    void openSettings();

private:
    std::shared_ptr<ui::Image> appIconFallback();
};

} // namespace app
