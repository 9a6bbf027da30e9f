#include "helpers/changed_settings.h"

namespace tovmir::testing {

Settings ChangedSettings() {
  Settings settings = DefaultSettings();
  settings.LEFT = -20;
  settings.COM = "/dev/ttyUSB1";
  settings.BAUD = "57600";
  settings.FILE = "/home/u/fw/blink.bin";
  settings.SELECT = Programmer::kLpcsp;
  settings.CHECKSUM = true;
  return settings;
}

}  // namespace tovmir::testing
