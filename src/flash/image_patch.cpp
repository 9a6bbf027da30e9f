#include "flash/image_patch.h"

namespace tovmir {
namespace {

constexpr unsigned kWordBytes = 4;

// Stores those bytes of word (little-endian, at word_offset) that fall inside block.
void StoreWordBytes(std::span<std::uint8_t> block, std::uint64_t offset, std::uint64_t word_offset,
                    std::uint32_t word) {
  for (unsigned i = 0; i < kWordBytes; ++i) {
    const std::uint64_t at = word_offset + i;
    if (at >= offset && at - offset < block.size())
      block[at - offset] = static_cast<std::uint8_t>(word >> (8 * i));
  }
}

}  // namespace

std::uint32_t VectorChecksum(std::span<const std::uint8_t, kChecksumWordOffset> vectors) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < vectors.size(); at += kWordBytes) {
    sum += static_cast<std::uint32_t>(vectors[at]) |
           static_cast<std::uint32_t>(vectors[at + 1]) << 8 |
           static_cast<std::uint32_t>(vectors[at + 2]) << 16 |
           static_cast<std::uint32_t>(vectors[at + 3]) << 24;
  }
  return 0u - sum;
}

void PatchBlock(std::span<std::uint8_t> block, std::uint64_t offset, bool checksum, bool crp) {
  if (checksum && offset == 0 && block.size() > kChecksumWordOffset) {
    StoreWordBytes(block, offset, kChecksumWordOffset,
                   VectorChecksum(block.first<kChecksumWordOffset>()));
  }
  if (crp) StoreWordBytes(block, offset, kCrpWordOffset, kCrp1);
}

}  // namespace tovmir
