/*
 * Answers the sub 68000's CD-BIOS calls with the host's own drive. The hook points the BIOS's
 * entry at a five-word routine, and that routine's write to 0x0E0100 is what the memory map turns
 * into a call of the word handler. The handler ignores the written value and takes its arguments
 * from the running CPU's registers, so it depends on being called in the middle of that write.
 * scd_run_frame sets the hook both before and after it runs the processors.
 */
#include "segacd/cd_bios.h"

#include "common/byte_order.h"
#include "common/log.h"
#include "common/memories.h"
#include "cpu/m68k/bus.h"
#include "platform/cd_kit.h"

namespace {

constexpr u32 entry_pointer = 0x5F24;  // in program RAM
constexpr u32 stub_address = 0x0E0000;
constexpr std::array<u16, 5> stub{0x33F8, 0x0000, 0x000E, 0x0100,  // move.w (0).w,(0x0E0100).l
                                  0x4E75};                         // rts

constexpr u16 open_door = 0x0A;
constexpr u16 play_from_track = 0x11;
constexpr u16 play_one_track = 0x12;

// These are logged, and nothing more.
struct logged_call {
    u16 function;
    const char* name;
};
constexpr logged_call logged_calls[]{
    {0x17, "Rom Read"}, {0x20, "Rom ReadN"},   {0x21, "Rom ReadE"}, {0x80, "CDBCHK"},   {0x81, "CDBSTAT"},
    {0x82, "CDBSTAT"},  {0x83, "CDBTOCWRITE"}, {0x84, "CDBPAUSE"},  {0x85, "FDRSET"},   {0x86, "FDRCHG"},
    {0x87, "CDCSTART"}, {0x88, "CDCSTARTP"},   {0x89, "CDCSTOP"},   {0x8A, "CDCSTAT"},  {0x8B, "CDCREAD"},
    {0x8C, "CDCTRN"},   {0x8D, "CDCACK"},      {0x8E, "SCDINIT"},   {0x8F, "SCDSTART"},
};

}  // namespace

void scd_hook_cd_bios()
{
    u8* const pointer = &scd_prg_ram[entry_pointer];
    // The top byte of the pointer is kept and the low 24 bits are replaced: 0x12345678 becomes
    // 0x120E0000.
    store_host_long(pointer, (load_host_long(pointer) & 0xFF000000) | stub_address);
    for (std::size_t i = 0; i < stub.size(); ++i)
        store_host_word(&scd_cdbios_stub[2 * i], stub[i]);
}

u32 bus_sub_cdbios_rb(u32, const m68k_read_region&)
{
    return 0;
}

void bus_sub_cdbios_wb(u32, u32, const m68k_write_region&)
{
}

// D0 names the function and A0 points at its argument.
void bus_sub_cdbios_ww(u32, u32, const m68k_write_region&)
{
    const u32 d0 = m68k_current_context.registers[m68k_d0];
    const u32 a0 = m68k_current_context.registers[m68k_a0];
    scd_trace("sub cpu- cdbios write  = %x\n", d0);

    // Only the low word of D0 counts: 0xABCD0012 still names function 0x12.
    const u16 function = low_word(d0);
    if (function == open_door)
        cd_status = cdk_open_door();
    if (function == play_from_track || function == play_one_track)
        cd_status = cdk_play_track(m68k_read_word(a0));
    for (const logged_call& call : logged_calls) {
        if (call.function == function)
            scd_trace("sub cpu- cdbios %s  = %x\n", call.name, a0);
    }
}
