#include "flash/intel_hex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovmir {
namespace {

using Bytes = std::vector<std::optional<std::uint8_t>>;

struct HexCase {
  const char* name;
  const char* text;
  std::uint32_t address;
  Bytes expected;
};

class HexBytes : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexBytes, AreThoseTheRecordsSet) {
  EXPECT_EQ(HexBytesAt(GetParam().text, GetParam().address, GetParam().expected.size()),
            GetParam().expected);
}

constexpr std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, HexBytes,
    ::testing::Values(
        HexCase{"DataRecord", ":0400100001020304E2\n:00000001FF\n", 0x10, {1, 2, 3, 4}},
        HexCase{"UnsetBytesAroundIt", ":020011000A0BD8\n", 0x10, {kNone, 0x0A, 0x0B, kNone}},
        HexCase{"CrLfAndLowerCaseDigits", ":0400100001020304e2\r\n", 0x12, {3, 4}},
        HexCase{"BlanksAroundTheRecord", " \t:0400100001020304E2 \t\n", 0x10, {1, 2, 3, 4}},
        // objcopy's records beyond 64 KiB.
        HexCase{"ExtendedLinearAddress", ":020000040001F9\n:0100000055AA\n", 0x10000, {0x55}},
        HexCase{"ExtendedSegmentAddress", ":020000021000EC\n:0100000055AA\n", 0x10000, {0x55}},
        HexCase{"WrongChecksumIsPassedOver",
                ":0400100001020304E3\n",
                0x10,
                {kNone, kNone, kNone, kNone}},
        HexCase{"CountThatDoesNotFit", ":0500100001020304E2\n", 0x10, {kNone}},
        HexCase{"NothingAfterTheEnd", ":00000001FF\n:0100000055AA\n", 0, {kNone}},
        HexCase{"LaterRecordWins", ":0100000011EE\n:0100000022DD\n", 0, {0x22}},
        HexCase{"NoRecordAtAll", "hello\n\n:zz\n", 0, {kNone}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForEachHexRecord, GivesEachDataRecordItsAddressInTextOrder) {
  std::vector<std::pair<std::uint32_t, std::size_t>> records;
  ForEachHexRecord(":020000040002F8\n:02FFFE00AABB9C\n:03000000010203F7\n:00000001FF\n",
                   [&](std::uint32_t address, std::span<const std::uint8_t> data) {
                     records.emplace_back(address, data.size());
                   });
  EXPECT_THAT(records, ::testing::ElementsAre(std::pair<std::uint32_t, std::size_t>{0x2FFFE, 2},
                                              std::pair<std::uint32_t, std::size_t>{0x20000, 3}));
}

}  // namespace
}  // namespace tovmir
