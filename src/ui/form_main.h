#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/profile_store.h"
#include "config/settings.h"
#include "flash/flash_workflow.h"
#include "flash/image_patcher.h"
#include "flash/process.h"
#include "flash/window_services.h"
#include "ui/error_box.h"
#include "ui/open_file_dialog.h"
#include "ui/serial_monitor_window.h"
#include "ui/web_pages.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

namespace tovmir {

// What the main window works with; main() passes the real ones, tests their stand-ins.
struct FormMainServices {
  ProfileStore& settings_store;
  std::string settings_file;
  // Refills the list with the serial ports present; throws Error as SerialPortList does.
  std::function<void(std::vector<std::string>&)> serial_ports;
  // The launcher for programs owned by the window of that native handle.
  std::function<std::unique_ptr<ProgramLauncher>(std::uintptr_t owner_window)> make_launcher;
  TerminalCloser& terminal_closer;
  ImageFiles& image_files;
  FileErrorMessage& file_error;
  ErrorBox& error_box;
  OpenFileDialog& open_dialog;
  WebPageOpener open_web_page;
  std::string exe_folder;  // where the terminal's macro file lies
  // The serial monitor window; without one, "Terminal" needs a terminal program.
  TFormTerm* monitor = nullptr;
};

class OutputPane;

// The tool's one window: every setting, the buttons that start the work, and the status bar.
// Creating it fills the port list and restores the stored settings; closing it saves them.
class TFormMain final : public QWidget, public StatusLine {
  Q_OBJECT

 public:
  explicit TFormMain(FormMainServices services);
  ~TFormMain() override;

  // The handlers, named after control and event. An error of the port list or of the save ends
  // its handler in the general error box; FormClose then leaves the window open.
  void FormCreate();
  void FormClose(QCloseEvent& event);
  void BTNcomClick();
  void BTNlpc21ispClick();
  void BTNlpcspClick();
  void Button3Click();
  void Button5Click();
  void BTNfileClick();
  void Button1Click();
  void Button2Click();
  void Button4Click();
  void Button6Click();
  void BTNconvertClick();
  void BTNwriteClick();
  void BTNtermClick();
  void TimerWaitTimer();

  // The binding to the settings record. SettingsToControls takes the fields in key order; the
  // position as stored, a SELECT other than 1 leaving the radio buttons as they are.
  Settings ControlsToSettings() const;
  void SettingsToControls(const Settings& settings);

  void ShowStatus(const std::string& text) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TimerWaitControl;

  void CreateControls();
  void SetTabOrder();
  void ConnectHandlers();
  void Browse(QLineEdit& edit, FileFilter filter);

  FormMainServices services_;

  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QComboBox* CBcom;
  QPushButton* BTNcom;
  QCheckBox* CBcontrol;
  QComboBox* CBbaud;
  QLineEdit* EDosc;
  QRadioButton* RBlpc21isp;
  QLineEdit* EDlpc21isp;
  QPushButton* BTNlpc21isp;
  QPushButton* Button1;
  QRadioButton* RBlpcsp;
  QLineEdit* EDlpcsp;
  QPushButton* BTNlpcsp;
  QPushButton* Button2;
  QLineEdit* EDobjcopy;
  QPushButton* Button3;
  QPushButton* Button4;
  QLineEdit* EDteraterm;
  QPushButton* Button5;
  QPushButton* Button6;
  QLineEdit* EDfile;
  QPushButton* BTNfile;
  QPushButton* BTNconvert;
  QPushButton* BTNwrite;
  QCheckBox* CBsum;
  QCheckBox* CBcrp;
  QComboBox* CBterm;
  QPushButton* BTNterm;
  QStatusBar* StatusBar;
  QLabel* StatusPanel0;
  QTimer* TimerWait;
  // Below the status bar: what the programmer writes, and "Stop".
  OutputPane* output_pane_;

  // The open-file dialog's state between uses: its filter, active entry, file name and folder.
  OpenFileRequest OpenDialog;

  std::unique_ptr<TimerWaitControl> timer_control_;
  std::unique_ptr<ProgramLauncher> launcher_;
  std::unique_ptr<FlashWorkflow> workflow_;
};

}  // namespace tovmir
