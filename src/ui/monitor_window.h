#pragma once

#include "config/monitor_settings.h"
#include "flash/serial_monitor.h"

namespace tovmir {

// The serial monitor window, whose place, size and hex switch the main window keeps in the
// settings file.
class MonitorWindow : public SerialMonitor {
 public:
  virtual MonitorSettings CurrentSettings() const = 0;
  virtual void ApplySettings(const MonitorSettings& settings) = 0;
};

}  // namespace tovmir
