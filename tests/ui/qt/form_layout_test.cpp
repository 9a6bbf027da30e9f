#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

#include "ui/qt/form_fixture.h"
#include "ui/qt/output_pane.h"
#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

using testing::FormMainTest;

constexpr int kNoTab = -1;
constexpr int kSizedToText = 0;

struct ControlRow {
  const char* parent;
  const char* name;
  const char* kind;
  int left, top, width, height;
  int tab;
};

void PrintTo(const ControlRow& row, std::ostream* out) { *out << row.name; }

// The window's controls: where each sits in its parent, its size and its place in the parent's
// tab order.
const ControlRow kControls[] = {
    {"FormMain", "GroupBox2", "QGroupBox", 8, 220, 457, 121, 0},
    {"FormMain", "GroupBox1", "QGroupBox", 8, 4, 457, 209, 1},
    {"FormMain", "GroupBox3", "QGroupBox", 8, 348, 457, 57, 3},
    {"FormMain", "StatusBar", "QStatusBar", 0, 409, 472, 19, kNoTab},
    {"GroupBox1", "Label1", "QLabel", 8, 32, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox1", "CBcom", "QComboBox", 80, 24, 97, 20, 0},
    {"GroupBox1", "BTNcom", "QPushButton", 184, 24, 57, 20, 1},
    {"GroupBox1", "CBcontrol", "QCheckBox", 280, 28, 121, 17, 12},
    {"GroupBox1", "Label2", "QLabel", 8, 56, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox1", "CBbaud", "QComboBox", 80, 48, 97, 20, 2},
    {"GroupBox1", "Label6", "QLabel", 184, 56, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox1", "Label3", "QLabel", 8, 80, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox1", "EDosc", "QLineEdit", 80, 72, 97, 20, 3},
    {"GroupBox1", "Label4", "QLabel", 184, 80, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox1", "RBlpc21isp", "QRadioButton", 8, 104, 65, 17, 4},
    {"GroupBox1", "EDlpc21isp", "QLineEdit", 80, 104, 257, 20, 5},
    {"GroupBox1", "BTNlpc21isp", "QPushButton", 344, 104, 57, 20, 6},
    {"GroupBox1", "Button1", "QPushButton", 408, 104, 41, 20, 13},
    {"GroupBox1", "RBlpcsp", "QRadioButton", 8, 128, 65, 17, 7},
    {"GroupBox1", "EDlpcsp", "QLineEdit", 80, 128, 257, 20, 8},
    {"GroupBox1", "BTNlpcsp", "QPushButton", 344, 128, 57, 20, 9},
    {"GroupBox1", "Button2", "QPushButton", 408, 128, 41, 20, 14},
    {"GroupBox1", "Label7", "QLabel", 24, 155, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox1", "EDobjcopy", "QLineEdit", 80, 152, 257, 20, 10},
    {"GroupBox1", "Button3", "QPushButton", 344, 152, 57, 20, 11},
    {"GroupBox1", "Button4", "QPushButton", 408, 152, 41, 20, 15},
    {"GroupBox1", "Label9", "QLabel", 24, 179, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox1", "EDteraterm", "QLineEdit", 80, 176, 257, 20, 16},
    {"GroupBox1", "Button5", "QPushButton", 344, 176, 57, 20, 17},
    {"GroupBox1", "Button6", "QPushButton", 408, 176, 41, 20, 18},
    {"GroupBox2", "Label5", "QLabel", 8, 24, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox2", "EDfile", "QLineEdit", 8, 45, 441, 20, 0},
    {"GroupBox2", "BTNfile", "QPushButton", 392, 21, 57, 20, 1},
    {"GroupBox2", "BTNconvert", "QPushButton", 200, 80, 121, 25, 2},
    {"GroupBox2", "BTNwrite", "QPushButton", 328, 80, 121, 25, 3},
    {"GroupBox2", "Label8", "QLabel", 24, 74, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox2", "CBsum", "QCheckBox", 88, 72, 97, 17, 4},
    {"GroupBox2", "CBcrp", "QCheckBox", 88, 96, 97, 17, 5},
    {"GroupBox3", "Label10", "QLabel", 8, 32, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox3", "CBterm", "QComboBox", 80, 24, 97, 20, 0},
    {"GroupBox3", "Label11", "QLabel", 184, 32, kSizedToText, kSizedToText, kNoTab},
    {"GroupBox3", "BTNterm", "QPushButton", 328, 24, 121, 25, 1},
};

class ControlLayout : public FormMainTest, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(ControlLayout, SitsInItsParentAtItsPlace) {
  Start();
  const ControlRow& row = GetParam();
  const QWidget& control = Find(row.name);
  EXPECT_EQ(control.metaObject()->className(), std::string(row.kind));
  ASSERT_NE(control.parentWidget(), nullptr);
  EXPECT_EQ(ToStdString(control.parentWidget()->objectName()), row.parent);
  EXPECT_EQ(control.pos(), QPoint(row.left, row.top));
  if (row.width == kSizedToText) {
    EXPECT_EQ(control.size(), control.sizeHint());
  } else {
    // Wider only where the font draws the caption wider (EveryCaptionFitsItsControl).
    EXPECT_GE(control.width(), row.width);
    EXPECT_EQ(control.height(), row.height);
  }
  if (row.tab == kNoTab) {
    EXPECT_EQ(control.focusPolicy(), Qt::NoFocus);
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlLayout, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

// Also where a control grew to fit its caption.
TEST_F(FormMainTest, NoControlCoversAnotherInItsParent) {
  Start();
  for (const ControlRow& one : kControls) {
    for (const ControlRow& other : kControls) {
      if (&one < &other && std::string(one.parent) == other.parent) {
        EXPECT_FALSE(Find(one.name).geometry().intersects(Find(other.name).geometry()))
            << one.name << " and " << other.name;
      }
    }
  }
}

// The focus chain that the table's tab column gives: the window's children in their order, each
// group box's controls in theirs; of the two radio buttons only the selected one.
std::vector<std::string> TabChain(const char* unselected_radio) {
  std::vector<ControlRow> groups;
  for (const ControlRow& row : kControls) {
    if (std::string(row.parent) == "FormMain" && row.tab != kNoTab) groups.push_back(row);
  }
  std::ranges::sort(groups, {}, &ControlRow::tab);
  std::vector<std::string> chain;
  for (const ControlRow& group : groups) {
    std::vector<ControlRow> members;
    for (const ControlRow& row : kControls) {
      if (std::string(row.parent) == group.name && row.tab != kNoTab &&
          std::string(row.name) != unselected_radio) {
        members.push_back(row);
      }
    }
    std::ranges::sort(members, {}, &ControlRow::tab);
    for (const ControlRow& member : members) chain.emplace_back(member.name);
  }
  return chain;
}

class TabOrder : public FormMainTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TabOrder, FollowsEachParentsTabColumnAndSkipsTheUnselectedRadioButton) {
  Start();
  ASSERT_TRUE(Activate());
  const std::string selected = GetParam();
  Find<QRadioButton>(selected.c_str()).setChecked(true);
  const std::vector<std::string> expected =
      TabChain(selected == "RBlpcsp" ? "RBlpc21isp" : "RBlpcsp");
  Find(expected.front().c_str()).setFocus();

  std::vector<std::string> visited;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    visited.push_back(ToStdString(QApplication::focusWidget()->objectName()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(ToStdString(QApplication::focusWidget()->objectName()), expected.front())
      << "the chain wraps around";
}

INSTANTIATE_TEST_SUITE_P(Selected, TabOrder, ::testing::Values("RBlpc21isp", "RBlpcsp"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FormMainTest, ArrowKeysStillMoveTheSelectionToTheRadioButtonThatIsNoTabStop) {
  Start();
  ASSERT_TRUE(Activate());
  auto& lpc21isp = Find<QRadioButton>("RBlpc21isp");
  auto& lpcsp = Find<QRadioButton>("RBlpcsp");
  lpc21isp.setFocus();
  QTest::keyClick(&lpc21isp, Qt::Key_Down);
  EXPECT_TRUE(lpcsp.isChecked());
  EXPECT_FALSE(lpc21isp.isChecked());
  EXPECT_EQ(QApplication::focusWidget(), &lpcsp);
}

TEST_F(FormMainTest, WindowHasAFixedSizeAMinimiseAndACloseButtonButNoMaximise) {
  Start();
  // The output pane adds its height below the status bar, which keeps its place.
  EXPECT_EQ(form_->size(), QSize(472, 428 + OutputPane::kHeight));
  EXPECT_EQ(Find("StatusBar").geometry(), QRect(0, 409, 472, 19));
  EXPECT_EQ(Find("OutputPane").geometry(), QRect(0, 428, 472, OutputPane::kHeight));
  EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
  const Qt::WindowFlags flags = form_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(Find("StatusPanel0").width(), 300);
  EXPECT_EQ(Find("StatusPanel0").focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace tovmir
