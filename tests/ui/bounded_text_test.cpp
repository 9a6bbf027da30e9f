// The bounded text of the output pane and the monitor: what bytes show as, what is kept, and what
// a view is told to do.
#include "ui/bounded_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "helpers/following_view.h"

namespace tovmir {
namespace {

// Small limits, so that a few bytes reach them.
constexpr TextLimits kSmall{.line_bytes = 16, .lines = 4, .total_bytes = 40};
constexpr TextLimits kRoomy{.line_bytes = 64, .lines = 100, .total_bytes = 4096};

const std::string kMark = "\xEF\xBF\xBD";  // U+FFFD
const std::string kNulMark = "^@";

struct TextCase {
  const char* name;
  TextForm form;
  TextLimits limits;
  std::vector<std::string> pieces;  // given to Add one after the other
  bool end_piece;                   // EndPiece after them
  std::string text;
};

class ShownAs : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShownAs, TextOfThePieces) {
  BoundedText text(GetParam().limits, GetParam().form);
  for (const std::string& piece : GetParam().pieces) text.Add(piece);
  if (GetParam().end_piece) text.EndPiece();
  EXPECT_EQ(text.Text(), GetParam().text);
}

using std::string_literals::operator""s;

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownAs,
    ::testing::Values(
        TextCase{"PlainLines",
                 TextForm::kText,
                 kRoomy,
                 {"Synchronizing\nOK\n"},
                 false,
                 "Synchronizing\nOK\n"},
        TextCase{"CarriageReturnAndLineFeedBreakOnce",
                 TextForm::kText,
                 kRoomy,
                 {"a\r\nb"},
                 false,
                 "a\nb"},
        TextCase{"CarriageReturnAloneBreaks",
                 TextForm::kText,
                 kRoomy,
                 {"50%\r60%\r"},
                 false,
                 "50%\n60%\n"},
        TextCase{"CarriageReturnAndLineFeedInTwoPieces",
                 TextForm::kText,
                 kRoomy,
                 {"a\r", "\nb"},
                 false,
                 "a\nb"},
        TextCase{
            "TwoCarriageReturnsBreakTwice", TextForm::kText, kRoomy, {"a\r\rb"}, false, "a\n\nb"},
        TextCase{"LineFeedThenCarriageReturnBreakTwice",
                 TextForm::kText,
                 kRoomy,
                 {"a\n\rb"},
                 false,
                 "a\n\nb"},
        TextCase{"NulShowsAndHidesNothing",
                 TextForm::kText,
                 kRoomy,
                 {"a\0b\0\0"s},
                 false,
                 "a" + kNulMark + "b" + kNulMark + kNulMark},
        TextCase{"ControlBytesShowInCaretNotation",
                 TextForm::kText,
                 kRoomy,
                 {"\x01\x1B[1m\x7F"},
                 false,
                 "^A^[[1m^?"},
        TextCase{"TabStays", TextForm::kText, kRoomy, {"a\tb"}, false, "a\tb"},
        TextCase{"CharactersStay",
                 TextForm::kText,
                 kRoomy,
                 {"gr\xC3\xBC\xC3\x9F \xE7\x82\xB9"},
                 false,
                 "gr\xC3\xBC\xC3\x9F \xE7\x82\xB9"},
        TextCase{"CharacterSplitBetweenPieces",
                 TextForm::kText,
                 kRoomy,
                 {"\xE7", "\x82", "\xB9!"},
                 false,
                 "\xE7\x82\xB9!"},
        TextCase{"CharacterCutShortByABreak",
                 TextForm::kText,
                 kRoomy,
                 {"a\xE7\x82\nb"},
                 false,
                 "a" + kMark + "\nb"},
        TextCase{"ByteThatStartsNothing",
                 TextForm::kText,
                 kRoomy,
                 {"a\xFF"
                  "b\x80"},
                 false,
                 "a" + kMark + "b" + kMark},
        TextCase{"OverlongForm",
                 TextForm::kText,
                 kRoomy,
                 {"\xC0\xAF\xE0\x80\xAF"},
                 false,
                 kMark + kMark + kMark + kMark + kMark},
        TextCase{"OverlongFormAtTheTopOfItsRange",
                 TextForm::kText,
                 kRoomy,
                 {"\xE0\x9F\xBF\xF0\x8F\xBF\xBF"},
                 false,
                 kMark + kMark + kMark + kMark + kMark + kMark + kMark},
        TextCase{
            "Surrogate", TextForm::kText, kRoomy, {"\xED\xA0\x80"}, false, kMark + kMark + kMark},
        TextCase{"AboveTheLastCodePoint",
                 TextForm::kText,
                 kRoomy,
                 {"\xF4\x90\x80\x80"},
                 false,
                 kMark + kMark + kMark + kMark},
        TextCase{"HiddenCharacters",
                 TextForm::kText,
                 kRoomy,
                 {"\xC2\x85|\xE2\x80\xA8|\xE2\x80\xA9|\xE2\x80\xAE|\xE2\x81\xA6|\xEF\xB7\x90|"
                  "\xEF\xBF\xBE"},
                 false,
                 kMark + "|" + kMark + "|" + kMark + "|" + kMark + "|" + kMark + "|" + kMark + "|" +
                     kMark},
        TextCase{"UnfinishedCharacterWaits", TextForm::kText, kRoomy, {"a\xE7\x82"}, false, "a"},
        TextCase{"UnfinishedCharacterAtTheEndOfAPiece",
                 TextForm::kText,
                 kRoomy,
                 {"a\xE7\x82"},
                 true,
                 "a" + kMark},
        TextCase{"LongLineGoesOnOnLinesOfItsOwn",
                 TextForm::kText,
                 kSmall,
                 {std::string(40, 'x')},
                 false,
                 std::string(16, 'x') + "\n" + std::string(16, 'x') + "\n" + std::string(8, 'x')},
        TextCase{"CharacterIsNeverSplitByABreak",
                 TextForm::kText,
                 kSmall,
                 {std::string(14, 'x') + "\xE7\x82\xB9"},
                 false,
                 std::string(14, 'x') + "\n\xE7\x82\xB9"},
        TextCase{
            "LastLinesKept", TextForm::kText, kSmall, {"1\n2\n3\n4\n5\n6"}, false, "3\n4\n5\n6"},
        TextCase{"FewerLinesWhenTheyHoldTooMuch",
                 TextForm::kText,
                 kSmall,
                 {std::string(15, 'a') + "\n" + std::string(15, 'b') + "\n" + std::string(15, 'c') +
                  "\n"},
                 false,
                 std::string(15, 'b') + "\n" + std::string(15, 'c') + "\n"},
        TextCase{"Hex", TextForm::kHex, kRoomy, {"A\n\x01\xFF\r"}, false, "41 0A \n01 FF 0D "},
        TextCase{"HexLongLineBreaksBetweenPairs",
                 TextForm::kHex,
                 kSmall,
                 {"ABCDEF"},
                 false,
                 "41 42 43 44 45 \n46 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedTextForm, BytesWaitingForTheRestOfACharacterShowInTheNewForm) {
  BoundedText text(kRoomy);
  text.Add("a\xE7\x82");
  text.SetForm(TextForm::kHex);
  text.Add("\n");
  text.SetForm(TextForm::kText);
  text.Add("b");
  EXPECT_EQ(text.Text(), "aE7 82 0A \nb");
}

TEST(BoundedTextForm, CarriageReturnBeforeASwitchToHexKeepsItsBreak) {
  BoundedText text(kRoomy);
  text.Add("a\r");
  text.SetForm(TextForm::kHex);
  text.Add("\n");
  EXPECT_EQ(text.Text(), "a\n0A \n");
}

TEST(BoundedTextUpdate, AddsToTheLastLineAndDropsFromTheStart) {
  BoundedText text(kSmall);
  text.Add("1\n2");
  TextUpdate update = text.TakeUpdate();
  EXPECT_FALSE(update.replace);
  EXPECT_EQ(update.dropped_lines, 0u);
  EXPECT_EQ(update.text, "1\n2");

  text.Add("2\n3\n4\n5");
  update = text.TakeUpdate();
  EXPECT_FALSE(update.replace);
  EXPECT_EQ(update.dropped_lines, 1u);
  EXPECT_EQ(update.text, "2\n3\n4\n5");
  EXPECT_EQ(text.Text(), "22\n3\n4\n5");

  EXPECT_FALSE(text.Changed());
  update = text.TakeUpdate();
  EXPECT_EQ(update.text, "");
  EXPECT_EQ(update.dropped_lines, 0u);
  EXPECT_FALSE(update.replace);
}

TEST(BoundedTextUpdate, ReplacesWhenAllTheViewShowsIsGone) {
  BoundedText text(kSmall);
  text.Add("1\n2\n");
  text.TakeUpdate();
  text.Add("3\n4\n5\n6\n7");
  const TextUpdate update = text.TakeUpdate();
  EXPECT_TRUE(update.replace);
  EXPECT_EQ(update.text, "4\n5\n6\n7");
}

TEST(BoundedTextUpdate, ClearReplacesWithNothing) {
  BoundedText text(kSmall);
  text.Add("a\xE7");
  text.TakeUpdate();
  text.Clear();
  EXPECT_TRUE(text.Changed());
  const TextUpdate update = text.TakeUpdate();
  EXPECT_TRUE(update.replace);
  EXPECT_EQ(update.text, "");
  text.Add("\x82");  // what waited before is gone with the rest
  EXPECT_EQ(text.Text(), kMark);
}

// Any bytes, in any pieces, with updates taken at any time: the view shows what the text holds,
// the text is what the same bytes give in one piece, and it stays within the limits.
TEST(BoundedTextUpdate, ViewFollowsAnyStreamInAnyPieces) {
  const std::string alphabet = "ab\xE7\x82\xB9\xC3\xBC\r\n\0\x1B\xFF "s;
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::mt19937 random(seed);
    std::string stream;
    for (int i = 0; i < 2000; ++i) stream += alphabet[random() % alphabet.size()];
    // Long runs of one byte, as of dots or NULs.
    stream.insert(random() % stream.size(), std::string(random() % 200, "._\0"s[random() % 3]));

    BoundedText whole(kSmall);
    whole.Add(stream);
    BoundedText pieces(kSmall);
    testing::FollowingView view;
    for (std::size_t at = 0; at < stream.size();) {
      const std::size_t size = std::min<std::size_t>(random() % 40, stream.size() - at);
      pieces.Add(std::string_view(stream).substr(at, size));
      at += size;
      if (random() % 3 == 0) {
        ASSERT_TRUE(view.Apply(pieces.TakeUpdate()));
      }
      ASSERT_LE(pieces.LineCount(), kSmall.lines) << "seed " << seed;
      ASSERT_LE(pieces.Text().size(), kSmall.total_bytes + kSmall.line_bytes + kSmall.lines)
          << "seed " << seed;
    }
    ASSERT_TRUE(view.Apply(pieces.TakeUpdate()));
    EXPECT_EQ(view.Text(), pieces.Text()) << "seed " << seed;
    EXPECT_EQ(pieces.Text(), whole.Text()) << "seed " << seed;
  }
}

// The line is broken into lines of the limit's length, and only the last are kept.
TEST(BoundedTextLimits, SixteenMebibyteLineKeepsWithinTheLimits) {
  BoundedText text(kProgrammerTextLimits);
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < 16; ++i) text.Add(block);
  EXPECT_LE(text.Text().size(), kProgrammerTextLimits.total_bytes + kProgrammerTextLimits.lines);
  EXPECT_EQ(text.LineCount(), kProgrammerTextLimits.total_bytes / kProgrammerTextLimits.line_bytes);
  EXPECT_EQ(text.Text().substr(0, kProgrammerTextLimits.line_bytes + 1),
            std::string(kProgrammerTextLimits.line_bytes, 'x') + "\n");
}

// The mark for a character cut off at the program's end counts as any text does: the oldest line
// goes when it would take the text past its limit.
TEST(BoundedTextLimits, MarkForACutCharacterAtTheEndKeepsWithinTheLimits) {
  BoundedText text({.line_bytes = 8, .lines = 3, .total_bytes = 8});
  text.Add("a\xC3\xA9\n\xE2\x82\xAC\xC2");
  text.EndPiece();
  EXPECT_EQ(text.Text(), "\xE2\x82\xAC\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tovmir
