/*
 * Enters exceptions: it reads the new PC from the vector, pushes a six-byte frame of SR and old
 * PC, and hands back the new PC for the caller to install.
 */
#include "cpu/m68k/exceptions.h"

#include "cpu/m68k/bus.h"

namespace {

constexpr u32 frame_size = 6;
constexpr u32 unmaskable_level = 7;
constexpr u32 interrupt_time = 44;

}  // namespace

u32 m68k_exception(u32 vector_address, u32 stacked_pc)
{
    const u32 new_pc = m68k_read_long(vector_address);
    // Packed before the mode switch, so that the frame holds the old mode.
    const u16 stacked_sr = m68k_pack_sr();
    m68k_set_supervisor_mode(true);

    u32& sp = m68k_current_context.registers[m68k_sp];
    const u32 frame = sp - frame_size;
    m68k_write_long(frame + sizeof stacked_sr, stacked_pc);
    m68k_write_word(frame, stacked_sr);
    sp = frame;
    return new_pc;
}

// A request that is refused is lost.
void m68k_interrupt(u32 level)
{
    m68k_context& cpu = m68k_current_context;
    level = bits(level, 2, 0);
    if (level <= bits(cpu.sr, 10, 8) && level != unmaskable_level)
        return;

    // m68k_exception packs SR from the live flags, so the saved ones are loaded first.
    m68k_set_ccr(cpu.sr);
    cpu.pc = m68k_exception(m68k_vector_interrupts + m68k_vector_size * level, cpu.pc);
    cpu.sr = (m68k_pack_sr() & ~sr_interrupt_mask) | level << 8;
    cpu.cycle_total += interrupt_time;
    cpu.stopped = 0;
}
