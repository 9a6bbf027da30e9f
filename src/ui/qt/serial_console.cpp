#include "ui/qt/serial_console.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace tovmir {
namespace {

// Keeps a long session's memory bounded: older lines give way.
constexpr int kMaximumLines = 10000;

QString HexText(const QByteArray& bytes) {
  QString text;
  for (const char byte : bytes) {
    text += QStringLiteral("%1 ").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
    if (byte == '\n') text += u'\n';
  }
  return text.toUpper();
}

}  // namespace

SerialConsole::SerialConsole(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Read-only hides the cursor and drops the keys; the keys come to keyPressEvent all the same.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setMaximumBlockCount(kMaximumLines);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void SerialConsole::AddBytes(const QByteArray& bytes) {
  QString text = hex_ ? HexText(bytes) : decoder_.decode(bytes);
  if (!hex_) text.remove(u'\r');
  QScrollBar& bar = *verticalScrollBar();
  const bool at_end = bar.value() == bar.maximum();
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  if (at_end) bar.setValue(bar.maximum());
}

void SerialConsole::SetHex(bool hex) {
  hex_ = hex;
  decoder_.resetState();
}

// Keys that make text go to the port; the others (arrows, page keys) scroll and select.
void SerialConsole::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  emit KeysTyped(text.toUtf8());
}

}  // namespace tovmir
