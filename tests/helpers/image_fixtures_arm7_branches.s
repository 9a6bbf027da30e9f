@ The vector table of an ARM7 part (LPC21xx to LPC24xx) whose vectors are branches, as the start-up
@ code of many boards has it, padded with erased flash to 1 KiB.
    .arm
    .text
vectors:
    b       reset
    b       undefined_instruction
    b       software_interrupt
    b       prefetch_abort
    b       data_abort
    .word   0                       @ reserved: the boot loader's checksum of the vectors
    ldr     pc, [pc, #-0xFF0]       @ IRQ: the handler that the VIC's address register names
    b       .                       @ FIQ
reset:
    b       reset
undefined_instruction:
    b       undefined_instruction
software_interrupt:
    b       software_interrupt
prefetch_abort:
    b       prefetch_abort
data_abort:
    b       data_abort
    .space  1024 - (. - vectors), 0xFF
