#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "helpers/temp_folder.h"
#include "ui/qt/file_dialog_qt.h"
#include "ui/qt/message_boxes_qt.h"
#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

using ::testing::ElementsAre;
using testing::TempFolder;

// Runs act on the modal dialog of that type once it shows; act is to close it.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> act) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->deleteLater();
    poll->stop();
    act(*dialog);
  });
  poll->start(10);
}

struct BoxSeen {
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QMessageBox::StandardButtons buttons;
  QPoint centre_offset;  // from the centre of the screen
  int caption_room = 0;  // the width left beside the title bar's icon and three buttons
};

BoxSeen ShowAndClose(const std::function<void()>& show) {
  BoxSeen seen;
  WhenShown<QMessageBox>([&seen](QMessageBox& box) {
    seen = {box.windowTitle(), box.icon(), box.text(), box.standardButtons(),
            box.frameGeometry().center() - box.screen()->availableGeometry().center()};
    // Each of the four takes some 20 pixels of a title bar, with its spacing.
    seen.caption_room = box.width() - 4 * 20;
    box.button(QMessageBox::Ok)->click();
  });
  show();
  return seen;
}

TEST(QtMessageBoxes, ErrorBoxShowsTheMessageWithAFullStopAndAnErrorIcon) {
  QtMessageBoxes boxes;
  const BoxSeen seen =
      ShowAndClose([&] { boxes.ShowError("/opt/tovmir/tovmir.ini に書き込めません"); });
  EXPECT_EQ(seen.title, "TOVMIR");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(ToStdString(seen.text), "/opt/tovmir/tovmir.ini に書き込めません.");
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST(QtMessageBoxes, FileErrorBoxHasNoIconAndIsCentredOnTheScreen) {
  QtMessageBoxes boxes;
  const BoxSeen seen = ShowAndClose([&] { boxes.Show(); });
  EXPECT_EQ(seen.title, "TOVMIR");
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(ToStdString(seen.text), "ファイルエラー");
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  EXPECT_LE(seen.centre_offset.manhattanLength(), 2);
}

TEST(QtMessageBoxes, BothBoxesAreWideEnoughForTheirCaptionInBold) {
  QtMessageBoxes boxes;
  QFont bold = QApplication::font("QMessageBox");
  bold.setBold(true);
  const int caption = QFontMetrics(bold).horizontalAdvance(QStringLiteral("TOVMIR"));
  EXPECT_GE(ShowAndClose([&] { boxes.Show(); }).caption_room, caption);
  EXPECT_GE(ShowAndClose([&] { boxes.ShowError("x"); }).caption_room, caption);
}

const FileFilter kImageFilter = {{"Intel Hex, Binary(*.hex,*.bin)", "*.hex;*.bin"},
                                 {"Intel Hex(*.hex)", "*.hex"},
                                 {"Binary(*.bin)", "*.bin"}};

QStringList ShownFilters(QFileDialog& dialog) {
  QStringList shown;
  const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  for (int i = 0; types != nullptr && i < types->count(); ++i) shown.append(types->itemText(i));
  return shown;
}

TEST(QtOpenFileDialog, ConfirmedGivesTheFullPathOfANewNameAndTheChosenEntry) {
  TempFolder folder;
  QStringList shown;
  QString active;
  QString title;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    shown = ShownFilters(dialog);
    active = dialog.selectedNameFilter();
    title = dialog.windowTitle();
    dialog.selectNameFilter(dialog.nameFilters()[1]);
    static_cast<QDialog&>(dialog).accept();  // QFileDialog hides it
  });
  QtOpenFileDialog dialog;
  const auto choice = dialog.Execute({kImageFilter, 3, "new blink.bin", folder.path()});
  EXPECT_THAT(shown,
              ElementsAre("Intel Hex, Binary(*.hex,*.bin)", "Intel Hex(*.hex)", "Binary(*.bin)"));
  EXPECT_EQ(active, "Binary(*.bin)");
  EXPECT_FALSE(title.isEmpty()) << "Qt's own title";
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->file_name, folder / "new blink.bin");
  EXPECT_EQ(choice->filter_index, 2);
}

// Qt's dialog shows a name that is not UTF-8 with U+FFFD; the choice keeps the name's own bytes.
TEST(QtOpenFileDialog, ConfirmedGivesTheBytesOfANameThatIsNotUtf8) {
  TempFolder folder;
  const std::string chosen = folder / "\xE9t\xE9/caf\xE9.bin";
  std::filesystem::create_directory(folder / "\xE9t\xE9");
  testing::WriteFile(chosen, "");
  testing::WriteFile(folder / "\xE9t\xE9/caf\xE9.hex", "");
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size())));
    static_cast<QDialog&>(dialog).accept();
  });
  QtOpenFileDialog dialog;
  const auto choice = dialog.Execute({kImageFilter, 1, "", folder.path()});
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->file_name, chosen);
}

TEST(QtOpenFileDialog, AnEntryOutOfRangeOpensWithTheFirstAndCancelGivesNothing) {
  QString active;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    active = dialog.selectedNameFilter();
    dialog.reject();
  });
  QtOpenFileDialog dialog;
  EXPECT_EQ(dialog.Execute({{{"*", "*"}}, 3, "lpcsp", ""}), std::nullopt);
  EXPECT_EQ(active, "*");
}

}  // namespace
}  // namespace tovmir
