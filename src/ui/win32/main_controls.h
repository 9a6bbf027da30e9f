#pragma once

#include <windows.h>

#include <optional>

#include "ui/main_layout.h"
#include "ui/main_view.h"

namespace tovmir {

// The dialog ids of the controls: the logic's from kFirstControlId in MainControl's order, the
// rest of the table's rows from kFirstOtherId in the table's order.
inline constexpr int kFirstControlId = 1000;
inline constexpr int kFirstOtherId = 2000;

int ControlId(MainControl control);
int RowId(const ControlRow& row);
std::optional<MainControl> ControlOfId(int id);

// "ＭＳ Ｐゴシック", 12 pixels high, Shift-JIS; Windows substitutes a font of its own where it is
// missing. The caller deletes it.
HFONT CreateWindowFont();

// Creates every control of the table in the dialog, in tab order (a dialog's tab order is its
// children's order), each at its place in its group box as a sibling of the box. All but the
// status bar take the font; the status bar's first panel is empty, its second shows the maker's
// web address.
void CreateMainControls(HWND dialog, HFONT font);

}  // namespace tovmir
