#include "ui/qt/caption_fit.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace tovmir {

QRect CaptionRect(const QAbstractButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QStyle::SubElement element =
      qobject_cast<const QPushButton*>(&button) != nullptr    ? QStyle::SE_PushButtonContents
      : qobject_cast<const QRadioButton*>(&button) != nullptr ? QStyle::SE_RadioButtonContents
                                                              : QStyle::SE_CheckBoxContents;
  return button.style()->subElementRect(element, &option, &button);
}

namespace {

// How far a control may reach to the right without covering another.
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

}  // namespace

void FitCaption(QAbstractButton& button) {
  const int missing =
      button.fontMetrics().horizontalAdvance(button.text()) - CaptionRect(button).width();
  if (missing <= 0) return;
  const int width = std::min(button.width() + missing, FreeRightEdge(button) - button.x());
  button.resize(width, button.height());
}

}  // namespace tovmir
