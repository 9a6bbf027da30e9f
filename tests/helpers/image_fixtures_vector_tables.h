#pragma once

#include <string>

namespace tovmir::testing {

// Raw images of 1 KiB, each a real vector table assembled with arm-none-eabi-as from
// image_fixtures_<name>.s and padded with erased flash (0xFF).

// ARM7: five branches, the reserved word 0, LDR PC from the VIC and a branch to itself as FIQ.
std::string Arm7BranchVectors();
// ARM7: LDR PC, [PC, #24] vectors and their table of addresses.
std::string Arm7LoadVectors();
// Cortex-M: the stack pointer 0x10002000, then Thumb handler addresses.
std::string CortexMVectors();

}  // namespace tovmir::testing
