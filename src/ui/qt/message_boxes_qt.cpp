#include "ui/qt/message_boxes_qt.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/application_title.h"
#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

// A window manager draws the caption in the title bar beside an icon and up to three buttons, so
// a box sized to its text alone shows "T…". The box makes room for the caption in bold and for
// those four, each about one and a half lines high and wide.
void MakeRoomForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont bold = box.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int width = metrics.horizontalAdvance(box.windowTitle()) + 4 * metrics.height() * 3 / 2;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowBox(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok);
  MakeRoomForCaption(box);
  box.exec();
}

}  // namespace

void QtMessageBoxes::ShowError(const std::string& message) {
  ShowBox(QMessageBox::Critical, ToQString(message) + u'.');
}

void QtMessageBoxes::Show() { ShowBox(QMessageBox::NoIcon, ToQString(kFileErrorText)); }

}  // namespace tovmir
