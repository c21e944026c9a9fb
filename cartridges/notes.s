| Three notes held for ever: an FM sine of 440 Hz on the left, one of 659 Hz on the right, and a PSG square wave of
| 1045 Hz.

        .include "console.inc"

        header  "NOTES"

        .macro  fm register, value
        move.b  #\register, YM2612
        move.b  #\value, YM2612 + 1
        .endm

| The first operator alone sounds, at f_number * 7670442 / 144 / 2^17 Hz.
        .macro  fm_note channel, f_number, side
        fm      0x30+\channel, 1                | multiple
        fm      0x40+\channel, 0                | full level
        fm      0x50+\channel, 31               | fastest attack
        fm      0xB0+\channel, 7                | algorithm without modulation
        fm      0xB4+\channel, \side
        fm      0xA4+\channel, 0x20+(\f_number>>8) | block 4
        fm      0xA0+\channel, \f_number&0xFF
        fm      0x28, 0x10+\channel             | key on
        .endm

        .equ    LEFT,  0x80
        .equ    RIGHT, 0x40
        .equ    PSG_PERIOD, 107                 | 3579580 / 32 / 107 Hz

start:  move.w  #0x100, Z80_BUS
        fm_note 0, 1083, LEFT
        fm_note 1, 1622, RIGHT
        move.b  #0x80 + (PSG_PERIOD & 15), PSG
        move.b  #PSG_PERIOD >> 4, PSG
        move.b  #0x90, PSG                      | full volume
hold:   bra.s   hold
