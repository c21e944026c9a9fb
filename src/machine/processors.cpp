/*
 * Brackets each 68000 operation with a load and a store of the caller's context, and passes time
 * and interrupts on to the Z80 only when its flags allow.
 */
#include "machine/processors.h"

#include "common/settings.h"
#include "cpu/z80/z80.h"
#include "machine/io_area.h"
#include "video/vdp_registers.h"

void machine_run_68000(m68k_context& context, s32 cycles)
{
    m68k_set_context(context);
    m68k_exec(cycles);
    // Without this store, the next load would throw away what the slice has done.
    m68k_get_context(context);
}

void machine_interrupt_68000(m68k_context& context, u32 level)
{
    m68k_set_context(context);
    m68k_interrupt(level);
    m68k_get_context(context);
}

void machine_reset_68000(m68k_context& context)
{
    m68k_set_context(context);
    m68k_reset();
    m68k_get_context(context);
}

void machine_raise_line_interrupt()
{
    if (hint_enabled && vdp_wants_line_interrupt())
        machine_interrupt_68000(m68k_main_context, line_interrupt_level);
}

void machine_run_z80(s32 tstates)
{
    // A held Z80 loses this time; it is not made up after a release.
    if (z80_running)
        z80_exec(tstates);
}

void machine_interrupt_z80()
{
    if (z80_running && !z80_int_disabled && !z80_int_blocked)
        z80_interrupt(0);
}
