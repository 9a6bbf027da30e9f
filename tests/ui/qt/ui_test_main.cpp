#include <QApplication>

#include <gmock/gmock.h>

// The window tests run inside one QApplication on the Qt platform their executable needs. Without
// an X display the xcb tests fall back to offscreen and skip.
int main(int argc, char** argv) {
  const QByteArray platform = TOVMIR_TEST_QPA_PLATFORM;
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", platform == "xcb" && !display ? "offscreen" : platform);
  }
  ::testing::InitGoogleMock(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
