#include <gtest/gtest.h>

#include <QGuiApplication>

#include "ui/qt/form_fixture.h"

namespace tovmir {
namespace {

using testing::EventuallyInWindow;
using testing::FormMainTest;
using testing::WriteFile;

// Under a reparenting window manager a title bar stands above the client area. The window opens
// with its frame at the stored point, and an unmoved window stores that point again: start after
// start, it stays where it was.
TEST_F(FormMainTest, UnmovedUnderAWindowManagerStaysAtItsStoredPositionStartAfterStart) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  const QPoint stored(300, 200);
  WriteFile(settings_file_, "[TOVMIR]\nLEFT=300\nTOP=200\n");
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    Start();
    // The manager tells the frame's size once it has framed the window.
    ASSERT_TRUE(EventuallyInWindow([&] {
      return form_->geometry().top() > form_->frameGeometry().top();
    })) << "the window got no title bar";
    EXPECT_EQ(form_->frameGeometry().topLeft(), stored);
    EXPECT_EQ(form_->pos(), stored);

    ASSERT_TRUE(form_->close());
    EXPECT_EQ(QPoint(StoredSettings().LEFT, StoredSettings().TOP), stored);
    form_.reset();
  }
}

}  // namespace
}  // namespace tovmir
