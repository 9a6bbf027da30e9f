#include "ui/form_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <optional>

#include "common/error.h"
#include "common/path_operations.h"
#include "platform/native_paths.h"
#include "ui/application_title.h"
#include "ui/output_pane.h"
#include "ui/qt_text.h"

namespace tovmir {
namespace {

// The layout is in pixels at 96 dots per inch.
constexpr QSize kClientSize(472, 428);
constexpr int kStatusPanel0Width = 300;
constexpr std::chrono::milliseconds kWaitInterval(100);
constexpr const char* kFirstStatus = "Please select file and click write.";
constexpr const char* kLineBreakInName =
    "The chosen file's name holds a line break, which the settings can't keep; rename the file";

// 9 points at 96 dots per inch; given in pixels so that the font fits the layout at any DPI.
constexpr int kFontPixels = 12;

// Programs carry the platform's executable suffix, set by the build: "*.exe" on Windows, all
// files on POSIX.
FileFilter ProgramFilter() {
  const std::string pattern = std::string("*") + TOVMIR_EXECUTABLE_SUFFIX;
  return {{pattern, pattern}};
}

FileFilter ImageFilter() {
  return {{"Intel Hex, Binary(*.hex,*.bin)", "*.hex;*.bin"},
          {"Intel Hex(*.hex)", "*.hex"},
          {"Binary(*.bin)", "*.bin"}};
}

// "ＭＳ Ｐゴシック" where the system has it, else its metric-compatible substitute, else the
// system's own font. Qt tries the families in turn; listing every installed family instead
// would cost more than the rest of the start.
QFont WindowFont() {
  QFont system = QApplication::font();
  system.setPixelSize(kFontPixels);
  const QStringList wanted = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")};
  QFont font = system;
  font.setFamilies(wanted);
  return wanted.contains(QFontInfo(font).family()) ? font : system;
}

template <typename Widget>
Widget* Place(Widget* widget, const char* name, QRect geometry) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  return widget;
}

QGroupBox* AddGroupBox(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  return Place(new QGroupBox(QString::fromLatin1(caption), parent), name, geometry);
}

// Labels size themselves to their text.
void AddLabel(QWidget* parent, const char* name, const char* caption, QPoint position) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(position);
  label->adjustSize();
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  return Place(new QPushButton(QString::fromLatin1(caption), parent), name, geometry);
}

QLineEdit* AddEdit(QWidget* parent, const char* name, QRect geometry) {
  return Place(new QLineEdit(parent), name, geometry);
}

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  return Place(new QCheckBox(QString::fromLatin1(caption), parent), name, geometry);
}

QRadioButton* AddRadioButton(QWidget* parent, const char* name, const char* caption,
                             QRect geometry) {
  return Place(new QRadioButton(QString::fromLatin1(caption), parent), name, geometry);
}

// An editable drop-down box whose list holds items in the order given. Typed text stays out of
// the list.
QComboBox* AddComboBox(QWidget* parent, const char* name, QRect geometry,
                       const QStringList& items) {
  auto* combo = Place(new QComboBox(parent), name, geometry);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(items);
  return combo;
}

// Shows text in an editable box, with its list entry current when it has one.
void SetComboText(QComboBox& combo, const QString& text) {
  combo.setCurrentIndex(combo.findText(text));
  combo.setEditText(text);
}

// The width that the style gives a button's caption.
int CaptionRoom(const QAbstractButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QStyle::SubElement element =
      qobject_cast<const QPushButton*>(&button) != nullptr    ? QStyle::SE_PushButtonContents
      : qobject_cast<const QRadioButton*>(&button) != nullptr ? QStyle::SE_RadioButtonContents
                                                              : QStyle::SE_CheckBoxContents;
  return button.style()->subElementRect(element, &option, &button).width();
}

// How far a control may reach to the right without covering another: up to the nearest sibling
// on its right that shares any of its rows, else to its parent's inner edge.
int FreeRightEdge(const QWidget& control) {
  const QWidget& parent = *control.parentWidget();
  const QRect own = control.geometry();
  int edge = parent.contentsRect().right() + 1;
  for (const QWidget* sibling : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect other = sibling->geometry();
    if (sibling != &control && other.left() >= own.left() + own.width() &&
        other.top() <= own.bottom() && other.bottom() >= own.top()) {
      edge = std::min(edge, other.left());
    }
  }
  return edge;
}

// The substitute font may draw a caption wider than the layout's own font did: its button then
// keeps its place and grows to the right, into free space only.
void FitCaption(QAbstractButton& button) {
  const int missing = button.fontMetrics().horizontalAdvance(button.text()) - CaptionRoom(button);
  if (missing <= 0) return;
  const int width = std::min(button.width() + missing, FreeRightEdge(button) - button.x());
  button.resize(width, button.height());
}

bool IsEnter(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Without Shift, Ctrl or Alt; the keypad's own flag doesn't count.
bool IsPlain(const QKeyEvent& key) {
  return (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

std::string Text(const QLineEdit& edit) { return ToStdString(edit.text()); }
std::string Text(const QComboBox& combo) { return ToStdString(combo.currentText()); }

// Only the selected radio button of a group is a tab stop; the others still take a click, and the
// arrow keys still move between them.
void FollowSelection(std::initializer_list<QRadioButton*> group) {
  for (QRadioButton* button : group) {
    button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

}  // namespace

class TFormMain::TimerWaitControl final : public WaitTimer {
 public:
  explicit TimerWaitControl(QTimer& timer) : timer_(timer) {}
  // QTimer::start() restarts a running timer, which would shift the rhythm of its ticks.
  void Start() override {
    if (!timer_.isActive()) timer_.start();
  }
  void Stop() override { timer_.stop(); }

 private:
  QTimer& timer_;
};

TFormMain::TFormMain(FormMainServices services) : services_(std::move(services)) {
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // The output pane adds its height below the status bar; the rest keeps its place.
  setFixedSize(kClientSize + QSize(0, OutputPane::kHeight));
  setFont(WindowFont());
  CreateControls();
  SetTabOrder();

  TimerWait = new QTimer(this);
  TimerWait->setObjectName(QStringLiteral("TimerWait"));
  TimerWait->setInterval(kWaitInterval);
  timer_control_ = std::make_unique<TimerWaitControl>(*TimerWait);
  ConnectHandlers();

  // The initial state of the controls.
  RBlpc21isp->setChecked(true);
  SettingsToControls(DefaultSettings());
  ShowStatus(kFirstStatus);
  EDfile->setFocus();
  FormCreate();

  // winId() creates the native window. Only after the stored position is in does Qt place it by
  // its frame, as stored; moved once it exists, Qt would take the position for the client area.
  launcher_ = services_.make_launcher(static_cast<std::uintptr_t>(winId()));
  workflow_ = std::make_unique<FlashWorkflow>(
      FlashServices{*launcher_, services_.terminal_closer, services_.image_files,
                    services_.file_error, *this, *timer_control_, *output_pane_, *output_pane_,
                    services_.monitor},
      services_.exe_folder, NativePathSyntax());
}

TFormMain::~TFormMain() = default;

void TFormMain::CreateControls() {
  GroupBox2 = AddGroupBox(this, "GroupBox2", "Flash", {8, 220, 457, 121});
  GroupBox1 = AddGroupBox(this, "GroupBox1", "Configure", {8, 4, 457, 209});
  GroupBox3 = AddGroupBox(this, "GroupBox3", "Terminal", {8, 348, 457, 57});

  QGroupBox* box = GroupBox1;
  AddLabel(box, "Label1", "COM Port", {8, 32});
  CBcom = AddComboBox(box, "CBcom", {80, 24, 97, 20}, {});
  BTNcom = AddButton(box, "BTNcom", "Update", {184, 24, 57, 20});
  CBcontrol = AddCheckBox(box, "CBcontrol", "control DTR/RTS", {280, 28, 121, 17});
  AddLabel(box, "Label2", "Baud Rate", {8, 56});
  CBbaud = AddComboBox(box, "CBbaud", {80, 48, 97, 20}, {"57600", "115200", "230400"});
  AddLabel(box, "Label6", "bps", {184, 56});
  AddLabel(box, "Label3", "Oscillator", {8, 80});
  EDosc = AddEdit(box, "EDosc", {80, 72, 97, 20});
  AddLabel(box, "Label4", "KHz", {184, 80});
  RBlpc21isp = AddRadioButton(box, "RBlpc21isp", "lpc21isp", {8, 104, 65, 17});
  EDlpc21isp = AddEdit(box, "EDlpc21isp", {80, 104, 257, 20});
  BTNlpc21isp = AddButton(box, "BTNlpc21isp", "Browse", {344, 104, 57, 20});
  Button1 = AddButton(box, "Button1", "www", {408, 104, 41, 20});
  RBlpcsp = AddRadioButton(box, "RBlpcsp", "lpcsp", {8, 128, 65, 17});
  EDlpcsp = AddEdit(box, "EDlpcsp", {80, 128, 257, 20});
  BTNlpcsp = AddButton(box, "BTNlpcsp", "Browse", {344, 128, 57, 20});
  Button2 = AddButton(box, "Button2", "www", {408, 128, 41, 20});
  AddLabel(box, "Label7", "objcopy", {24, 155});
  EDobjcopy = AddEdit(box, "EDobjcopy", {80, 152, 257, 20});
  Button3 = AddButton(box, "Button3", "Browse", {344, 152, 57, 20});
  Button4 = AddButton(box, "Button4", "www", {408, 152, 41, 20});
  AddLabel(box, "Label9", "teraterm", {24, 179});
  EDteraterm = AddEdit(box, "EDteraterm", {80, 176, 257, 20});
  Button5 = AddButton(box, "Button5", "Browse", {344, 176, 57, 20});
  Button6 = AddButton(box, "Button6", "www", {408, 176, 41, 20});

  box = GroupBox2;
  AddLabel(box, "Label5", "HEX / BIN File", {8, 24});
  EDfile = AddEdit(box, "EDfile", {8, 45, 441, 20});
  BTNfile = AddButton(box, "BTNfile", "Browse", {392, 21, 57, 20});
  BTNconvert = AddButton(box, "BTNconvert", "Convert (bin to hex)", {200, 80, 121, 25});
  BTNwrite = AddButton(box, "BTNwrite", "Convert and Write", {328, 80, 121, 25});
  // Only the look: a plain window has no default button of its own, keyPressEvent gives it one.
  BTNwrite->setDefault(true);
  AddLabel(box, "Label8", "BIN Option", {24, 74});
  CBsum = AddCheckBox(box, "CBsum", "Add CheckSum", {88, 72, 97, 17});
  CBcrp = AddCheckBox(box, "CBcrp", "Add CRP1", {88, 96, 97, 17});

  box = GroupBox3;
  AddLabel(box, "Label10", "Baud Rate", {8, 32});
  CBterm = AddComboBox(
      box, "CBterm", {80, 24, 97, 20},
      {"1200", "9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"});
  AddLabel(box, "Label11", "bps", {184, 32});
  BTNterm = AddButton(box, "BTNterm", "Terminal", {328, 24, 121, 25});

  for (QAbstractButton* button : findChildren<QAbstractButton*>()) FitCaption(*button);
  output_pane_ = new OutputPane(this, {.output = [this] { workflow_->ReadProgrammerOutput(); },
                                       .end = [this] { workflow_->PollFlashTool(); },
                                       .stop = [this] { workflow_->Stop(); }});
  output_pane_->setGeometry(0, kClientSize.height(), kClientSize.width(), OutputPane::kHeight);

  for (QPushButton* button : findChildren<QPushButton*>()) button->installEventFilter(this);
  for (QComboBox* combo : findChildren<QComboBox*>()) combo->installEventFilter(this);

  StatusBar = Place(new QStatusBar(this), "StatusBar", {0, 409, 472, 19});
  StatusBar->setFont(QApplication::font(StatusBar));  // the system's, not the window's
  StatusBar->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(StatusBar);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanel0->setFixedWidth(kStatusPanel0Width);
  StatusBar->addWidget(StatusPanel0);
  auto* panel1 = new QLabel(ToQString(kMakerPage), StatusBar);
  panel1->setObjectName(QStringLiteral("StatusPanel1"));
  StatusBar->addWidget(panel1, 1);
}

// Each group's controls in their tab order, the groups in theirs.
void TFormMain::SetTabOrder() {
  QWidget* const order[] = {// GroupBox2
                            EDfile, BTNfile, BTNconvert, BTNwrite, CBsum, CBcrp,
                            // GroupBox1
                            CBcom, BTNcom, CBbaud, EDosc, RBlpc21isp, EDlpc21isp, BTNlpc21isp,
                            RBlpcsp, EDlpcsp, BTNlpcsp, EDobjcopy, Button3, CBcontrol, Button1,
                            Button2, Button4, EDteraterm, Button5, Button6,
                            // GroupBox3
                            CBterm, BTNterm};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFormMain::ConnectHandlers() {
  const auto on_click = [this](QPushButton* button, void (TFormMain::*handler)()) {
    connect(button, &QPushButton::clicked, this, handler);
  };
  on_click(BTNcom, &TFormMain::BTNcomClick);
  on_click(BTNlpc21isp, &TFormMain::BTNlpc21ispClick);
  on_click(BTNlpcsp, &TFormMain::BTNlpcspClick);
  on_click(Button3, &TFormMain::Button3Click);
  on_click(Button5, &TFormMain::Button5Click);
  on_click(BTNfile, &TFormMain::BTNfileClick);
  on_click(Button1, &TFormMain::Button1Click);
  on_click(Button2, &TFormMain::Button2Click);
  on_click(Button4, &TFormMain::Button4Click);
  on_click(Button6, &TFormMain::Button6Click);
  on_click(BTNconvert, &TFormMain::BTNconvertClick);
  on_click(BTNwrite, &TFormMain::BTNwriteClick);
  on_click(BTNterm, &TFormMain::BTNtermClick);
  connect(TimerWait, &QTimer::timeout, this, &TFormMain::TimerWaitTimer);
  connect(RBlpc21isp, &QRadioButton::toggled, this, [this] {
    FollowSelection({RBlpc21isp, RBlpcsp});
  });
}

// The port refresh comes first, and its failure doesn't stop the settings from loading: the
// stored ones must not be lost through it, neither now nor by the save at close.
void TFormMain::FormCreate() {
  BTNcomClick();
  SettingsToControls(
      LoadSettings(services_.settings_store, services_.settings_file, ControlsToSettings()));
  if (services_.monitor) {
    services_.monitor->ApplySettings(LoadMonitorSettings(
        services_.settings_store, services_.settings_file, services_.monitor->CurrentSettings()));
  }
}

void TFormMain::FormClose(QCloseEvent& event) {
  try {
    SaveSettings(services_.settings_store, services_.settings_file, ControlsToSettings());
    if (services_.monitor) {
      SaveMonitorSettings(services_.settings_store, services_.settings_file,
                          services_.monitor->CurrentSettings());
    }
    event.accept();
  } catch (const Error& error) {
    services_.error_box.ShowError(error.what());
    event.ignore();
  }
}

void TFormMain::closeEvent(QCloseEvent* event) { FormClose(*event); }

// Enter that a control has no use for comes up to the window, and runs the default button.
void TFormMain::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(*event) && IsPlain(*event)) {
    BTNwrite->click();
  } else {
    QWidget::keyPressEvent(event);
  }
}

// A push button takes Enter itself: a plain Enter presses it, any other does nothing. Qt's own
// default button would also take Enter with a modifier. An editable box's completer would keep a
// plain Enter from the window when the box's text matches a list entry, so the box hands it on.
bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (!IsEnter(key)) return false;
  if (auto* button = qobject_cast<QPushButton*>(watched)) {
    if (IsPlain(key)) button->click();
    return true;
  }
  if (qobject_cast<QComboBox*>(watched) != nullptr && IsPlain(key)) {
    BTNwrite->click();
    return true;
  }
  return false;
}

// The typed port stays in the box, also when the refresh fails.
void TFormMain::BTNcomClick() {
  std::vector<std::string> ports;
  std::optional<std::string> failure;
  try {
    services_.serial_ports(ports);
  } catch (const Error& error) {
    failure = error.what();
  }
  const QString typed = CBcom->currentText();
  CBcom->clear();
  for (const std::string& port : ports) CBcom->addItem(ToQString(port));
  SetComboText(*CBcom, typed);
  if (failure) services_.error_box.ShowError(*failure);
}

void TFormMain::BTNlpc21ispClick() { Browse(*EDlpc21isp, ProgramFilter()); }
void TFormMain::BTNlpcspClick() { Browse(*EDlpcsp, ProgramFilter()); }
void TFormMain::Button3Click() { Browse(*EDobjcopy, ProgramFilter()); }
void TFormMain::Button5Click() { Browse(*EDteraterm, ProgramFilter()); }
void TFormMain::BTNfileClick() { Browse(*EDfile, ImageFilter()); }

void TFormMain::Button1Click() { services_.open_web_page(kLpc21ispPage); }
void TFormMain::Button2Click() { services_.open_web_page(kLpcspPage); }
void TFormMain::Button4Click() { services_.open_web_page(kToolchainPage); }
void TFormMain::Button6Click() { services_.open_web_page(kTeraTermPage); }

void TFormMain::BTNconvertClick() { workflow_->ConvertImage(ControlsToSettings()); }
void TFormMain::BTNwriteClick() { workflow_->WriteImage(ControlsToSettings()); }
void TFormMain::BTNtermClick() { workflow_->OpenTerminal(ControlsToSettings()); }
void TFormMain::TimerWaitTimer() { workflow_->PollFlashTool(); }

// One dialog serves all five buttons: the entry the user last confirmed stays active.
void TFormMain::Browse(QLineEdit& edit, FileFilter filter) {
  OpenDialog.filter = std::move(filter);
  OpenDialog.file_name = Text(edit);
  const std::optional<OpenFileChoice> choice = services_.open_dialog.Execute(OpenDialog);
  if (!choice) return;
  // A POSIX name may hold a line break, which would add lines to the settings file at close.
  if (choice->file_name.find_first_of("\r\n") != std::string::npos) {
    services_.error_box.ShowError(kLineBreakInName);
    return;
  }
  OpenDialog.file_name = choice->file_name;
  OpenDialog.filter_index = choice->filter_index;
  edit.setText(ToQString(choice->file_name));
  edit.setFocus();
}

Settings TFormMain::ControlsToSettings() const {
  Settings settings;
  settings.LEFT = pos().x();
  settings.TOP = pos().y();
  settings.COM = Text(*CBcom);
  settings.BAUD = Text(*CBbaud);
  settings.OSC = Text(*EDosc);
  settings.LPC21ISP = Text(*EDlpc21isp);
  settings.LPCSP = Text(*EDlpcsp);
  settings.OBJCOPY = Text(*EDobjcopy);
  settings.TERATERM = Text(*EDteraterm);
  settings.TERMBAUD = Text(*CBterm);
  settings.PATH = FolderPart(OpenDialog.file_name, NativePathSyntax());
  settings.SELECT = RBlpc21isp->isChecked() ? Programmer::kLpc21isp : Programmer::kLpcsp;
  settings.CONTROL = CBcontrol->isChecked();
  settings.FILE = Text(*EDfile);
  settings.CHECKSUM = CBsum->isChecked();
  settings.CRP = CBcrp->isChecked();
  return settings;
}

// In key order. The position is taken as stored, also when it lies outside every screen.
void TFormMain::SettingsToControls(const Settings& settings) {
  move(settings.LEFT, y());
  move(x(), settings.TOP);
  SetComboText(*CBcom, ToQString(settings.COM));
  SetComboText(*CBbaud, ToQString(settings.BAUD));
  EDosc->setText(ToQString(settings.OSC));
  EDlpc21isp->setText(ToQString(settings.LPC21ISP));
  EDlpcsp->setText(ToQString(settings.LPCSP));
  EDobjcopy->setText(ToQString(settings.OBJCOPY));
  EDteraterm->setText(ToQString(settings.TERATERM));
  SetComboText(*CBterm, ToQString(settings.TERMBAUD));
  OpenDialog.initial_folder = WithoutTrailingSeparator(settings.PATH, NativePathSyntax());
  if (settings.SELECT == Programmer::kLpcsp) RBlpcsp->setChecked(true);
  CBcontrol->setChecked(settings.CONTROL);
  EDfile->setText(ToQString(settings.FILE));
  CBsum->setChecked(settings.CHECKSUM);
  CBcrp->setChecked(settings.CRP);
}

void TFormMain::ShowStatus(const std::string& text) { StatusPanel0->setText(ToQString(text)); }

}  // namespace tovmir
