/*
 * Checks what the 68000 and the Z80 find at each address of the console, by reading and writing
 * through the same bus that running code uses. The first fixture covers memory, the VDP ports,
 * control of the Z80, its banked window and the sound chips; the second covers the two controller
 * ports. Z80 behaviour is tested with small hand-assembled programs, which the 68000 side copies
 * into Z80 RAM, releases and then judges by the bytes they stored. Many expectations depend on the
 * state that the step before left, so the order of the accesses matters.
 */
#include "common/log.h"
#include "machine/io_area.h"
#include "machine/log_files.h"
#include "machine/z80_bus.h"
#include "support/machine_test.h"
#include "video/vdp.h"

using testing::ElementsAre;

namespace {

constexpr u32 z80_bus = 0xA11100, z80_reset_line = 0xA11200;

struct bus : machine_test {
    // The Z80 has halted by the time that the write which releases it is over.
    static void run_z80(const std::vector<u8>& program)
    {
        // The reset makes the program start at address 0 once the bus is released. The halt added
        // behind it (76h) keeps the Z80 from running on into older bytes.
        poke(a_word, z80_reset_line, 0);
        for (u32 i = 0; i < program.size(); ++i)
            poke(a_byte, 0xA00000 + i, program[i]);
        poke(a_byte, 0xA00000 + program.size(), 0x76);
        poke(a_word, z80_bus, 0);
    }

    // Sends address bits 15 to 23, lowest first, one per write, alternating words and bytes to
    // cover both sizes. For 0x008000 that is a one and then eight zeros. The nine writes make up a
    // full series, so a following call starts at bit 15 again.
    static void select_bank(u32 base)
    {
        for (int position = 15; position < 24; ++position)
            poke(position % 2 == 0 ? a_byte : a_word, 0xA06000, base >> position & 1);
    }

    // Whether the frame's samples hold any sound.
    static std::array<bool, 2> fm_and_psg_heard()
    {
        // Each call renders a new frame, so notes sound on from one call to the next. Silence
        // means that the samples are all zero.
        audio_render_frame();
        const auto heard = [](const frame_samples& samples) { return samples != frame_samples{}; };
        return {heard(ym2612_buffers[0]), heard(psg_buffer)};
    }
};

TEST_F(bus, the_68000_finds_each_memory_at_its_addresses)
{
    // Work RAM written at 0xFF0010 answers at 0xE00010 too, while 0xE10010 is no further mirror.
    // The cases that expect 0xFFFF have nothing that keeps the written word.
    const struct {
        u32 written, read, expected;
    } cases[]{
        {0x100000, 0x100000, 0x1234}, {0xFF0010, 0xE00010, 0x1234}, {0xA00010, 0xA00010, 0x1234},
        {0xA01FFF, 0xA01FFF, 0x1234}, {0xA02000, 0xA02000, 0xFFFF}, {0x500000, 0x500000, 0xFFFF},
        {0x600000, 0x600000, 0xFFFF}, {0xE10010, 0xE10010, 0xFFFF}, {0xA04000, 0xA04000, 0},
    };
    for (const auto& c : cases) {
        poke(a_word, c.written, 0x1234);
        EXPECT_EQ(peek(a_word, c.read), c.expected) << std::hex << c.written;
    }
    EXPECT_THAT((std::array{peek(a_byte, 0xA00010), peek(a_byte, 0xA00011)}), ElementsAre(0x12, 0x34));
}

TEST_F(bus, code_runs_from_addresses_whose_top_byte_is_set)
{
    poke(a_word, 0xFF8000, 0x7005);  // moveq #5,d0
    poke(a_word, 0x001000, 0x7006);
    // Only 24 bits of the program counter reach the bus: 0xFF001000 fetches from 0x001000 and
    // gives 6, though its top byte looks like work RAM. 0xE08000 mirrors 0xFF8000 and gives 5.
    for (const auto& [pc, d0] : {std::pair{0xFFFF8000, 5U}, {0xFF001000, 6U}, {0xE08000U, 5U}}) {
        m68k_main_context.pc = pc;
        machine_run_68000(m68k_main_context, 1);
        EXPECT_EQ(m68k_main_context.registers[m68k_d0], d0);
    }
}

TEST_F(bus, the_version_register_tells_the_region)
{
    for (const auto& [region, version] : {std::pair{market::usa, 0x80U}, {market::europe, 0xC0}, {market::japan, 0}}) {
        console_region = region;
        EXPECT_EQ(peek(a_byte, 0xA10001), version);
    }
}

TEST_F(bus, the_vdp_takes_words_and_longs_but_no_bytes)
{
    // Register 15 makes the address advance by 2, and the command then points at VRAM 0x10. Had
    // the byte or the word at the odd address been taken, the long would no longer land in 0x10 to
    // 0x13.
    poke(a_word, 0xC00006, 0x8F02);
    poke(a_long, 0xC00004, 0x40100000);
    poke(a_byte, 0xC00000, 0xFF);
    poke(a_word, 0xC00001, 0xFFFF);
    poke(a_long, 0xC00000, 0x12345678);
    EXPECT_EQ(make_long(vram_word(0x10), vram_word(0x12)), 0x12345678U);
}

TEST_F(bus, held_keys_replace_the_status_byte_but_not_the_word)
{
    vdp_status_word = 0xFF9C;
    EXPECT_EQ(peek(a_byte, 0xC00005), 0x9CU);
    hold_keys({KEY_H, KEY_M});
    EXPECT_EQ(peek(a_byte, 0xC00005), 0xA7U);
    EXPECT_EQ(peek(a_word, 0xC00000), 0xFF9CU);
}

TEST_F(bus, the_hv_counter_steps_with_every_read)
{
    hv_counter_high = 0xF8;
    hv_counter_low = 0xFD;
    // Both halves step before they are returned. The next step takes 0xF9 and 0xFE each to 0, and
    // the byte read then moves the low half to 1.
    EXPECT_EQ(peek(a_word, 0xC00008), 0xF9FEU);
    EXPECT_EQ(peek(a_word, 0xC00008), 0U);
    EXPECT_EQ(peek(a_byte, 0xC00009), 1U);
}

TEST_F(bus, the_z80_is_held_and_released_by_exact_values)
{
    // Each step starts from the state that the last one left. So 0x0101 leaves a running Z80
    // running, where 0x0100 then stops it.
    const struct {
        move_size size;
        u32 address, value;
        bool running;
    } steps[]{
        {a_word, z80_bus, 0x0001, false}, {a_word, z80_bus, 0, true}, {a_word, z80_bus, 0x0101, true},
        {a_word, z80_bus, 0x0100, false}, {a_byte, z80_bus, 0, true}, {a_byte, z80_reset_line, 1, true},
        {a_byte, z80_bus, 0x80, false},   {a_byte, z80_bus, 0, true}, {a_byte, z80_reset_line, 0, false},
    };
    for (const auto& step : steps) {
        poke(step.size, step.address, step.value);
        EXPECT_EQ(peek(a_byte, z80_bus), step.running ? 1U : 0) << &step - steps;
        EXPECT_EQ(peek(a_word, z80_bus), step.running ? 0x100U : 0) << &step - steps;
    }
}

TEST_F(bus, only_a_word_release_removes_a_jump_at_the_z80s_interrupt_entry)
{
    // C3h is the Z80's jp, and 0x38 is where interrupt mode 1 enters.
    poke(a_byte, 0xA00038, 0xC3);
    poke(a_byte, z80_bus, 0);
    EXPECT_TRUE(z80_ram[0x38] == 0xC3 && !z80_int_blocked);
    poke(a_word, z80_bus, 0);
    EXPECT_TRUE(z80_ram[0x38] == 0 && z80_int_blocked);
}

TEST_F(bus, the_z80s_window_reads_the_cartridge_and_writes_only_work_ram)
{
    // Address 8001h in the window is bank + 1. The program stores what it read at 1000h and writes
    // back one more: the cartridge keeps 0x42, work RAM takes 0x43, and at 0xE00000 it reads 0xFF
    // and its write is lost.
    const struct {
        u32 bank, read, left;
    } cases[]{{0x008000, 0x42, 0x42}, {0xFF8000, 0x42, 0x43}, {0xE00000, 0xFF, 0x42}};
    for (const auto& c : cases) {
        poke(a_byte, c.bank + 1, 0x42);
        select_bank(c.bank);
        run_z80({0x3A, 0x01, 0x80,    // ld a,(8001h)
                 0x32, 0x00, 0x10,    // ld (1000h),a
                 0x3C,                // inc a
                 0x32, 0x01, 0x80});  // ld (8001h),a
        EXPECT_EQ(peek(a_byte, 0xA01000), c.read) << std::hex << c.bank;
        EXPECT_EQ(peek(a_byte, c.bank + 1), c.left) << std::hex << c.bank;
    }
}

TEST_F(bus, a_word_at_the_z80s_last_address_wraps_inside_the_window)
{
    // The low byte comes from the window's last address and the high byte from its first, so hl is
    // 0x2211, stored as 11h, 22h. A wrap to the Z80's address 0 would have fetched the program's
    // own first byte, 2Ah, instead.
    poke(a_byte, 0x7FFF, 0x11);
    poke(a_byte, 0x0000, 0x22);
    run_z80({0x2A, 0xFF, 0xFF,    // ld hl,(0FFFFh)
             0x22, 0xFF, 0xFF,    // ld (0FFFFh),hl
             0x22, 0x00, 0x10});  // ld (1000h),hl
    EXPECT_EQ(peek(a_word, 0xA01000), 0x1122U);
}

TEST_F(bus, both_processors_write_into_one_series_of_bank_bits)
{
    select_bank(0xFF8000);
    poke(a_byte, 0xA06003, 0);
    run_z80({0x3E, 0x01,          // ld a,1
             0x32, 0x00, 0x60,    // ld (6000h),a
             0x32, 0x01, 0x60});  // ld (6001h),a, which is plain RAM
    poke(a_byte, 0xA06000, 1);
    // Nine writes complete a bank, so the next ones start afresh at bit 15: the 68000's 0, then
    // the Z80's 1 at bit 16 and the 68000's 1 at bit 17. Had 6001h counted, bit 18 would be set as
    // well.
    EXPECT_EQ(z80_bank, 0x030000U);
}

// Channel 4, so through both banks: algorithm 7, the fastest attack for one operator, a pitch, and key on.
constexpr std::array<std::array<u8, 3>, 5> fm_note{
    {{2, 0xB0, 0x07}, {2, 0x50, 0x1F}, {2, 0xA4, 0x22}, {2, 0xA0, 0x69}, {0, 0x28, 0x14}}};

TEST_F(bus, the_68000_plays_the_fm_chip_by_bytes_or_words_and_the_psg_by_bytes)
{
    for (const auto& [port, number, value] : fm_note) {
        // The filled high byte shows that only the low byte of a word counts.
        poke(a_word, 0xA04000 + port, 0xFF00 | number);
        poke(port == 0 ? a_byte : a_word, 0xA04001 + port, 0xFF00 | value);
    }
    // As a word this leaves the PSG silent. The same 0x90 as a byte sets its first channel to full
    // volume, and 0x9F mutes it again.
    poke(a_word, 0xC00010, 0x9090);
    EXPECT_THAT(fm_and_psg_heard(), ElementsAre(true, false));
    poke(a_byte, 0xC00011, 0x90);
    EXPECT_THAT(fm_and_psg_heard(), ElementsAre(true, true));
    poke(a_byte, 0xA07F11, 0x9F);
    EXPECT_THAT(fm_and_psg_heard(), ElementsAre(true, false));
    EXPECT_EQ(peek(a_byte, 0xA04002), 3U);
}

TEST_F(bus, the_z80_plays_both_chips_and_reads_the_status)
{
    std::vector<u8> program{0x3A, 0x03, 0x40, 0x32, 0x00, 0x10};  // ld a,(4003h); ld (1000h),a
    // Appends ld a,value and ld (address),a, with the address low byte first as the Z80 wants it.
    const auto store = [&](u16 address, u8 value) {
        program.insert(program.end(), {0x3E, value, 0x32, low_byte(address), high_byte(address)});
    };
    for (const auto& [port, number, value] : fm_note) {
        store(0x4000 + port, number);
        store(0x4001 + port, value);
    }
    store(0x7F11, 0x90);
    ym2612_status_value = 2;
    run_z80(program);
    EXPECT_THAT(fm_and_psg_heard(), ElementsAre(true, true));
    EXPECT_EQ(z80_ram[0x1000], 2);
}

TEST_F(bus, the_trace_follows_a_write_down_to_the_vdp)
{
    log_enabled = true;
    ASSERT_TRUE(log_open_files());
    poke(a_word, 0xC00004, 0x8F02);
    poke(a_byte, 0xA06000, 1);
    // The files are closed before the text is read back, so that nothing is still waiting in a
    // buffer.
    log_close_files();
    log_enabled = false;
    EXPECT_EQ(read_text("logfile.tov"), "start \n"
                                        "vdp word write address= c00004 data= 8f02\n"
                                        "vdp register write 8f02"
                                        "68kbyte wrote to z80 bank select 1 \n"
                                        "value 1 written to Z80 bank select\n"
                                        "value 8000 z80 bank set\n");
}

// The select line is bit 6 of the port, set in 0xFF and clear in 0xBF, and it decides which
// buttons the next read shows.
struct pads : machine_test {
    // With the select line high, then low.
    static std::array<u32, 2> read(u32 port)
    {
        poke(a_byte, port, 0xFF);
        const u32 high = peek(a_byte, port);
        poke(a_byte, port, 0xBF);
        return {high, peek(a_byte, port)};
    }
};

constexpr u32 port1 = 0xA10003, port2 = 0xA10005;
// A held button reads as 0: Up turns 0x3F into 0x3E, and A turns the 0x30 of the low read into
// 0x20.
constexpr std::array<u32, 2> nothing_held{0x3F, 0x30};

TEST_F(pads, each_button_pulls_its_own_line_low)
{
    JOYSTICK_STICK_INFO& stick = joy[0].stick[0];
    const struct {
        int key1, key2;
        int& joystick;
        std::array<u32, 2> lines;
    } buttons[]{
        {KEY_UP, KEY_HOME, stick.axis[1].d1, {0x3E, 0x30}},  {KEY_DOWN, KEY_END, stick.axis[1].d2, {0x3D, 0x30}},
        {KEY_LEFT, KEY_DEL, stick.axis[0].d1, {0x3B, 0x30}}, {KEY_RIGHT, KEY_PGDN, stick.axis[0].d2, {0x37, 0x30}},
        {KEY_S, KEY_X, joy[0].button[2].b, {0x2F, 0x30}},    {KEY_D, KEY_C, joy[0].button[3].b, {0x1F, 0x30}},
        {KEY_A, KEY_Z, joy[0].button[0].b, {0x3F, 0x20}},    {KEY_ENTER, KEY_RSHIFT, joy[0].button[1].b, {0x3F, 0x10}},
    };
    const auto both = [] { return std::array{read(port1), read(port2)}; };
    for (const auto& button : buttons) {
        SCOPED_TRACE(&button - buttons);
        pad1_joystick = pad2_joystick = pad_on_keyboard;
        hold_keys({button.key1});
        EXPECT_THAT(both(), ElementsAre(button.lines, nothing_held));
        pad1_joystick = pad_on_joystick;
        hold_keys({button.key1, button.key2});
        EXPECT_THAT(both(), ElementsAre(nothing_held, button.lines));
        // Both keys are still held here, so the expected lines also show that neither pad listens
        // to the keyboard any more.
        pad2_joystick = 2;
        button.joystick = 1;
        EXPECT_THAT(both(), ElementsAre(button.lines, nothing_held));
        // The reference leads into the global joystick state, so the button has to be let go
        // before the next round.
        button.joystick = 0;
    }
}

TEST_F(pads, words_reach_the_latches_and_read_the_ports)
{
    hold_keys({KEY_UP, KEY_END});
    poke(a_word, 0xA10004, 0x40);  // port 1's, for all that
    // This is port 2's latch. Its select line goes low, so the held End key stays hidden until
    // 0x40 raises the line again.
    poke(a_word, 0xA1000A, 0x00);
    EXPECT_THAT((std::array{peek(a_word, 0xA10002), peek(a_word, 0xA10004)}), ElementsAre(0x3E, 0x30));
    poke(a_word, 0xA1000A, 0x40);
    EXPECT_EQ(peek(a_word, 0xA10004), 0x3DU);
    EXPECT_EQ(peek(a_byte, 0xA10004), 0U);
}

}  // namespace
