#pragma once

#include <QRect>

class QAbstractButton;

namespace tovmir {

// The rectangle that the style draws a button's caption in.
QRect CaptionRect(const QAbstractButton& button);

// The substitute font may draw a caption wider than the layout's own font did: its button then
// keeps its place and grows to the right, into free space only (up to the nearest sibling on its
// right that shares any of its rows, else to its parent's inner edge).
void FitCaption(QAbstractButton& button);

}  // namespace tovmir
