#pragma once

namespace ui {

// The common base of the objects the application creates by class name: the application delegate and
// the scene delegates. It carries no behaviour; it lets ClassRegistry hand out one type and the caller
// ask for the protocol it needs.
class Responder {
public:
    virtual ~Responder() = default;
};

} // namespace ui
