| A stand-in for a Sega CD BIOS. It starts the sub 68000, and the two then go through what the machine can do. The main
| 68000 leaves what it saw at the start of work RAM, a word for each step.

        .include "console.inc"

        .equ    MAIN_GATE,    0xA12000
        .equ    SUB_GATE,     0xFF8000
        .equ    PROGRAM_RAM,  0x020000  | as the main 68000 sees it
        .equ    MAIN_WORDS,   0x200000
        .equ    SUB_WORDS,    0x080000
        .equ    CD_BIOS,      0x5F22

| Gate-array registers.
        .equ    LAMPS,        0x00      | for the main 68000: the request for level 2
        .equ    SUB_CONTROL,  0x01
        .equ    MEMORY_MODE,  0x03
        .equ    QUESTION,     0x10
        .equ    ANSWER,       0x20
        .equ    INTERRUPTS,   0x22      | a word of counts for each of the levels 1, 2 and 4
        .equ    INT_MASK,     0x33
        .equ    DRIVE_CONTROL, 0x37
        .equ    DRIVE_COMMAND, 0x42

        header  "TEST BIOS"

start:  lea     MAIN_GATE, a6
        lea     WORK_RAM, a5
        lea     sub_image, a0
        lea     PROGRAM_RAM, a1
        move.w  #(sub_image_end - sub_image) / 2 - 1, d0
1:      move.w  (a0)+, (a1)+
        dbra    d0, 1b
        move.w  #0x4EF9, PROGRAM_RAM + CD_BIOS  | a jump, whose target the machine supplies

        move.b  #2, SUB_CONTROL(a6)     | reset it while its bus is held, then let it run
1:      btst    #0, SUB_CONTROL(a6)
        beq     1b
        move.b  #1, SUB_CONTROL(a6)

        move.w  #0x1000, MAIN_WORDS
        move.w  #0x0234, QUESTION(a6)
1:      tst.w   ANSWER(a6)
        beq     1b
        move.w  ANSWER(a6), (a5)+       | 0x1234

1:      btst    #2, MEMORY_MODE(a6)
        beq     1b
        move.w  #0xAAAA, MAIN_WORDS
        move.b  #0, MEMORY_MODE(a6)     | swap the banks
1:      btst    #0, MEMORY_MODE(a6)
        beq     1b
        move.w  MAIN_WORDS, (a5)+       | 0xBBBB

        move.b  #1, LAMPS(a6)
1:      tst.w   INTERRUPTS + 2(a6)
        beq     1b
        move.w  ANSWER(a6), (a5)+       | 0xAAAA
        bra     .

| Copied to the sub 68000's address 0.
        .macro  vector label
        .long   \label - sub_image
        .endm
sub_image:
        .long   0x5000
        vector  sub_start
        .fill   23, 4, 0
        vector  level_1
        vector  level_2
        .long   0
        vector  level_4

sub_start:
        lea     SUB_GATE, a6
        move.b  #0x16, INT_MASK(a6)
        move.b  #4, DRIVE_CONTROL(a6)
        move.w  #0x2000, sr

1:      move.w  QUESTION(a6), d0
        beq     1b
        add.w   SUB_WORDS, d0
        move.w  d0, ANSWER(a6)

1:      tst.w   INTERRUPTS(a6)          | level 1 comes only in 2M mode
        beq     1b
        move.b  #4, MEMORY_MODE(a6)
        move.w  #0xBBBB, SUB_WORDS

        move.b  #3, LAMPS(a6)
        move.b  #7, DRIVE_COMMAND(a6)
        moveq   #0x12, d0
        lea     track(pc), a0
        jsr     CD_BIOS
        bra     .

level_2:
        move.w  SUB_WORDS, ANSWER(a6)
        addq.w  #1, INTERRUPTS + 2(a6)
        rte
level_4:
        addq.w  #1, INTERRUPTS + 4(a6)
        rte
level_1:
        addq.w  #1, INTERRUPTS(a6)
        rte

track:  .word   2
sub_image_end:
