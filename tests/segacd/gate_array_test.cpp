/*
 * Checks the registers through which the main and the sub 68000 talk to each other, and the memory
 * that those registers share out. No BIOS is booted: the fixture switches the Sega CD on by hand
 * in 2M mode, and the tests poke and peek from either processor's side. Some writes act at once,
 * while others are requests that wait for a frame, so the tests look before and after run_frame.
 * The register numbers in the names and pairs are decimal.
 */
#include "common/log.h"
#include "machine/log_files.h"
#include "segacd/maps.h"
#include "support/headless_sega_cd.h"
#include "support/machine_test.h"

using testing::ElementsAre;

namespace {

// The same gate array, as the main 68000 and the sub 68000 address it.
constexpr u32 main_gate = 0xA12000, sub_gate = 0xFF8000;
m68k_context& sub = m68k_sub_context;

struct gate_array : machine_test {
    gate_array()
    {
        forget_sega_cd();
        scd_mode = true;
        scd_setup_2m();
    }

    // Neither processor has a program, so only the requests are served.
    static void run_frame()
    {
        // Mask 7 in the main 68000's status register also keeps its ordinary interrupts out. The
        // sub 68000's is left alone, since a test reads from it whether an interrupt was taken.
        m68k_main_context.pc = sub.pc = 0x900000;
        m68k_main_context.sr = 0x2700;
        scd_run_frame();
    }
};

TEST_F(gate_array, registers_14_to_47_are_shared)
{
    // The numbers lie on both sides of each limit. The main 68000 writes a word, then the sub
    // 68000 replaces its low byte, so a shared register goes from 0x1234 to 0x1256 and shows that
    // both sides reach the same bytes.
    for (const auto& [number, shared] : {std::pair{12U, false}, {14, true}, {46, true}, {48, false}}) {
        poke(a_word, main_gate + number, 0x1234);
        EXPECT_EQ(peek(a_word, sub_gate + number, sub), shared ? 0x1234U : 0) << number;
        poke(a_byte, sub_gate + 0x100 + number + 1, 0x56, sub);  // a write sees eight bits of its address
        EXPECT_EQ(peek(a_word, main_gate + number), shared ? 0x1256U : 0) << number;
        // Reads do not repeat every 0x100 bytes as writes do, so the same address gives 0 here.
        EXPECT_EQ(peek(a_word, sub_gate + 0x100 + number, sub), 0U) << number;
    }
}

TEST_F(gate_array, requests_show_until_the_frame_has_served_them)
{
    poke(a_byte, sub_gate + 0x33, 0xFF, sub);
    // Of the eight bits written, only bits 1 to 6 are kept.
    EXPECT_EQ(peek(a_byte, sub_gate + 0x33, sub), 0x7EU);
    poke(a_byte, sub_gate + 1, 0, sub);
    poke(a_word, main_gate, 0x0100);
    // While the requests wait, their bits read 0. The frame turns them to 1, which takes the word
    // from 0x8000 to 0x8101 and the byte from 0xF0 to 0xF1.
    EXPECT_THAT((std::array{peek(a_word, main_gate), peek(a_byte, sub_gate + 1, sub)}), ElementsAre(0x8000, 0xF0));
    run_frame();
    EXPECT_THAT((std::array{peek(a_word, main_gate), peek(a_byte, sub_gate + 1, sub)}), ElementsAre(0x8101, 0xF1));
}

TEST_F(gate_array, a_level_2_request_that_finds_the_level_disabled_is_dropped)
{
    // The first request comes while level 2 is disabled. Enabling it afterwards must not bring
    // that request back, so the status register stays 0 until a second one is made. 0x2200 is then
    // supervisor mode with mask 2, as the 68000 sets them when it takes the interrupt.
    scd_sub_reset_request = false;
    poke(a_byte, main_gate, 1);
    run_frame();
    poke(a_byte, sub_gate + 0x33, 0x04, sub);
    run_frame();
    EXPECT_EQ(sub.sr, 0);
    poke(a_byte, main_gate, 1);
    run_frame();
    EXPECT_EQ(sub.sr & 0x2700, 0x2200);
}

TEST_F(gate_array, the_drives_status_comes_from_the_counter_and_the_command)
{
    scd_cdd_counter = 0x20;
    for (u32 i = 2; i < 8; ++i)
        poke(a_byte, sub_gate + 0x42 + i, i, sub);
    std::vector<u32> status;
    for (u32 number = 0x38; number <= 0x41; ++number)
        status.push_back(peek(a_byte, sub_gate + number, sub));
    // Reading 0x38 gives the counter and then adds 10, so 0x39 gives 0x2A. The six bytes written
    // at 0x44 to 0x49 follow, then a 0. The last is the inverted sum's low four bits: 0x20 + 0x2A
    // + 27 is 0x65, which gives 0xA.
    EXPECT_THAT(status, ElementsAre(0x20, 0x2A, 2, 3, 4, 5, 6, 7, 0, ~(0x20 + 0x2A + 27) & 0xF));

    scd_cdd_counter = 0xF6;
    // Both halves show 0xF6 because the counter moves on only with the high byte's read. Adding 10
    // then makes 0x100, which becomes 0.
    EXPECT_EQ(peek(a_word, sub_gate + 0x38, sub), 0xF6F6U) << "the low byte is read first";
    EXPECT_EQ(scd_cdd_counter, 0);
}

TEST_F(gate_array, the_main_68000_sets_its_line_interrupts_vector)
{
    poke(a_long, 0x70, 0xFFFF0000);
    // The register supplies the vector's low half, and the high half stays 0xFFFF.
    poke(a_word, main_gate + 6, 0xFD0C);
    EXPECT_EQ(peek(a_long, 0x70), 0xFFFFFD0CU);
}

TEST_F(gate_array, word_ram_is_shared_in_2m_mode_and_swapped_in_1m_mode)
{
    // In 2M mode both processors see the whole 256 KB, so the last byte for one is the last byte
    // for the other.
    poke(a_byte, 0x23FFFF, 0x55);
    EXPECT_EQ(peek(a_byte, 0x0BFFFF, sub), 0x55U);
    EXPECT_EQ(peek(a_byte, main_gate + 3), 3U);

    // In 1M mode each processor has a bank of 128 KB that repeats in its window: what is written
    // at 0x220000 is read at 0x200000, and 0x0A0000 at 0x080000.
    poke(a_byte, sub_gate + 3, 5, sub);
    poke(a_word, 0x220000, 0xAAAA);
    poke(a_word, 0x0A0000, 0xBBBB, sub);
    // This only asks for the swap. Until the frame serves it, the register reads 7 and both sides
    // keep their banks; afterwards it reads 4 and the two words have changed places.
    poke(a_byte, main_gate + 3, 0);
    const auto seen = [] {
        return std::array{peek(a_byte, main_gate + 3), peek(a_word, 0x200000), peek(a_word, 0x080000, sub),
                          peek(a_word, 0x0C0000, sub)};
    };
    EXPECT_THAT(seen(), ElementsAre(7, 0xAAAA, 0xBBBB, 0xBBBB));
    run_frame();
    EXPECT_THAT(seen(), ElementsAre(4, 0xBBBB, 0xAAAA, 0xAAAA));
}

TEST_F(gate_array, only_code_follows_the_bank_and_only_once_the_mode_is_set)
{
    poke(a_word, 0x00000, 0x1111, sub);
    poke(a_word, 0x40000, 0x2222, sub);
    const auto code_and_data = [] {
        const u32 data = peek(a_word, 0x20000);
        return std::array{m68k_fetch_word(0x20000), data};
    };
    // The top two bits choose the bank: 2 times 0x20000 is 0x40000. Code fetches follow only after
    // the sub 68000 has written the mode, and data reads stay with the first bank.
    poke(a_byte, main_gate + 3, 0x80);
    EXPECT_THAT(code_and_data(), ElementsAre(0x1111, 0x1111));
    poke(a_byte, sub_gate + 3, 0, sub);
    EXPECT_THAT(code_and_data(), ElementsAre(0x2222, 0x1111));

    // The first address beyond the 68000's 24 bits, where there is nothing to fetch.
    m68k_main_context.pc = 0x01000000;
    m68k_set_context(m68k_main_context);
    EXPECT_EQ(m68k_exec(1), m68k_slice_fetch_fault);
}

TEST_F(gate_array, a_dma_from_word_ram_copies_bytes_as_the_main_68000_sees_them)
{
    poke(a_long, 0x23FFFC, 0x11223344);
    // The source registers hold half the address, so 0x11FFFE stands for 0x23FFFC. The length of 5
    // is taken as bytes: four from the end of word RAM and an FF from beyond it. They land one
    // after another from 0xFFFE, through the wrap to 0, whatever step register 15 sets.
    for (const u16 word : {0x8F08, 0x9305, 0x9400, 0x95FE, 0x96FF, 0x9711, 0x7FFE, 0x0083})
        poke(a_word, 0xC00004, word);
    EXPECT_THAT((std::array{vram_word(0xFFFE), vram_word(0), vram_word(2)}), ElementsAre(0x1122, 0x3344, 0xFF00));
}

TEST_F(gate_array, held_keys_write_into_the_registers)
{
    hold_keys({KEY_Z, KEY_X, KEY_V});
    scd_cdd_counter = 0x254;
    run_frame();
    EXPECT_THAT((std::array{peek(a_long, main_gate + 14), u32{scd_cdd_counter}}), ElementsAre(0x00F0FF00, 0x255));
    run_frame();
    // From 0x255 the counter goes back to 0.
    EXPECT_EQ(scd_cdd_counter, 0);
}

TEST_F(gate_array, every_access_and_call_is_logged_when_asked)
{
    ASSERT_TRUE(log_open_files());
    // The files are open but logging is still off, so this write must leave no line.
    poke(a_byte, main_gate + 5, 1);
    scd_log_enabled = true;
    // A word is logged as two byte writes, the low byte at the odd number first.
    poke(a_word, main_gate + 4, 0x0102);
    poke(a_byte, sub_gate + 4, 9, sub);
    poke(a_byte, sub_gate + 5, 9, sub);
    peek(a_byte, sub_gate + 3, sub);
    sub.registers[m68k_a0] = 0x1234;
    // The value is wider than a word on purpose: the log shows it whole, as 10082, next to what A0
    // holds.
    poke(a_word, 0x0E0100, 0x10082, sub);
    scd_log_enabled = false;
    log_close_files();
    EXPECT_EQ(read_text("segacd.log"), "start \n"
                                       "main cpu- write into gatearray  gatenum = 5 gatedata = 2\n"
                                       "main cpu- CDC write data=\n"
                                       "main cpu- write into gatearray  gatenum = 4 gatedata = 1\n"
                                       "main cpu- CDC write data=\n"
                                       "main cpu- CDC write data=\n"
                                       "sub cpu- write into gatearray  gatenum = 4 gatedata = 9\n"
                                       "sub cpu- cdc write  9 \n"
                                       "sub cpu- write into gatearray  gatenum = 5 gatedata = 9\n"
                                       "sub cpu- cdc  9 \n"
                                       "sub cpu- read memory mode = 2\n"
                                       "sub cpu- read from gatearray  gateaddress = 3 gatedata = 3\n"
                                       "sub cpu- cdbios write  = 10082\n"
                                       "sub cpu- cdbios CDBSTAT  = 1234\n");
}

}  // namespace
