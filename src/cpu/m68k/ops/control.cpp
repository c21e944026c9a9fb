// Jumps, returns, traps, stack frames and system control.
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"

namespace {

// Changes the flow of control: handlers move the pc, build and unwind stack frames, or replace the
// status register, and return the cycles they took. They share the instruction's pc, the active
// stack pointer and m68k_current_context. The order of reads, pushes and jumps matters in most of
// them, since a later step overwrites what an earlier one needs. m68k_assign_control binds them
// and wraps the supervisor ones in privileged.
constexpr int jump_time(ea_mode mode)
{
    constexpr std::array<int, ea_mode_count> times{0, 0, 8, 0, 0, 10, 14, 10, 12, 10, 14, 0};
    return times[static_cast<int>(mode)];
}

template <ea_mode Mode>
int m68k_op_jmp(m68k_instruction& in)
{
    jump_to(in, ea_address<u32, Mode>(in));
    return jump_time(Mode);
}

template <ea_mode Mode>
int m68k_op_jsr(m68k_instruction& in)
{
    // Working out the target consumes its extension words, so the pc is the return address only
    // after this. It also comes before the push, so that a target based on A7 uses the old stack
    // pointer.
    const u32 target = ea_address<u32, Mode>(in);
    const u32 return_address = pc_address(in);
    jump_to(in, target);
    push(in, return_address);
    return 8 + jump_time(Mode);
}

int m68k_op_rts(m68k_instruction& in)
{
    jump_to(in, pop<u32>(in));
    return 16;
}

// The whole frame is popped before a new SR can put the stack pointer away.
template <void (*SetStatus)(u16)>
int return_with_status(m68k_instruction& in)
{
    // The status word lies on top of the stack with the long pc behind it, 6 bytes together.
    const u16 status = pop<u16>(in);
    jump_to(in, pop<u32>(in));
    SetStatus(status);
    return 20;
}

constexpr auto m68k_op_rtr = return_with_status<m68k_set_ccr>;
constexpr auto m68k_op_rte = return_with_status<m68k_set_sr>;

int m68k_op_trap(m68k_instruction& in)
{
    // The low four bits of the opcode pick the vector: TRAP #5 takes the one 5 * m68k_vector_size
    // past m68k_vector_traps.
    take_exception(in, m68k_vector_traps + m68k_vector_size * bits(in.opcode, 3, 0));
    return m68k_exception_time;
}

int m68k_op_trapv(m68k_instruction& in)
{
    if (!m68k_run_state.overflow)
        return 4;
    take_exception(in, m68k_vector_trapv);
    return 4 + m68k_exception_time;  // the silicon takes 34 in all
}

int m68k_op_link(m68k_instruction& in)
{
    u32& frame = address_register(in, ea_field::y);
    // With A7 at 0x1000, the old frame pointer goes to 0x0FFC, the register becomes 0x0FFC, and a
    // displacement of 0xFFF8, or -8, leaves A7 at 0x0FF4.
    push(in, frame);
    frame = m68k_stack_pointer();
    m68k_stack_pointer() += sign_extended(fetch<u16>(in));
    return 16;
}

int m68k_op_unlk(m68k_instruction& in)
{
    u32& frame = address_register(in, ea_field::y);
    // Resetting the stack pointer drops the locals and uncovers the frame pointer that LINK saved,
    // which must be popped next.
    m68k_stack_pointer() = frame;
    frame = pop<u32>(in);
    return 12;
}

int m68k_op_move_to_usp(m68k_instruction& in)
{
    // The handler is entered through privileged, so the active stack pointer is the supervisor's
    // and the other one is the user's.
    m68k_current_context.other_sp = address_register(in, ea_field::y);
    return 4;
}

int m68k_op_move_from_usp(m68k_instruction& in)
{
    address_register(in, ea_field::y) = m68k_current_context.other_sp;
    return 4;
}

int m68k_op_nop(m68k_instruction&)
{
    return 4;
}

// The rest of the budget passes in waiting.
int m68k_op_stop(m68k_instruction& in)
{
    m68k_set_sr(fetch<u16>(in));
    m68k_current_context.stopped = 1;
    return m68k_spend_rest(4);
}

int m68k_exit_at_instruction(m68k_instruction& in)
{
    // Steps back over the opcode, so that the slice is left with the address of this same
    // instruction, and no cycles are charged for it.
    in.pc -= 2;
    m68k_abandon_slice(pc_address(in) & m68k_address_mask);
    return 0;
}

// Without a routine the processor never gets past the instruction.
int m68k_op_reset(m68k_instruction& in)
{
    if (!m68k_current_context.reset_routine)
        return m68k_exit_at_instruction(in);
    m68k_current_context.reset_routine();
    m68k_drop_stale_shortcuts();
    return 132;
}

}  // namespace

void m68k_assign_control()
{
    assign<m68k_op_trap>("0100 1110 0100 vvvv");
    assign<m68k_op_link>("0100 1110 0101 0yyy");
    assign<m68k_op_unlk>("0100 1110 0101 1yyy");
    // Handlers that reach supervisor state go through privileged. RTR does without, as it restores
    // just the condition codes.
    assign<privileged<m68k_op_move_to_usp>>("0100 1110 0110 0yyy");
    assign<privileged<m68k_op_move_from_usp>>("0100 1110 0110 1yyy");
    assign<privileged<m68k_op_reset>>("0100 1110 0111 0000");
    assign<m68k_op_nop>("0100 1110 0111 0001");
    assign<privileged<m68k_op_stop>>("0100 1110 0111 0010");
    assign<privileged<m68k_op_rte>>("0100 1110 0111 0011");
    assign<m68k_op_rts>("0100 1110 0111 0101");
    assign<m68k_op_trapv>("0100 1110 0111 0110");
    assign<m68k_op_rtr>("0100 1110 0111 0111");
    for_each_mode<ea_control>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_jsr<Mode>>("0100 1110 10 eeeeee", form);
        assign<m68k_op_jmp<Mode>>("0100 1110 11 eeeeee", form);
    });
}
