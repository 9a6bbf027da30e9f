#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include "ui/qt/caption_fit.h"
#include "ui/qt/form_fixture.h"
#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

using testing::FormMainTest;

QRect GroupCaptionRect(const QGroupBox& box) {
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.subControls = QStyle::SC_GroupBoxLabel;
  return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

// Each caption, measured with the font metrics of the font that its control draws it in, fits the
// room its control gives it.
TEST_F(FormMainTest, EveryCaptionFitsItsControl) {
  Start();
  int captions = 0;
  for (const QWidget* control : form_->findChildren<QWidget*>()) {
    QString caption;
    QRect room;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
      caption = button->text();
      room = CaptionRect(*button);
    } else if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
      caption = box->title();
      room = GroupCaptionRect(*box);
    } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
      caption = label->text();
      room = label->contentsRect();
    } else {
      continue;
    }
    if (caption.isEmpty()) continue;
    ++captions;
    const int width = control->fontMetrics().horizontalAdvance(caption);
    EXPECT_LE(width, room.width()) << ToStdString(control->objectName()) << " \""
                                   << ToStdString(caption) << "\" in " << room.width();
    EXPECT_LE(control->fontMetrics().height(), room.height()) << ToStdString(control->objectName());
  }
  EXPECT_GT(captions, 0);
}

// Port names share their start ("/dev/"): a name too long for the box shows its end, also once
// the focus has passed through the box.
TEST_F(FormMainTest, PortBoxShowsTheEndOfALongName) {
  for (const std::string port :
       {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_A9X1-if00-port0"}) {
    SCOPED_TRACE(port);
    testing::WriteFile(settings_file_, "[TOVMIR]\nCOM=" + port + "\n");
    Start();
    ASSERT_TRUE(Activate());
    const QLineEdit& edit = *Find<QComboBox>("CBcom").lineEdit();
    const auto shows_end = [&] {
      const QRect cursor = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
      return edit.cursorPosition() == edit.text().size() && edit.rect().contains(cursor.center());
    };
    EXPECT_TRUE(shows_end());
    Find("CBcrp").setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(ToStdString(QApplication::focusWidget()->objectName()), "BTNcom");
    EXPECT_TRUE(shows_end());
    form_.reset();
  }
}

}  // namespace
}  // namespace tovmir
