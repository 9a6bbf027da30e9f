#include "ui/qt/form_main_qt.h"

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
#include <QTimer>

#include <chrono>
#include <initializer_list>

#include "ui/application_title.h"
#include "ui/qt/caption_fit.h"
#include "ui/qt/output_pane.h"
#include "ui/qt/qt_text.h"

namespace tovmir {
namespace {

using enum MainControl;

// The layout is in pixels at 96 dots per inch.
constexpr QSize kClientSize(472, 428);
constexpr int kStatusPanel0Width = 300;
constexpr std::chrono::milliseconds kWaitInterval(100);

// 9 points at 96 dots per inch; given in pixels so that the font fits the layout at any DPI.
constexpr int kFontPixels = 12;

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

bool IsEnter(const QKeyEvent& key) {
  return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Without Shift, Ctrl or Alt; the keypad's own flag doesn't count.
bool IsPlain(const QKeyEvent& key) {
  return (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

// Only the selected radio button of a group is a tab stop; the others still take a click, and the
// arrow keys still move between them.
void FollowSelection(std::initializer_list<QRadioButton*> group) {
  for (QRadioButton* button : group) {
    button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

}  // namespace

class QtFormMain::TimerWaitControl final : public WaitTimer {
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

QtFormMain::QtFormMain(FormMainServices services) {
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
  form_ = std::make_unique<TFormMain>(std::move(services), *this);
}

QtFormMain::~QtFormMain() = default;

template <typename Widget>
Widget* QtFormMain::Add(MainControl control, Widget* widget) {
  controls_[static_cast<std::size_t>(control)] = widget;
  return widget;
}

void QtFormMain::CreateControls() {
  QGroupBox* const GroupBox2 = AddGroupBox(this, "GroupBox2", "Flash", {8, 220, 457, 121});
  QGroupBox* const GroupBox1 = AddGroupBox(this, "GroupBox1", "Configure", {8, 4, 457, 209});
  QGroupBox* const GroupBox3 = AddGroupBox(this, "GroupBox3", "Terminal", {8, 348, 457, 57});

  QGroupBox* box = GroupBox1;
  AddLabel(box, "Label1", "COM Port", {8, 32});
  Add(CBcom, AddComboBox(box, "CBcom", {80, 24, 97, 20}, {}));
  Add(BTNcom, AddButton(box, "BTNcom", "Update", {184, 24, 57, 20}));
  Add(CBcontrol, AddCheckBox(box, "CBcontrol", "control DTR/RTS", {280, 28, 121, 17}));
  AddLabel(box, "Label2", "Baud Rate", {8, 56});
  Add(CBbaud, AddComboBox(box, "CBbaud", {80, 48, 97, 20}, {"57600", "115200", "230400"}));
  AddLabel(box, "Label6", "bps", {184, 56});
  AddLabel(box, "Label3", "Oscillator", {8, 80});
  Add(EDosc, AddEdit(box, "EDosc", {80, 72, 97, 20}));
  AddLabel(box, "Label4", "KHz", {184, 80});
  Add(RBlpc21isp, AddRadioButton(box, "RBlpc21isp", "lpc21isp", {8, 104, 65, 17}));
  Add(EDlpc21isp, AddEdit(box, "EDlpc21isp", {80, 104, 257, 20}));
  Add(BTNlpc21isp, AddButton(box, "BTNlpc21isp", "Browse", {344, 104, 57, 20}));
  Add(Button1, AddButton(box, "Button1", "www", {408, 104, 41, 20}));
  Add(RBlpcsp, AddRadioButton(box, "RBlpcsp", "lpcsp", {8, 128, 65, 17}));
  Add(EDlpcsp, AddEdit(box, "EDlpcsp", {80, 128, 257, 20}));
  Add(BTNlpcsp, AddButton(box, "BTNlpcsp", "Browse", {344, 128, 57, 20}));
  Add(Button2, AddButton(box, "Button2", "www", {408, 128, 41, 20}));
  AddLabel(box, "Label7", "objcopy", {24, 155});
  Add(EDobjcopy, AddEdit(box, "EDobjcopy", {80, 152, 257, 20}));
  Add(Button3, AddButton(box, "Button3", "Browse", {344, 152, 57, 20}));
  Add(Button4, AddButton(box, "Button4", "www", {408, 152, 41, 20}));
  AddLabel(box, "Label9", "teraterm", {24, 179});
  Add(EDteraterm, AddEdit(box, "EDteraterm", {80, 176, 257, 20}));
  Add(Button5, AddButton(box, "Button5", "Browse", {344, 176, 57, 20}));
  Add(Button6, AddButton(box, "Button6", "www", {408, 176, 41, 20}));

  box = GroupBox2;
  AddLabel(box, "Label5", "HEX / BIN File", {8, 24});
  Add(EDfile, AddEdit(box, "EDfile", {8, 45, 441, 20}));
  Add(BTNfile, AddButton(box, "BTNfile", "Browse", {392, 21, 57, 20}));
  Add(BTNconvert, AddButton(box, "BTNconvert", "Convert (bin to hex)", {200, 80, 121, 25}));
  // Only the look: a plain window has no default button of its own, keyPressEvent gives it one.
  Add(BTNwrite, AddButton(box, "BTNwrite", "Convert and Write", {328, 80, 121, 25}))
      ->setDefault(true);
  AddLabel(box, "Label8", "BIN Option", {24, 74});
  Add(CBsum, AddCheckBox(box, "CBsum", "Add CheckSum", {88, 72, 97, 17}));
  Add(CBcrp, AddCheckBox(box, "CBcrp", "Add CRP1", {88, 96, 97, 17}));

  box = GroupBox3;
  AddLabel(box, "Label10", "Baud Rate", {8, 32});
  Add(CBterm, AddComboBox(box, "CBterm", {80, 24, 97, 20},
                          {"1200", "9600", "19200", "38400", "57600", "115200", "230400", "460800",
                           "921600"}));
  AddLabel(box, "Label11", "bps", {184, 32});
  Add(BTNterm, AddButton(box, "BTNterm", "Terminal", {328, 24, 121, 25}));

  for (QAbstractButton* button : findChildren<QAbstractButton*>()) FitCaption(*button);
  output_pane_ = new OutputPane(this, {.output = [this] { form_->ProgrammerOutputReady(); },
                                       .end = [this] { form_->ProgrammerEnded(); },
                                       .stop = [this] { form_->BTNstopClick(); }});
  output_pane_->setGeometry(0, kClientSize.height(), kClientSize.width(), OutputPane::kHeight);

  auto* StatusBar = Place(new QStatusBar(this), "StatusBar", {0, 409, 472, 19});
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
void QtFormMain::SetTabOrder() {
  const MainControl order[] = {// GroupBox2
                               EDfile, BTNfile, BTNconvert, BTNwrite, CBsum, CBcrp,
                               // GroupBox1
                               CBcom, BTNcom, CBbaud, EDosc, RBlpc21isp, EDlpc21isp, BTNlpc21isp,
                               RBlpcsp, EDlpcsp, BTNlpcsp, EDobjcopy, Button3, CBcontrol, Button1,
                               Button2, Button4, EDteraterm, Button5, Button6,
                               // GroupBox3
                               CBterm, BTNterm};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(&Control(order[i - 1]), &Control(order[i]));
  }
}

// Every button runs what the logic says; the push buttons and the editable boxes hand Enter to
// the logic's rules before Qt's own: Qt's default button would also take Enter with a modifier,
// and an editable box's completer would keep a plain Enter from the window when the box's text
// matches a list entry.
void QtFormMain::ConnectHandlers() {
  for (std::size_t i = 0; i < kControls; ++i) {
    const auto control = static_cast<MainControl>(i);
    if (auto* button = qobject_cast<QPushButton*>(controls_[i])) {
      connect(button, &QPushButton::clicked, this, [this, control] { form_->Click(control); });
      button->installEventFilter(this);
    } else if (qobject_cast<QComboBox*>(controls_[i]) != nullptr) {
      controls_[i]->installEventFilter(this);
    }
  }
  connect(TimerWait, &QTimer::timeout, this, [this] { form_->TimerWaitTimer(); });
  auto* lpc21isp = &static_cast<QRadioButton&>(Control(RBlpc21isp));
  auto* lpcsp = &static_cast<QRadioButton&>(Control(RBlpcsp));
  connect(lpc21isp, &QRadioButton::toggled, this, [lpc21isp, lpcsp] {
    FollowSelection({lpc21isp, lpcsp});
  });
}

void QtFormMain::closeEvent(QCloseEvent* event) {
  if (form_->FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Enter that a control has no use for comes up to the window.
void QtFormMain::keyPressEvent(QKeyEvent* event) {
  if (!IsEnter(*event) || !form_->EnterPressed(std::nullopt, IsPlain(*event))) {
    QWidget::keyPressEvent(event);
  }
}

bool QtFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const std::optional<MainControl> control = ControlOf(watched);
  return IsEnter(key) && control && form_->EnterPressed(*control, IsPlain(key));
}

QWidget& QtFormMain::Control(MainControl control) const {
  return *controls_[static_cast<std::size_t>(control)];
}

std::optional<MainControl> QtFormMain::ControlOf(const QObject* widget) const {
  for (std::size_t i = 0; i < kControls; ++i) {
    if (controls_[i] == widget) return static_cast<MainControl>(i);
  }
  return std::nullopt;
}

std::string QtFormMain::Text(MainControl control) const {
  if (const auto* combo = qobject_cast<const QComboBox*>(&Control(control))) {
    return ToStdString(combo->currentText());
  }
  return ToStdString(static_cast<const QLineEdit&>(Control(control)).text());
}

void QtFormMain::SetText(MainControl control, const std::string& text) {
  const QString shown = ToQString(text);
  if (auto* combo = qobject_cast<QComboBox*>(&Control(control))) {
    combo->setCurrentIndex(combo->findText(shown));
    combo->setEditText(shown);
  } else {
    static_cast<QLineEdit&>(Control(control)).setText(shown);
  }
}

void QtFormMain::SetItems(MainControl control, const std::vector<std::string>& items) {
  auto& combo = static_cast<QComboBox&>(Control(control));
  combo.clear();
  for (const std::string& item : items) combo.addItem(ToQString(item));
}

bool QtFormMain::Checked(MainControl control) const {
  return static_cast<const QAbstractButton&>(Control(control)).isChecked();
}

void QtFormMain::SetChecked(MainControl control, bool checked) {
  static_cast<QAbstractButton&>(Control(control)).setChecked(checked);
}

void QtFormMain::Focus(MainControl control) { Control(control).setFocus(); }

WindowPosition QtFormMain::Position() const { return {pos().x(), pos().y()}; }

void QtFormMain::MoveTo(WindowPosition position) { move(position.left, position.top); }

void QtFormMain::ShowStatus(const std::string& text) { StatusPanel0->setText(ToQString(text)); }

WaitTimer& QtFormMain::Timer() { return *timer_control_; }
ProgrammerOutput& QtFormMain::Output() { return *output_pane_; }
ProgrammerWatch& QtFormMain::Watch() { return *output_pane_; }

// winId() creates the native window. Only after the stored position is in does Qt place it by
// its frame, as stored; moved once it exists, Qt would take the position for the client area.
std::uintptr_t QtFormMain::NativeHandle() { return static_cast<std::uintptr_t>(winId()); }

}  // namespace tovmir
