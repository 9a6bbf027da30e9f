#include <gtest/gtest.h>

#include <optional>

#include "ui/fake_main_view.h"
#include "ui/form_main.h"
#include "ui/form_stand_ins.h"

namespace tovmir {
namespace {

using enum MainControl;
using testing::FormServicesTest;

// Whether the logic used an Enter tells its face whether to keep the key from the control: a
// used key goes no further.
struct UsedCase {
  const char* name;
  std::optional<MainControl> focus;  // none: a control that has no use for Enter
  bool plain;
  bool used;
};

void PrintTo(const UsedCase& c, std::ostream* out) { *out << c.name; }

class EnterUsed : public FormServicesTest, public ::testing::WithParamInterface<UsedCase> {};

TEST_P(EnterUsed, TellsTheFaceWhetherTheKeyGoesOn) {
  testing::FakeMainView view;
  TFormMain form(Services(), view);
  view.SetText(EDfile, "blink.hex");
  EXPECT_EQ(form.EnterPressed(GetParam().focus, GetParam().plain), GetParam().used);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterUsed,
                         ::testing::Values(UsedCase{"PlainInABox", std::nullopt, true, true},
                                           UsedCase{"PlainOnBrowse", BTNfile, true, true},
                                           UsedCase{"ModifiedInABox", std::nullopt, false, false},
                                           UsedCase{"ModifiedInPortBox", CBcom, false, false},
                                           UsedCase{"ModifiedOnWriteButton", BTNwrite, false, true},
                                           UsedCase{"ModifiedOnBrowse", BTNfile, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovmir
