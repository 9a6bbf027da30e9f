#include "ui/fake_main_view.h"

namespace tovmir::testing {

std::string FakeMainView::Text(MainControl control) const {
  const auto text = texts.find(control);
  return text == texts.end() ? std::string() : text->second;
}

void FakeMainView::SetText(MainControl control, const std::string& text) { texts[control] = text; }

void FakeMainView::SetItems(MainControl control, const std::vector<std::string>& list) {
  items[control] = list;
}

bool FakeMainView::Checked(MainControl control) const {
  const auto state = checked.find(control);
  return state != checked.end() && state->second;
}

// A radio button is cleared only by ticking another of its group.
void FakeMainView::SetChecked(MainControl control, bool state) {
  const bool radio = control == MainControl::RBlpc21isp || control == MainControl::RBlpcsp;
  if (!radio) {
    checked[control] = state;
  } else if (state) {
    checked[MainControl::RBlpc21isp] = control == MainControl::RBlpc21isp;
    checked[MainControl::RBlpcsp] = control == MainControl::RBlpcsp;
  }
}

}  // namespace tovmir::testing
