#include "ui/qt/form_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWindow>

#include "helpers/eventually.h"
#include "ui/qt/qt_text.h"

namespace tovmir::testing {
std::string ControlState(const QWidget& control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) return ToStdString(edit->text());
  if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return ToStdString(combo->currentText() + u'|' + items.join(u'|'));
  }
  if (qobject_cast<const QCheckBox*>(&control) != nullptr ||
      qobject_cast<const QRadioButton*>(&control) != nullptr) {
    return static_cast<const QAbstractButton&>(control).isChecked() ? "checked" : "clear";
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    return ToStdString(button->text());
  }
  if (const auto* label = qobject_cast<const QLabel*>(&control)) return ToStdString(label->text());
  if (const auto* box = qobject_cast<const QGroupBox*>(&control)) return ToStdString(box->title());
  return ToStdString(control.windowTitle());
}

QtFormMain& FormMainTest::Start() {
  form_ = std::make_unique<QtFormMain>(Services());
  form_->show();
  if (!EventuallyInWindow([this] { return form_->windowHandle()->isExposed(); })) {
    ADD_FAILURE() << "the window was not exposed";
  }
  return *form_;
}

bool FormMainTest::Activate() {
  form_->activateWindow();
  return EventuallyInWindow([this] { return form_->isActiveWindow(); });
}

bool EventuallyInWindow(const std::function<bool()>& check, std::chrono::milliseconds base) {
  return Eventually(
      [&] {
        QCoreApplication::processEvents();
        return check();
      },
      base);
}

}  // namespace tovmir::testing
