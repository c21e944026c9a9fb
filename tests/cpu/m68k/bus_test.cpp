/*
 * Runs short programs on the rig, or calls the long accesses directly, and checks the order,
 * width, address and data of the bus accesses and which record of a region list serves them.
 * Device accesses are judged by the text in device_log, plain memory by the registers or arrays
 * left behind. rig_load restores the rig's own lists, so a test installs its map only after that
 * call.
 */
#include "cpu/m68k/bus.h"
#include "cpu/m68k/rig.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Regions over plain memory hold words in the host's order, so an array of u16 can back one as it
// is.
template <std::size_t Count>
u8* bytes_of(std::array<u16, Count>& words)
{
    return reinterpret_cast<u8*>(words.data());
}

constexpr u32 bank_start = 0x3000;
std::array<u16, 4> bank;
const m68k_read_region bank_reads[] = {{bank_start, bank_start + 7, nullptr, bytes_of(bank)}, {}};
const m68k_write_region bank_writes[] = {{bank_start, bank_start + 7, nullptr, bytes_of(bank)}, {}};

void install_bank()
{
    cpu.read_byte_regions = cpu.read_word_regions = bank_reads;
    cpu.write_byte_regions = cpu.write_word_regions = bank_writes;
}

}  // namespace

TEST(m68k_bus, a_handler_sees_each_access_of_an_instruction_in_order)
{
    const struct {
        const char* name;
        std::vector<u16> code;
        const char* accesses;
    } cases[] = {
        {"MOVE.B D0,(A0)", {0x1080}, "wb 8=78"},
        {"MOVE.L (A0),-(A0)", {0x2110}, "rw 8, rw a, ww 4=808, ww 6=a0a"},
        {"TST.W 1(A0)", {0x4A68, 1}, "rw 9"},
        {"ADD.L D0,(A0)", {0xD190}, "rw 8, rw a, ww 8=1a3c, ww a=6082"},
        {"SUBX.B -(A0),-(A0)", {0x9108}, "rb 7, rb 6, wb 6=ff"},
        {"CLR.W (A0)", {0x4250}, "ww 8=0"},
        {"ST (A0)", {0x50D0}, "wb 8=ff"},
        {"MOVE SR,(A0)", {0x40D0}, "ww 8=2000"},
        {"BSET #3,(A0)", {0x08D0, 3}, "rb 8, wb 8=8"},
        {"MOVEP.L D0,1(A0)", {0x01C8, 1}, "wb 9=12, wb b=34, wb d=56, wb f=78"},
        {"MOVEM.W (A0),D0-D1", {0x4C90, 0x0003}, "rw 8, rw a"},
        {"MOVEM.L D0-D1,-(A0)", {0x48E0, 0xC000}, "ww 4=0, ww 6=0, ww 0=1234, ww 2=5678"},
    };
    for (const auto& test : cases) {
        rig_load(test.code);
        d[0] = 0x12345678;
        // The set top byte must not reach the handler, which gets a 24-bit address. Each word read
        // repeats its offset, so ADD.L adds 0x08080A0A to 0x12345678 and writes 0x1A3C6082, high
        // word first.
        a[0] = 0xFF000000 + rig_device + 8;
        rig_step();
        EXPECT_EQ(device_log, test.accesses) << test.name;
    }
}

TEST(m68k_bus, a_handler_sees_an_address_register_before_it_steps)
{
    rig_load({0x4660});  // NOT.W -(A0)
    a[0] = rig_device + 8;
    // It runs at the read and at the write. A0 is still 8 past the base at both, and 8 + 8 makes
    // 16; had it stepped first, each would add 6.
    on_device_access = [] { d[1] += a[0] - rig_device; };
    rig_step();
    EXPECT_EQ(d[1], 16U);
    EXPECT_EQ(a[0], rig_device + 6);
}

TEST(m68k_bus, a_long_at_the_edge_of_a_region_depends_on_its_first_word)
{
    rig_load({});
    // A read that starts inside gets all ones for the half outside; one that starts outside is all
    // ones and does not call the device.
    EXPECT_EQ(m68k_read_long(rig_device + 14), 0x0E0EFFFFU);
    EXPECT_EQ(m68k_read_long(rig_device - 2), 0xFFFFFFFFU);
    // A write is split: the half at offset 0 arrives even though the long began outside.
    m68k_write_long(rig_device + 14, 0x11112222);
    m68k_write_long(rig_device - 2, 0x33334444);
    EXPECT_EQ(device_log, "rw e, ww e=1111, ww 0=4444");
}

TEST(m68k_bus, a_long_at_the_top_of_the_address_space_goes_on_at_zero)
{
    std::array<u16, 2> ram{0x1111, 0x2222};
    // Both regions share the same two words. The long at $FFFFFE takes 0x2222 there and then
    // 0x1111 from address 0.
    const m68k_read_region map[] = {{0, 3, nullptr, bytes_of(ram)}, {0xFFFFFC, 0xFFFFFF, nullptr, bytes_of(ram)}, {}};
    rig_load({0x2018, 0x2238, 0xFFFE});  // MOVE.L (A0)+,D0; MOVE.L $FFFE.W,D1
    cpu.read_word_regions = map;
    a[0] = 0xFFFFFFFC;
    m68k_exec(13);
    EXPECT_EQ(d[0], 0x11112222U);
    EXPECT_EQ(d[1], 0x22221111U);
}

TEST(m68k_bus, an_earlier_record_shadows_a_later_one_that_was_used_just_before)
{
    std::array<u16, 1> patch{0x7777};
    std::array<u16, 8> ram{0, 1, 2, 3, 4, 5, 6, 7};
    // MOVEM reads 0 to 6 from the second record, then must find the patch at 8. Reading 10 and
    // then 8 asks the same again.
    const m68k_read_region map[] = {{8, 9, nullptr, bytes_of(patch)}, {0, 15, nullptr, bytes_of(ram)}, {}};
    rig_load({0x4C90, 0x001F, 0x3A38, 10, 0x3C38, 8});  // MOVEM.W (A0),D0-D4; MOVE.W 10.W,D5; MOVE.W 8.W,D6
    cpu.read_word_regions = map;
    m68k_exec(56);
    EXPECT_THAT(std::vector(d, d + 7), ElementsAre(0, 1, 2, 3, 0x7777, 5, 0x7777));
}

TEST(m68k_bus, lists_that_a_handler_installs_hold_from_the_next_access)
{
    std::array<u16, 4> bank{0x5555};
    const m68k_read_region map[] = {{0, 7, nullptr, bytes_of(bank)}, {}};
    rig_load({0x3011, 0x3080, 0x3211});  // MOVE.W (A1),D0; MOVE.W D0,(A0); MOVE.W (A1),D1
    a[0] = rig_device;
    on_device_access = [&] { cpu.read_word_regions = map; };
    m68k_exec(24);
    EXPECT_EQ(d[1], 0x5555U);
}

// Plain memory that the slice has used before must not be reached again through the old lists.
TEST(m68k_bus, lists_that_any_routine_of_the_owner_installs_take_over_every_kind_of_access)
{
    const struct {
        const char* name;
        u16 opcode;
    } cases[] = {
        {"MOVE.B (A0),D2", 0x1410}, {"MOVE.W (A0),D2", 0x3410}, {"MOVE.L (A0),D2", 0x2410},
        {"MOVE.W D2,(A0)", 0x3082}, {"RESET", 0x4E70},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        bank = {0x5566, 0, 0, 0};
        rig_load({0x1011, 0x3011, 0x1280, 0x3280,  // MOVE.B (A1),D0; MOVE.W (A1),D0; MOVE.B D0,(A1); MOVE.W D0,(A1)
                  test.opcode,                     // installs the bank
                  0x1611, 0x3811,                  // MOVE.B (A1),D3; MOVE.W (A1),D4
                  0x1285, 0x3346, 2});             // MOVE.B D5,(A1); MOVE.W D6,2(A1)
        on_device_access = install_bank;
        cpu.reset_routine = install_bank;
        a[0] = rig_device;
        a[1] = bank_start;
        d[5] = 0x77;
        d[6] = 0x8899;
        m68k_exec(1000);
        EXPECT_EQ(d[3], 0x55U);
        EXPECT_EQ(d[4], 0x5566U);
        // The byte write replaces just the high half of 0x5566, which gives 0x7766.
        EXPECT_THAT(bank, ElementsAre(0x7766, 0x8899, 0, 0));
    }
}

TEST(m68k_bus, odd_accesses_at_the_end_of_a_region_stay_inside_it)
{
    std::array<u16, 6> ram{};
    // The region covers ram[1] to ram[4], with a word on either side to show a stray write.
    const m68k_write_region map[] = {{0x100, 0x107, nullptr, bytes_of(ram) + 2}, {}};
    for (u32 address = 0xFD; address < 0x10A; ++address) {
        rig_load({0x3280, 0x2080, 0x3080});  // MOVE.W D0,(A1); MOVE.L D0,(A0); MOVE.W D0,(A0)
        cpu.write_word_regions = map;
        d[0] = 0xFFFFFFFF;
        a[0] = address;
        // The write through A1 makes this the region used just before the writes at the edges.
        a[1] = 0x100;
        m68k_exec(28);
    }
    EXPECT_THAT(ram, ElementsAre(0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0));
}
