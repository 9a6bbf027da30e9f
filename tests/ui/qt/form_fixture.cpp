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

#include "common/error.h"
#include "helpers/eventually.h"
#include "platform/image_files_factory.h"
#include "platform/profile_store_factory.h"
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
  store_ = MakeProfileStore();
  image_files_ = MakeImageFiles();
  form_ = std::make_unique<QtFormMain>(FormMainServices{
      .settings_store = *store_,
      .settings_file = settings_file_,
      .serial_ports =
          [this](std::vector<std::string>& ports) {
            ports = ports_;
            if (port_failure_) throw Error(*port_failure_);
          },
      .make_launcher = make_launcher_,
      .terminal_closer = closer_,
      .image_files = *image_files_,
      .file_error = messages_,
      .error_box = messages_,
      .open_dialog = dialog_,
      .open_web_page = [this](const std::string& address) { opened_pages_.push_back(address); },
      .exe_folder = folder_.path(),
      .monitor = monitor_,
  });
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

bool EventuallyInWindow(const std::function<bool()>& check) {
  return Eventually([&] {
    QCoreApplication::processEvents();
    return check();
  });
}

Settings FormMainTest::StoredSettings() const {
  return LoadSettings(*MakeProfileStore(), settings_file_, Settings());
}

}  // namespace tovmir::testing
