@ The vector table of an ARM7 part (LPC21xx to LPC24xx) whose vectors load the program counter from
@ a table of addresses behind them, padded with erased flash to 1 KiB.
    .arm
    .text
vectors:
    ldr     pc, reset_address
    ldr     pc, undefined_address
    ldr     pc, software_interrupt_address
    ldr     pc, prefetch_abort_address
    ldr     pc, data_abort_address
    .word   0                       @ reserved: the boot loader's checksum of the vectors
    ldr     pc, [pc, #-0xFF0]       @ IRQ: the handler that the VIC's address register names
    ldr     pc, fiq_address
@ The image lies at address 0, so an offset into it is an address.
reset_address:              .word   handlers - vectors
undefined_address:          .word   handlers - vectors + 4
software_interrupt_address: .word   handlers - vectors + 8
prefetch_abort_address:     .word   handlers - vectors + 12
data_abort_address:         .word   handlers - vectors + 16
fiq_address:                .word   handlers - vectors + 20
handlers:
    .rept   6
    b       .
    .endr
    .space  1024 - (. - vectors), 0xFF
