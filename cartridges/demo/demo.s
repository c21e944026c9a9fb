| Night flight: a balloon over a lake at dusk. The pad steers it and A lights its burner. The battery counts the
| flights and remembers where the balloon was left.
|
| With NEVER_IDLE the 68000 keeps busy between frames, where it would otherwise stop: a load for the benchmarks.

        .include "console.inc"

| VRAM
        .equ    WINDOW,       0xB000
        .equ    PLANE_A,      0xC000
        .equ    SPRITE_TABLE, 0xD800
        .equ    SCROLL_TABLE, 0xDC00
        .equ    PLANE_B,      0xE000
        .equ    ROW,          128       | bytes in a row of a name table
        .equ    ROWS,         28

| Battery RAM, which has odd bytes only.
        .equ    FLIGHTS,      0x200001
        .equ    MOORING,      0x200003  | two bytes, a copy of BALLOON_X and BALLOON_Y

| Work RAM
        .equ    FRAMES,       WORK_RAM
        .equ    FRAME_DUE,    WORK_RAM + 4
        .equ    BALLOON_X,    WORK_RAM + 6      | from the left of its range, up to LAST_X
        .equ    BALLOON_Y,    WORK_RAM + 7
        .equ    SPRITES,      WORK_RAM + 0x10
        .equ    SCRATCH,      WORK_RAM + 0x100

        .equ    LAST_X,       240
        .equ    LAST_Y,       168

| The bits of read_pad.
        .equ    UP, 0
        .equ    DOWN, 1
        .equ    LEFT, 2
        .equ    RIGHT, 3
        .equ    BUTTON_A, 6

        .macro  dma kind, address, source, bytes
        move.l  #\source, d0
        move.w  #(\bytes) / 2, d1
        bsr     set_up_dma
        vdp_command (\kind + WITH_DMA), \address
        .endm

        header  "NIGHT FLIGHT", frame_interrupt, 0x200001, 0x20FFFF

start:  lea     VDP_DATA, a5
        lea     VDP_CONTROL, a6
        move.b  #0x40, PAD1_CONTROL
        bsr     count_flight
        bsr     set_up_video
        bsr     start_music
        bsr     draw_frame
        move.w  #0x8174, (a6)           | the display on
        move.w  #0x2500, sr

play:   bsr     wait_for_frame
        bsr     read_pad
        bsr     steer
        bsr     draw_frame
        bra     play

frame_interrupt:
        addq.l  #1, FRAMES
        st      FRAME_DUE
        rte

wait_for_frame:
        .ifdef  NEVER_IDLE
        lea     pictures, a0
        lea     SCRATCH, a1
        moveq   #15, d1
1:      move.w  (a0)+, d0
        add.w   (a1), d0
        rol.w   #3, d0
        bpl     2f
        eor.w   d1, d0
2:      move.w  d0, (a1)+
        dbra    d1, 1b
        .else
        stop    #0x2500
        .endif
        tst.b   FRAME_DUE
        beq     wait_for_frame
        sf      FRAME_DUE
        rts

count_flight:
        lea     MOORING, a0
        movep.w 0(a0), d0
        tst.b   FLIGHTS
        bne     1f
        move.w  #(96 << 8) + 56, d0
1:      move.w  d0, BALLOON_X
        movep.w d0, 0(a0)
        cmp.b   #99, FLIGHTS
        beq     2f
        addq.b  #1, FLIGHTS
2:      rts

| d7: the buttons that are held.
read_pad:
        move.b  #0x00, PAD1_DATA
        moveq   #0x30, d0
        and.b   PAD1_DATA, d0
        move.b  #0x40, PAD1_DATA
        moveq   #0x3F, d7
        and.b   PAD1_DATA, d7
        lsl.b   #2, d0
        or.b    d0, d7
        not.b   d7
        rts

        .macro  nudge button, place, limit, operation
        btst    #\button, d7
        beq     1f
        cmp.b   #\limit, \place
        beq     1f
        \operation #1, \place
1:
        .endm

steer:  nudge   UP, BALLOON_Y, 0, subq.b
        nudge   DOWN, BALLOON_Y, LAST_Y, addq.b
        nudge   LEFT, BALLOON_X, 0, subq.b
        nudge   RIGHT, BALLOON_X, LAST_X, addq.b
        lea     MOORING, a0
        move.w  BALLOON_X, d0
        movep.w d0, 0(a0)
        rts

| Each row of cells drifts at its own speed, which gives the landscape its depth.
draw_frame:
        lea     drift, a0
        vdp_command VRAM_WRITE, SCROLL_TABLE
        moveq   #ROWS - 1, d2
1:      moveq   #1, d1                  | both planes
2:      moveq   #0, d0
        move.b  (a0)+, d0
        mulu    FRAMES + 2, d0
        lsr.l   #5, d0
        neg.w   d0
        move.w  d0, (a5)
        dbra    d1, 2b
        moveq   #6, d1                  | the cell's other lines
3:      move.l  d0, (a5)
        dbra    d1, 3b
        dbra    d2, 1b

        moveq   #0, d0
        move.b  BALLOON_X, d0
        add.w   #128 + 24, d0
        move.w  FRAMES + 2, d1
        lsr.w   #4, d1
        and.w   #7, d1
        lea     sway, a0
        move.b  (a0, d1.w), d1
        add.b   BALLOON_Y, d1
        add.w   #128 + 16, d1

        lea     SPRITES, a0
        .macro  sprite size, link, attributes
        move.w  d1, (a0)+
        move.w  #(\size << 8) + \link, (a0)+
        move.w  \attributes, (a0)+
        move.w  d0, (a0)+
        .endm
        sprite  0x0F, 1, #BALLOON
        add.w   #12, d0
        add.w   #32, d1
        move.w  #BASKET, d2
        btst    #BUTTON_A, d7
        beq     4f
        move.w  #BURNING_BASKET, d2
4:      sprite  0x00, 2, d2
        move.w  #128 + 252, d0
        move.w  #128 + 36, d1
        sprite  0x05, 0, #MOON
        dma     VRAM_WRITE, SPRITE_TABLE, SPRITES, 3 * 8
        rts

set_up_video:
        lea     vdp_settings, a0
1:      move.w  (a0)+, (a6)
        tst.w   (a0)
        bne     1b
        dma     CRAM_WRITE, 0, colours, (colours_end - colours)
        dma     VRAM_WRITE, 0, patterns, (patterns_end - patterns)

        vdp_command VRAM_WRITE, (patterns_end - patterns)
        lea     pictures, a0
        bsr     load_picture
        bsr     load_picture
        bsr     load_font

        vdp_command VRAM_WRITE, PLANE_B
        lea     far_scenery, a0
        bsr     load_scenery
        vdp_command VRAM_WRITE, PLANE_A
        lea     near_scenery, a0
        bsr     load_scenery

        vdp_command VRAM_WRITE, (WINDOW + 2 * ROW + 2 * 2)
        lea     caption, a0
2:      moveq   #0, d0
        move.b  (a0)+, d0
        beq     3f
        bsr     put_character
        bra     2b
3:      move.b  FLIGHTS, d0
        divu    #10, d0
        add.l   #0x300030, d0
        bsr     put_character
        swap    d0
        bra     put_character

| d0: the source's address. d1: the length in words.
set_up_dma:
        lsr.l   #1, d0
        and.l   #0x7FFFFF, d0
        move.w  #0x9300, d2             | registers 19 to 23 take a byte each
        moveq   #1, d3
        bsr     1f
        move.l  d0, d1
        moveq   #2, d3
1:      move.b  d1, d2
        move.w  d2, (a6)
        lsr.l   #8, d1
        add.w   #0x100, d2
        dbra    d3, 1b
        rts

| a0: a picture's width in cells and height in lines, then its lines. A sprite's patterns run down each column.
load_picture:
        move.w  (a0)+, d3
        move.w  (a0)+, d4
        move.w  d3, d2
        lsl.w   #2, d2
1:      move.l  a0, a1
        addq.l  #4, a0
        move.w  d4, d1
2:      move.l  (a1), (a5)
        add.w   d2, a1
        subq.w  #1, d1
        bne     2b
        subq.w  #1, d3
        bne     1b
        sub.w   d2, a1
        lea     4(a1), a0
        rts

load_font:
        lea     font, a0
        move.w  #font_end - font - 1, d3
1:      move.b  (a0)+, d1
        moveq   #7, d2
2:      lsl.l   #4, d0
        add.b   d1, d1
        bcc     3f
        or.b    #INK, d0
3:      dbra    d2, 2b
        move.l  d0, (a5)
        dbra    d3, 1b
        rts

| d0: a character of the font; any other is a blank.
put_character:
        lea     font_characters, a1
        move.w  #FONT - 1, d1
1:      addq.w  #1, d1
        move.b  (a1)+, d2
        beq     2f
        cmp.b   d2, d0
        bne     1b
        move.w  d1, (a5)
        rts
2:      move.w  #0, (a5)
        rts

| a0: a plane drawn in the characters of the legend.
load_scenery:
        move.w  #ROWS * ROW / 2 - 1, d1
1:      move.b  (a0)+, d0
        lea     legend - 4, a1
2:      addq.l  #4, a1
        cmp.b   1(a1), d0
        bne     2b
        move.w  2(a1), (a5)
        dbra    d1, 1b
        rts

start_music:
        move.w  #0x100, Z80_BUS
        move.w  #0x100, Z80_RESET
        lea     music, a0
        lea     Z80_RAM, a1
        move.w  #music_end - music - 1, d0
1:      move.b  (a0)+, (a1)+
        dbra    d0, 1b
        move.w  #0, Z80_RESET
        move.w  #0x100, Z80_RESET
        move.w  #0, Z80_BUS
        rts

vdp_settings:
        .word   0x8004, 0x8134          | the display off; the frame interrupt and DMA on
        .word   0x8200 + (PLANE_A >> 10), 0x8300 + (WINDOW >> 10), 0x8400 + (PLANE_B >> 13)
        .word   0x8500 + (SPRITE_TABLE >> 9), 0x8D00 + (SCROLL_TABLE >> 10)
        .word   0x8700 + GLOW           | the background colour
        .word   0x8B02, 0x8C81, 0x8F02  | a scroll for each row of cells; 40 cells across; a step of one word
        .word   0x9001                  | planes of 64 by 32 cells
        .word   0x9100, 0x9203          | the window is the top three rows
        .word   0

| For each row, the speeds of planes A and B in 32nds of a pixel a frame.
drift:  .byte   32,1, 0,1, 0,1, 0,1, 0,1, 0,1, 0,1, 5,1, 0,1, 8,1, 0,1, 12,1, 0,1, 0,4
        .byte   0,4, 0,4, 0,4, 0,4, 0,4, 0,4, 0,4, 32,6, 32,8, 32,11, 32,14, 32,18, 32,22, 32,22

sway:   .byte   0, 0, 1, 2, 3, 3, 2, 1

caption:
        .asciz  "TOVI                       FLIGHT "

music:  .incbin "music.z80bin"
music_end:
        .even

        .include "demo/scenery.inc"
