// MOVEM.
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/operands.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/run_state.h"

#include <bit>

namespace {

// Copies a list of registers to or from consecutive memory, as words or longs. for_each_listed
// turns the mask into register numbers, and the handlers step a local address along while
// charge_register spends the time of each transfer. What they return covers just the fixed part of
// the cost. The address register is written back after the loop, in the two modes that change it.
template <typename Visit>
void for_each_listed(u32 list, Visit visit)
{
    // Clearing the lowest set bit moves on to the next: 0b1010 visits 1, then 3. An empty list
    // visits nothing.
    for (; list != 0; list &= list - 1)
        visit(std::countr_zero(list));
}

// Charged as the list is walked, where a bus handler can see it.
template <typename Size>
void charge_register()
{
    m68k_charge(by_size<Size>(4, 8));
}

template <typename Size, ea_mode Mode>
int m68k_op_movem_to_memory(m68k_instruction& in)
{
    // The list comes before the extension words of the address, so it has to be fetched first.
    const u16 list = fetch<u16>(in);
    u32 address = ea_address<Size, Mode>(in);
    for_each_listed(list, [&](int number) {
        write_memory<Size>(in, address, m68k_current_context.registers[number]);
        address += sizeof(Size);
        charge_register<Size>();
    });
    return 4 + ea_time<u16>(Mode);
}

// The list of -(An) begins with A7, so that memory ends up in the same order as by the other modes.
template <typename Size>
int m68k_op_movem_downward(m68k_instruction& in)
{
    u32 address = address_register(in, ea_field::y);
    for_each_listed(fetch<u16>(in), [&](int number) {
        charge_register<Size>();
        address -= sizeof(Size);
        // Bit 0 stands for A7 and bit 15 for D0. The base register is still unchanged here, so if
        // listed it is stored with its initial value.
        write_memory<Size>(in, address, m68k_current_context.registers[m68k_sp - number]);
    });
    address_register(in, ea_field::y) = address;
    return 8;
}

template <typename Size, ea_mode Mode>
int m68k_op_movem_to_registers(m68k_instruction& in)
{
    const u16 list = fetch<u16>(in);
    u32 address = ea_address<Size, Mode>(in);
    for_each_listed(list, [&](int number) {
        // A loaded word fills the whole register, data registers included: 0x8000 becomes
        // 0xFFFF8000.
        m68k_current_context.registers[number] = sign_extended(read_memory<Size>(in, address));
        address += sizeof(Size);
        charge_register<Size>();
    });
    // Written after the loads, so the final address replaces whatever the list loaded into the
    // base register.
    if (Mode == ea_mode::postincrement)
        address_register(in, ea_field::y) = address;
    return 8 + ea_time<u16>(Mode);
}

}  // namespace

void m68k_assign_movem()
{
    for_each_mode<ea_control_alterable>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_movem_to_memory<u16, Mode>>("0100 1000 10 eeeeee", form);
        assign<m68k_op_movem_to_memory<u32, Mode>>("0100 1000 11 eeeeee", form);
    });
    assign<m68k_op_movem_downward<u16>>("0100 1000 10 100 yyy");
    assign<m68k_op_movem_downward<u32>>("0100 1000 11 100 yyy");
    for_each_mode<ea_control | ea_only(ea_mode::postincrement)>([]<ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_movem_to_registers<u16, Mode>>("0100 1100 10 eeeeee", form);
        assign<m68k_op_movem_to_registers<u32, Mode>>("0100 1100 11 eeeeee", form);
    });
}
