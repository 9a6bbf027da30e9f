#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <QStringDecoder>

namespace tovmir {

// The monitor's text area: shows the bytes received and reports the keys typed, knowing no port.
class SerialConsole final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit SerialConsole(QWidget* parent);

  // Adds bytes at the end: as UTF-8 text (a character split between two calls is kept whole, a
  // carriage return dropped so that CR LF makes one line break), or in hexadecimal, two digits
  // and a blank per byte and a line break after each line feed.
  void AddBytes(const QByteArray& bytes);
  void SetHex(bool hex);
  bool Hex() const { return hex_; }

 signals:
  // The bytes of a typed key (Enter gives a carriage return), in UTF-8; nothing is echoed.
  void KeysTyped(const QByteArray& bytes);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool hex_ = false;
  QStringDecoder decoder_{QStringDecoder::Utf8};
};

}  // namespace tovmir
