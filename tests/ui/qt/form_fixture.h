#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/form_stand_ins.h"
#include "ui/qt/form_main_qt.h"

namespace tovmir::testing {

// What a control shows: the text of an edit box; the text and "|"-joined list of a combo box;
// "checked" or "clear" for a check box or radio button; the caption of anything else.
std::string ControlState(const QWidget& control);

// Handles the window's events until the check comes true or the tests' patience for base runs
// out; whether it came true.
bool EventuallyInWindow(const std::function<bool()>& check,
                        std::chrono::milliseconds base = std::chrono::seconds(10));

// The Qt main window over stand-ins and its own settings file in a temporary folder.
class FormMainTest : public FormServicesTest {
 protected:
  // Creates the window as main() does and shows it; returns once it is exposed. The window need
  // not be active: with no window manager, activation is not guaranteed.
  QtFormMain& Start();
  // Asks for the keyboard focus, for tests of what keys do; whether the window became active.
  bool Activate();

  template <typename Control = QWidget>
  Control& Find(const char* name) const {
    auto* control = form_->findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *control;
  }

  std::unique_ptr<QtFormMain> form_;
};

}  // namespace tovmir::testing

// Points in test failures as "(x, y)". Found by argument lookup, so in QPoint's own namespace.
inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}
