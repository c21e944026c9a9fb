// Where the core departs from the silicon, or the silicon is undefined; and the corners that random operands seldom
// hit.
#include "cpu/m68k/rig.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

constexpr u16 x = 0x10, n = 8, z = 4, v = 2, c = 1;

struct result {
    u32 value;
    int flags;

    bool operator==(const result&) const = default;
};

// Runs the instruction at rig_code again.
result run_on(u32 d0, u32 d1, int flags)
{
    // Only PC, SR, D0 and D1 are set afresh. The code must already be there from rig_load, and
    // other registers keep what the last run left.
    cpu.pc = rig_code;
    cpu.sr = 0x2000 | flags;
    d[0] = d0;
    d[1] = d1;
    rig_step();
    return {d[0], low_byte(cpu.sr)};
}

// One place at a time, as the data book draws it.
result shift_by_steps(u16 opcode, u32 value, u32 count, bool extend)
{
    // In the order of opcode bits 4 and 3, and also of the entries in entering.
    enum { arithmetic, logical, through_extend, rotate };
    const u32 kind = bits(opcode, 4, 3);
    const bool left = bit(opcode, 8);
    // The size bits 0, 1 and 2 give top bits 7, 15 and 31.
    const int top = (8 << bits(opcode, 7, 6)) - 1;
    // A byte or word shift leaves the bits above it alone: for a byte, 0x80008080 splits into rest
    // 0x80008000 and value 0x80.
    const u32 rest = value - bits(value, top, 0);
    value -= rest;

    // With a count of 0 the loop does not run, and C is then X for a shift through extend and
    // clear for the others.
    bool carry = kind == through_extend && extend;
    bool overflow = false;
    for (; count > 0; --count) {
        const bool sign = bit(value, top);
        carry = left ? sign : bit(value, 0);
        // The bit that fills the gap: the sign for an arithmetic shift right, 0 for a logical one,
        // the old X, or the bit that just fell out. It has to be picked before X is updated below.
        const bool entering[] = {!left && sign, false, extend, carry};
        value = left ? bits(value << 1 | entering[kind], top, 0) : value >> 1 | u32{entering[kind]} << top;
        // V sticks once the sign has changed at any step: the byte 0x40 goes to 0x80 and then to
        // 0, and V stays set.
        overflow |= kind == arithmetic && sign != bit(value, top);
        if (kind != rotate)
            extend = carry;
    }
    return {rest | value, extend * x | bit(value, top) * n | (value == 0) * z | overflow * v | carry * c};
}

constexpr u32 operand_address = 0x3000;

// What an addressing mode needs to reach the operand. Registers left at 0 are unused by the mode
// or add nothing.
struct operand_place {
    u16 field;               // the opcode's low six bits
    std::vector<u16> words;  // the mode's extension words
    u32 d1 = 0;
    u32 d2 = 0;
    u32 a1 = 0;
};

// The eleven modes in the data book's order. Each finds its operand at operand_address, but for Dn (D1) and #data;
// `at` is the address of the mode's first extension word, and `size` the operand's.
operand_place place_operand(int mode, u32 at, u32 size, u16 value)
{
    switch (mode) {
    case 0: return {001, {}, value};
    case 1: return {021, {}, 0, 0, operand_address};
    case 2: return {031, {}, 0, 0, operand_address};
    case 3: return {041, {}, 0, 0, operand_address + size};
    case 4: return {051, {0x10}, 0, 0, operand_address - 0x10};
    case 5: return {061, {0x2010}, 0, 0, operand_address - 0x10};  // 16(A1,D2.W), D2 being 0
    case 6: return {070, {low_word(operand_address)}};
    case 7: return {071, {0, low_word(operand_address)}};
    // PC-relative modes count from the extension word itself: if that is at 0x1002, the
    // displacement is 0x1FFE.
    case 8: return {072, {low_word(operand_address - at)}};
    case 9: return {073, {0x2000}, 0, operand_address - at};  // 0(PC,D2.W)
    default: return {074, {value}};
    }
}

}  // namespace

TEST(m68k_instructions, each_line_has_its_number_of_illegal_opcodes)
{
    std::array<int, 16> illegal{};
    rig_load({});
    const m68k_context start = cpu;
    for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode) {
        const u16 code[] = {low_word(opcode), 0, 0, 0, 0};
        const m68k_program_region map[] = {{rig_code, rig_code + 9, reinterpret_cast<const u8*>(code)}, {}};
        cpu = start;
        cpu.fetch_regions = map;
        // Without write lists no opcode can change the rig's memory, so the vectors hold for the
        // whole loop.
        cpu.write_byte_regions = cpu.write_word_regions = nullptr;
        illegal[opcode >> 12] += rig_step() == 34 && cpu.pc == rig_handler(0x10);
    }
    EXPECT_THAT(illegal, ElementsAre(1107, 1046, 558, 558, 2139, 512, 0, 2048, 840, 328, 0, 328, 648, 328, 688, 0));
}

TEST(m68k_instructions, times_that_are_the_cores_own)
{
    const struct {
        const char* name;
        std::vector<u16> code;
        u32 cycles;
    } cases[] = {
        {"DIVU D1,D0", {0x80C1}, 133},
        {"DIVS #1,D0", {0x81FC, 1}, 154},
        {"CHK D1,D0", {0x4181}, 10},
        {"TRAPV", {0x4E76}, 4},
        {"ADDQ.W #1,A0", {0x5248}, 4},
        {"SUBQ.W #1,A0", {0x5348}, 8},
        {"ANDI.L #0,D0", {0x0280, 0, 0}, 14},
        {"CLR.W (A0)", {0x4250}, 10},
        {"CLR.L D0", {0x4280}, 8},
        {"CLR.L (A0)", {0x4290}, 20},
        {"TAS (A0)", {0x4AD0}, 18},
        {"BCHG D1,D0", {0x0340}, 8},
        {"BCLR #0,D0", {0x0880, 0}, 14},
        {"BTST D1,#0", {0x033C, 0}, 8},
        {"BTST #0,#0", {0x083C, 0, 0}, 12},
        {"MOVE.B A0,D0", {0x1008}, 4},
    };
    for (const auto& test : cases) {
        rig_load(test.code);
        // A divisor of 1 keeps DIVU D1 from trapping, and gives CHK D1 a bound that D0 = 0 is
        // within.
        d[1] = 1;
        EXPECT_EQ(rig_step(), test.cycles) << test.name;
        EXPECT_EQ(cpu.pc, rig_code + 2 * test.code.size()) << test.name;
    }
}

// The base time plus the time of the effective address, which for a long is 4 more in memory: Dn 0, (An) 4, (An)+ 4,
// -(An) 6, d16(An) 8, d8(An,Xn) 10, abs.W 8, abs.L 12, d16(PC) 8, d8(PC,Xn) 10, #data 4.
TEST(m68k_instructions, times_in_every_addressing_mode)
{
    constexpr const char* mode_names[] = {"Dn",    "(An)",  "(An)+",   "-(An)",     "d16(An)", "d8(An,Xn)",
                                          "abs.W", "abs.L", "d16(PC)", "d8(PC,Xn)", "#data"};
    // A row of eight times ends with abs.L, as its instruction does not allow the PC-relative
    // modes or #data. Register and memory forms can differ in base: CLR.L is 8 in Dn but 12 in
    // memory, so d16(An) gives 12 + 8 + 4 = 24.
    const struct {
        const char* name;
        std::vector<u16> code;  // without the operand's words
        u32 size;
        u32 d0;
        u16 operand;
        u32 vector_address;  // of the exception taken, or 0
        std::vector<u32> cycles;
    } cases[] = {
        {"DIVU <ea>,D0", {0x80C0}, 2, 0, 7, 0, {133, 137, 137, 139, 141, 143, 141, 145, 141, 143, 137}},
        {"DIVS <ea>,D0", {0x81C0}, 2, 0, 7, 0, {150, 154, 154, 156, 158, 160, 158, 162, 158, 160, 154}},
        {"DIVU by zero", {0x80C0}, 2, 0, 0, 0x14, {38, 42, 42, 44, 46, 48, 46, 50, 46, 48, 42}},
        {"DIVS by zero", {0x81C0}, 2, 0, 0, 0x14, {38, 42, 42, 44, 46, 48, 46, 50, 46, 48, 42}},
        {"CHK <ea>,D0 within", {0x4180}, 2, 0, 7, 0, {10, 14, 14, 16, 18, 20, 18, 22, 18, 20, 14}},
        {"CHK <ea>,D0 below 0", {0x4180}, 2, 0xFFFF, 7, 0x18, {40, 44, 44, 46, 48, 50, 48, 52, 48, 50, 44}},
        {"TAS <ea>", {0x4AC0}, 1, 0, 7, 0, {4, 18, 18, 20, 22, 24, 22, 26}},
        {"CLR.B <ea>", {0x4200}, 1, 0, 7, 0, {4, 10, 10, 12, 14, 16, 14, 18}},
        {"CLR.W <ea>", {0x4240}, 2, 0, 7, 0, {4, 10, 10, 12, 14, 16, 14, 18}},
        {"CLR.L <ea>", {0x4280}, 4, 0, 7, 0, {8, 20, 20, 22, 24, 26, 24, 28}},
        {"BTST D0,<ea>", {0x0100}, 1, 0, 7, 0, {6, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8}},
        {"BCHG D0,<ea>", {0x0140}, 1, 0, 7, 0, {8, 12, 12, 14, 16, 18, 16, 20}},
        {"BCLR D0,<ea>", {0x0180}, 1, 0, 7, 0, {10, 12, 12, 14, 16, 18, 16, 20}},
        {"BSET D0,<ea>", {0x01C0}, 1, 0, 7, 0, {8, 12, 12, 14, 16, 18, 16, 20}},
        {"BTST #1,<ea>", {0x0800, 1}, 1, 0, 7, 0, {10, 12, 12, 14, 16, 18, 16, 20, 16, 18, 12}},
        {"BCHG #1,<ea>", {0x0840, 1}, 1, 0, 7, 0, {12, 16, 16, 18, 20, 22, 20, 24}},
        {"BCLR #1,<ea>", {0x0880, 1}, 1, 0, 7, 0, {14, 16, 16, 18, 20, 22, 20, 24}},
        {"BSET #1,<ea>", {0x08C0, 1}, 1, 0, 7, 0, {12, 16, 16, 18, 20, 22, 20, 24}},
    };
    for (const auto& test : cases) {
        for (int mode = 0; mode < static_cast<int>(test.cycles.size()); ++mode) {
            SCOPED_TRACE(testing::Message() << test.name << " in " << mode_names[mode]);
            std::vector<u16> code = test.code;
            // The immediate of BTST #1 and its like comes before the mode's own words, which then
            // start at rig_code + 4 and not at rig_code + 2.
            const auto place = place_operand(mode, rig_code + 2 * code.size(), test.size, test.operand);
            code[0] |= place.field;
            code.insert(code.end(), place.words.begin(), place.words.end());
            rig_load(code);
            rig_set_word(operand_address, test.operand);
            d[0] = test.d0;
            d[1] = place.d1;
            d[2] = place.d2;
            a[1] = place.a1;
            EXPECT_EQ(rig_step(), test.cycles[mode]);
            EXPECT_EQ(cpu.pc, test.vector_address ? rig_handler(test.vector_address) : rig_code + 2 * code.size());
        }
    }
}

TEST(m68k_instructions, results_and_flags_in_the_corners)
{
    constexpr u16 divu = 0x80C1, divs = 0x81C1, chk = 0x4181, abcd = 0xC101, sbcd = 0x8101, nbcd = 0x4800;
    constexpr u16 addx = 0xD181, subx = 0x9181, negx = 0x4080, btst = 0x0300;
    // A division that overflows leaves D0 and sets V: 0x10000 / 1 does not fit 16 bits. 0x1FFFF /
    // 2 does, with remainder 1 above quotient 0xFFFF. The BCD and extend rows show that a zero
    // result does not set Z but leaves it: 0x99 + 0x01 keeps it set, 0x9A + 0x00 keeps it clear.
    const struct {
        u16 opcode;
        u32 d0;
        u32 d1;
        int flags;
        result expected;
    } cases[] = {
        {divu, 0x10000, 1, x | n | z | c, {0x10000, x | v}},
        {divu, 0x1FFFF, 2, 0, {0x1FFFF, n}},
        {divs, 0x80000000, 0xFFFF, n, {0x80000000, v}},
        {divs, 0x8000, 1, 0, {0x8000, v}},
        {divs, 0xFFFF8000, 1, 0, {0x8000, n}},
        {chk, 5, 5, x | n | z | v | c, {5, x}},
        {abcd, 0x0F, 0x01, v, {0x16, 0}},
        {abcd, 0x99, 0x01, z, {0x00, x | z | c}},
        {abcd, 0x9A, 0x00, 0, {0x00, x | c}},
        {sbcd, 0x0A, 0x00, z | v, {0x04, 0}},
        {sbcd, 0x9A, 0x00, 0, {0x34, x | c}},
        {sbcd, 0x10, 0x0B, 0, {0xFF, x | n | c}},
        {sbcd, 0x00, 0x0B, 0, {0x8F, x | n | c}},
        {sbcd, 0xAA, 0x55, 0, {0x55, 0}},
        {nbcd, 0x99, 0, x | z, {0x00, x | z | c}},
        {addx, 0, 0xFFFFFFFF, x | z, {0, x | z | c}},
        {addx, 0x7FFFFFFF, 0, x | z, {0x80000000, n | v}},
        {subx, 0, 0xFFFFFFFF, x, {0, x | c}},
        {negx, 0x80000000, 0, x, {0x7FFFFFFF, x | c}},
        {btst, 0, 0, n, {0, n | z}},
    };
    for (const auto& test : cases) {
        rig_load({test.opcode});
        EXPECT_EQ(run_on(test.d0, test.d1, test.flags), test.expected) << std::hex << test.opcode << " on " << test.d0;
    }
}

TEST(m68k_instructions, a_shift_by_any_count_is_that_many_shifts_by_one)
{
    for (u32 form = 0; form < 24; ++form) {
        // form counts through 4 kinds, 2 directions and 3 sizes. Form 13 is kind 1, left, word:
        // 0xE368, LSL.W D1,D0.
        const u16 opcode = 0xE220 | form % 4 << 3 | form / 4 % 2 << 8 | form / 8 << 6;  // kind, direction, size; D1,D0
        rig_load({opcode});
        // Several of these look alike at each size: 0x80008080 has the sign set as a byte, a word
        // and a long. The count is taken modulo 64, so 64 must act as 0.
        for (const u32 value : {0U, 1U, 0xFFFFFFFFU, 0x80008080U, 0x7FFF7F7FU, 0xC000C0C0U, 0x9E3779B9U})
            for (u32 count = 0; count <= 64; ++count)
                for (const bool extend : {false, true})
                    ASSERT_EQ(run_on(value, count, extend * x | v | c),
                              shift_by_steps(opcode, value, count % 64, extend))
                        << std::hex << opcode << " on " << value << " by " << count;
    }
}

TEST(m68k_instructions, link_a7_pushes_the_stack_pointer_as_it_was)
{
    rig_load({0x4E57, 0xFFF8});
    rig_step();
    // A7 is pushed as 0x8000, not as the 0x7FFC it has after the push. The displacement of -8 then
    // takes it from 0x7FFC to 0x7FF4.
    EXPECT_EQ(rig_long(rig_stack - 4), rig_stack);
    EXPECT_EQ(a[7], rig_stack - 12);
}
