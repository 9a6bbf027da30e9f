#include "ui/message_boxes_qt.h"

#include <QMessageBox>

#include "ui/application_title.h"
#include "ui/qt_text.h"

namespace tovmir {
namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok);
  box.exec();
}

}  // namespace

void QtMessageBoxes::ShowError(const std::string& message) {
  ShowBox(QMessageBox::Critical, ToQString(message) + u'.');
}

void QtMessageBoxes::Show() { ShowBox(QMessageBox::NoIcon, ToQString(kFileErrorText)); }

}  // namespace tovmir
