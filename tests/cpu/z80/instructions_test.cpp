/*
 * Compares what single instructions and short programs leave in registers, flags, ports and time
 * with worked-out results. Sums and differences are tried exhaustively against a second
 * calculation in plain integers, special flag effects come from a table, and the pages of opcodes
 * are counted. Tests rely on load to zero the memory and restart the processor; the budget then
 * decides which instruction is the last.
 */
#include "cpu/z80/test_z80.h"

using testing::ElementsAre;

namespace {

constexpr u8 s = 0x80;
constexpr u8 z = 0x40;
constexpr u8 h = 0x10;
constexpr u8 pv = 0x04;
constexpr u8 n = 0x02;
constexpr u8 c = 0x01;
constexpr u8 bits_5_and_3 = 0x28;

// AF after one instruction, which is loaded already.
u16 af_after(u8 a, u8 f)
{
    // Going back to the origin lets one load, which clears all 64 KB, serve many calls.
    cpu.pc = origin;
    cpu.af = make_word(a, f);
    z80_exec(0);
    return cpu.af;
}

// As the data book defines the flags, in signed and unsigned numbers. `sign` is 1 to add and -1 to subtract.
u16 expected_af(int a, int sign, int operand, int carry)
{
    const auto outside = [](int value, int lowest, int highest) { return value < lowest || value > highest; };
    // The results are plain integers that may leave their range, and leaving it sets the flag. 7Fh
    // + 1 gives 128, outside the signed range but not the unsigned one, and a low digit of 16, so
    // F is s + h + pv = 94h. Bits 5 and 3 are expected clear.
    const int result = a + sign * (operand + carry);
    const int signed_result = static_cast<s8>(a) + sign * (static_cast<s8>(operand) + carry);
    const int low_digit = a % 16 + sign * (operand % 16 + carry);
    return make_word(low_byte(result), (result & s) | (low_byte(result) == 0 ? z : 0) |
                                           (outside(low_digit, 0, 15) ? h : 0) |
                                           (outside(signed_result, -128, 127) ? pv : 0) | (sign < 0 ? n : 0) |
                                           (outside(result, 0, 255) ? c : 0));
}

// The opcodes behind `prefix` that do not end the run as unrecognised.
int count_recognised(std::vector<u8> prefix)
{
    int count = 0;
    prefix.push_back(0);
    for (int opcode = 0; opcode < 256; ++opcode) {
        prefix.back() = opcode;
        load(prefix);
        // So that DD CB is followed by an instruction.
        space[origin + prefix.size() + 1] = 0x06;
        const u32 result = z80_exec(0);
        count += result == z80_slice_done;
        if (result != z80_slice_done) {
            // An unrecognised opcode returns the address of its first prefix, leaves PC there and
            // takes no time.
            EXPECT_THAT((std::array<u32, 3>{result, cpu.pc, cpu.cycle_total}), ElementsAre(origin, origin, 0));
        }
    }
    return count;
}

}  // namespace

TEST(z80_instructions, every_sum_and_difference_has_the_flags_of_the_data_book)
{
    for (const auto& [opcode, sign] : {std::pair<u8, int>{0x88, 1}, {0x98, -1}}) {  // ADC A,B and SBC A,B
        load({opcode});
        for (u32 i = 0; i < 0x20000; ++i) {
            // Bits 0 to 7 of i are A, bits 8 to 15 B and bit 16 the carry, so the loop covers
            // every combination: 10203h is 3, 2 and a carry, giving 6 or 0. The other flags go in
            // set, so the instruction has to clear them itself.
            cpu.bc = low_word(i);
            ASSERT_EQ(af_after(low_byte(i), 0xFE | high_word(i)),
                      expected_af(low_byte(i), sign, high_byte(i), high_word(i)));
        }
    }
}

TEST(z80_instructions, inc_and_dec_are_sums_that_keep_the_carry)
{
    for (const auto& [opcode, sign] : {std::pair<u8, int>{0x3C, 1}, {0x3D, -1}}) {
        load({opcode});
        for (int a = 0; a < 256; ++a) {
            // The model would change the carry, as for FFh + 1, so the carry that went in is put
            // back over it.
            ASSERT_EQ(af_after(a, 0xFF), expected_af(a, sign, 1, 0) | c);
            ASSERT_EQ(af_after(a, 0x00), expected_af(a, sign, 1, 0) & ~c);
        }
    }
}

TEST(z80_instructions, flags_in_the_corners_and_where_they_depart_from_the_silicon)
{
    // BC and HL start at 0, so ADC HL with a carry makes 0001h: its high byte is zero, yet Z must
    // be clear. LDI takes BC from 0 to FFFFh and so sets pv. SLL of 80h gives 01h, but Z comes
    // from the 00h before bit 0 is filled in.
    const struct {
        const char* name;
        std::vector<u8> code;
        u8 a, f, a_after, f_after;
    } cases[] = {
        {"DAA of 15 + 27", {0x27}, 0x3C, 0, 0x42, h | pv},
        {"DAA of 99 + 01", {0x27}, 0x9A, 0, 0x00, z | h | pv | c},
        {"DAA of 09 + 09 keeps H", {0x27}, 0x12, h | bits_5_and_3, 0x18, h | pv | bits_5_and_3},
        {"DAA of 00 - 01", {0x27}, 0xFF, n | h | c, 0x99, s | h | pv | n | c},
        {"DAA borrows from the low digit", {0x27}, 0x03, n | h, 0xFD, s | h | n | c},
        {"SLL takes its flags before bit 0", {0xCB, 0x37}, 0x80, 0xFF, 0x01, z | pv | c},
        {"BIT 7 of a set bit", {0xCB, 0x7F}, 0x80, 0xFF, 0x80, s | h | c | bits_5_and_3},
        {"BIT 0 of a clear bit", {0xCB, 0x47}, 0x80, 0, 0x80, z | h},
        {"AND clears bits 5 and 3", {0xE6, 0x2B}, 0xFF, 0xFF, 0x2B, h | pv},
        {"RLCA clears bits 5 and 3", {0x07}, 0x94, 0xFE, 0x29, s | z | pv | c},
        {"SCF keeps bits 5 and 3", {0x37}, 0, 0xFE, 0, s | z | pv | c | bits_5_and_3},
        {"CCF moves C to H", {0x3F}, 0, c | n | bits_5_and_3, 0, h | bits_5_and_3},
        {"CPL copies no bits", {0x2F}, 0, 0, 0xFF, h | n},
        {"ADD HL keeps bits 5 and 3", {0x09}, 0, 0xFF, 0, s | z | pv | bits_5_and_3},
        {"ADC HL has Z of all 16 bits", {0xED, 0x4A}, 0, 0xFF, 0, 0},
        {"SBC HL of nothing", {0xED, 0x42}, 0, bits_5_and_3, 0, z | n},
        {"NEG of 80", {0xED, 0x44}, 0x80, 0, 0x80, s | pv | n | c},
        {"LDI keeps bits 5 and 3", {0xED, 0xA0}, 0, 0xFB, 0, s | z | pv | c | bits_5_and_3},
        {"CPI clears bits 5 and 3", {0xED, 0xA1}, 0, 0xFF, 0, z | pv | n | c},
        {"RLD keeps bits 5 and 3", {0xED, 0x6F}, 0x12, 0xFF, 0x10, c | bits_5_and_3},
        {"IN A,(C) of no port", {0xED, 0x78}, 0, z | h | n | c | bits_5_and_3, 0xFF, s | pv | c | bits_5_and_3},
        {"IN A,(n) sets no flags", {0xDB, 0x7F}, 0, z, 0xFF, z},
        {"INI that does not finish", {0xED, 0xA2}, 0, 0xFD, 0, 0xFF & ~z},
        {"OTIR that does not finish", {0xED, 0xB3}, 0, z, 0, z},
    };
    for (const auto& test : cases) {
        load(test.code);
        EXPECT_EQ(af_after(test.a, test.f), make_word(test.a_after, test.f_after)) << test.name;
    }
}

TEST(z80_instructions, each_page_recognises_its_own_opcodes_and_stops_at_the_prefix_of_the_others)
{
    EXPECT_EQ(count_recognised({0xCB}), 256);
    EXPECT_EQ(count_recognised({0xED}), 58);
    EXPECT_EQ(count_recognised({0xDD}), 86);
    EXPECT_EQ(count_recognised({0xFD}), 86);
    // DD CB counts once among the 86 above, because the bytes put behind it are fixed; its page is
    // counted here by itself, with FD.
    EXPECT_EQ(count_recognised({0xFD, 0xCB, 0x05}), 31);
}

TEST(z80_instructions, the_halves_of_an_index_register_take_nine_t_states)
{
    // LD IXH,12h; INC IXL; LD IYL,IYH; LD B,IXH; ADD A,IXH
    load({0xDD, 0x26, 0x12, 0xDD, 0x2C, 0xFD, 0x6C, 0xDD, 0x44, 0xDD, 0x84});
    cpu.iy = 0x3456;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(step(), 9U) << i;
    // IX starts at FFFFh: loading IXH makes 12FFh, and INC IXL wraps to 1200h without a carry into
    // IXH. HL stays 0, so no instruction fell back on H or L.
    EXPECT_THAT((std::array{cpu.ix, cpu.iy, cpu.bc, cpu.hl, cpu.af}), ElementsAre(0x1200, 0x3434, 0x1200, 0, 0x1200));
}

TEST(z80_instructions, a_block_repeat_goes_on_in_the_next_run)
{
    load({0xED, 0xB0});  // LDIR
    space[0x1000] = 0x5A;
    cpu.hl = 0x1000;
    cpu.de = 0x1001;
    cpu.bc = 1000;

    // 500 rounds spend the budget exactly, so one more runs; PC is then back on the LDIR with BC
    // at 499. The last round of all takes 16 instead of 21.
    EXPECT_EQ(run(21 * 500), 21U * 501);
    EXPECT_THAT((std::array{cpu.pc, cpu.bc, cpu.af}), ElementsAre(origin, 499, pv));
    EXPECT_EQ(run(21 * 498), 21U * 498 + 16);
    EXPECT_THAT((std::array{cpu.pc, cpu.bc, cpu.af}), ElementsAre(origin + 2, 0, 0));
    EXPECT_EQ(word_at(0x1000 + 1000), 0x005A);
}

TEST(z80_instructions, a_block_repeat_outlives_its_own_opcode)
{
    load({0xED, 0xB0});
    cpu.hl = 0x1000;
    // The copy begins with the LDIR itself, which turns to zeroes in the first two rounds; the
    // repeat must still go on until BC is 0.
    cpu.de = origin;
    cpu.bc = 300;
    EXPECT_EQ(run(21 * 299), 21U * 299 + 16);
    EXPECT_EQ(cpu.bc, 0);
}

TEST(z80_instructions, cpdr_ends_at_the_byte_that_it_seeks)
{
    load({0xED, 0xB9});
    space[0x0FFF] = 0x77;
    cpu.af = 0x7700;
    cpu.hl = 0x1000;
    cpu.bc = 10;
    // The miss at 1000h takes 21 and the match at 0FFFh takes 16. BC has gone from 10 to 8, not to
    // 0, so pv is set beside z.
    EXPECT_EQ(run(36), 37U);
    EXPECT_THAT((std::array{cpu.hl, cpu.bc, cpu.af}), ElementsAre(0x0FFE, 8, 0x7700 | z | pv | n));
}

TEST(z80_instructions, ports_have_numbers_of_eight_bits)
{
    // OUT (7Fh),A; OUT (10h),A; OUT (C),B; IN A,(71h); IN E,(C); INIR; LD B,2; OTDR
    load({0xD3, 0x7F, 0xD3, 0x10, 0xED, 0x41, 0xDB, 0x71, 0xED, 0x58, 0xED, 0xB2, 0x06, 0x02, 0xED, 0xBB});
    attach_devices();
    cpu.af = 0x1200;
    cpu.bc = 0x0270;
    cpu.hl = 0x1000;

    constexpr u32 time = 11 + 11 + 12 + 11 + 12 + 37 + 7 + 37;
    EXPECT_EQ(run(time - 1), time);
    // Port 10h has no handler and leaves no record. INIR stores 8Fh at 1000h and 1001h and leaves
    // HL at 1002h, so OTDR sends a 0 first, then 8Fh.
    EXPECT_THAT(accesses, ElementsAre("out 007f=12", "out 0070=02", "in 0071", "in 0070", "in 0070", "in 0070",
                                      "out 0070=00", "out 0070=8f"));
    EXPECT_THAT((std::array{cpu.af, cpu.bc, cpu.de, cpu.hl}), ElementsAre(0x8E00 | s | z | n, 0x0070, 0x008F, 0x1000));
}

TEST(z80_instructions, r_follows_the_time_one_reading_behind)
{
    // LD R,A; ten NOPs; LD A,R; LD B,A; LD A,R
    load({0xED, 0x4F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xED, 0x5F, 0x47, 0xED, 0x5F});
    cpu.af = 0xF000;
    cpu.cycle_total = 1000;
    run(9 + 40 + 9 + 4);
    // The first reading returns what LD R,A stored. The second returns the time at which the first
    // began, 1000 + 9 + 40: 1049 / 4 is 262, or 6 in seven bits, and with bit 7 kept from A that
    // is 86h.
    EXPECT_EQ(high_byte(cpu.bc), 0xF0);
    EXPECT_EQ(high_byte(cpu.af), 0x80 | (1000 + 49) / 4 % 128);
    EXPECT_EQ(cpu.r, 0x80 | (1000 + 13) / 4 % 128);
}
