#pragma once

#include <cstdint>
#include <span>

namespace tovmir {

// A raw image is a copy of the flash from address 0, so a file offset is a flash address.
inline constexpr std::uint64_t kChecksumWordOffset = 0x1C;
inline constexpr std::uint64_t kCrpWordOffset = 0x2FC;
// Code read protection level 1.
inline constexpr std::uint32_t kCrp1 = 0x12345678;

// Word 7 of the vector table that makes words 0 to 7 add up to 0 modulo 2^32, the boot ROM's test
// for valid user code: the two's complement of the sum of words 0 to 6, read little-endian.
std::uint32_t VectorChecksum(std::span<const std::uint8_t, kChecksumWordOffset> vectors);

// Patches block, which holds the image's bytes from file offset `offset` on: with checksum, the
// bytes of word 7 that lie in it get the vector checksum; with crp, those of the word at 0x2FC get
// CRP1; words are stored little-endian. No byte outside block is written, so a word that straddles
// the end of the image is written in part, its low bytes first. A block holding a byte of word 7
// must start at offset 0, so that it holds words 0 to 6 as well.
void PatchBlock(std::span<std::uint8_t> block, std::uint64_t offset, bool checksum, bool crp);

}  // namespace tovmir
