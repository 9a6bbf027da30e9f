@ The vector table of a Cortex-M part (LPC1xxx): the initial stack pointer, then the addresses of
@ the handlers with their Thumb bit set, padded with erased flash to 1 KiB.
    .syntax unified
    .cpu    cortex-m3
    .thumb
    .text
vectors:
    .word   0x10002000              @ the top of 8 KiB of RAM
@ The image lies at address 0, so an offset into it is an address.
    .word   reset - vectors + 1
    .word   nmi - vectors + 1
    .word   hard_fault - vectors + 1
    .word   hard_fault - vectors + 1    @ memory management fault
    .word   hard_fault - vectors + 1    @ bus fault
    .word   hard_fault - vectors + 1    @ usage fault
    .word   0                       @ reserved: the boot loader's checksum of the vectors
    .word   0, 0, 0
    .word   nmi - vectors + 1           @ SVCall
    .word   0, 0
    .word   nmi - vectors + 1           @ PendSV
    .word   nmi - vectors + 1           @ SysTick
    .thumb_func
reset:
    b       reset
    .thumb_func
nmi:
    b       nmi
    .thumb_func
hard_fault:
    b       hard_fault
    .space  1024 - (. - vectors), 0xFF
