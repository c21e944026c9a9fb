// ORI, ANDI, SUBI, ADDI, EORI and CMPI, and the logical three on CCR and SR.
#include "cpu/m68k/exceptions.h"
#include "cpu/m68k/opcode_table.h"
#include "cpu/m68k/ops/families.h"
#include "cpu/m68k/ops/two_operands.h"

namespace {

// Combines a constant from the instruction stream with an operand or with the status register.
// with_immediate serves the five operations that store a result, CMPI has its own handler because
// it stores none, and on_status covers the CCR and SR forms. The constant has to be fetched before
// the operand is addressed, because its words come first in the stream. m68k_assign_immediate
// binds the handlers, with the SR forms behind privileged.
template <typename Size, ea_mode Mode, alu_operation<Size> Operation, int LongRegisterTime = 16>
int with_immediate(m68k_instruction& in)
{
    combine_into<Size, Mode, Operation>(in, fetch<Size>(in));
    if (Mode == ea_mode::data_register)
        return by_size<Size>(8, LongRegisterTime);
    return by_size<Size>(12, 20) + ea_time<Size>(Mode);
}

template <typename Size, ea_mode Mode>
constexpr auto m68k_op_ori = with_immediate<Size, Mode, alu_or>;
// ANDI on a long register takes 14 cycles, where the other four operations take the default of 16.
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_andi = with_immediate<Size, Mode, alu_and, 14>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_subi = with_immediate<Size, Mode, alu_subtract>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_addi = with_immediate<Size, Mode, alu_add>;
template <typename Size, ea_mode Mode>
constexpr auto m68k_op_eori = with_immediate<Size, Mode, alu_eor>;

template <typename Size, ea_mode Mode>
int m68k_op_cmpi(m68k_instruction& in)
{
    // Fetched in its own statement: as two arguments of one call, the reads could happen in either
    // order, and the operand's extension words follow the constant.
    const Size source = fetch<Size>(in);
    alu_compare(read_operand<Size, Mode>(in), source);
    // Nothing is written back, so a long in memory has a base of 12 cycles rather than the 20 of
    // with_immediate.
    return by_size<Size>(8, Mode == ea_mode::data_register ? 14 : 12) + ea_time<Size>(Mode);
}

template <typename Logic, void (*SetStatus)(u16)>
int on_status(m68k_instruction& in)
{
    // Both kinds fetch a whole word and combine it with the packed SR, and the setter decides
    // which part takes effect. ORI of 0x0011 to an SR of 0x2700 passes on 0x2711.
    SetStatus(Logic{}(m68k_pack_sr(), fetch<u16>(in)));
    return 20;
}

constexpr auto m68k_op_ori_ccr = on_status<std::bit_or<u16>, m68k_set_ccr>;
constexpr auto m68k_op_andi_ccr = on_status<std::bit_and<u16>, m68k_set_ccr>;
constexpr auto m68k_op_eori_ccr = on_status<std::bit_xor<u16>, m68k_set_ccr>;
constexpr auto m68k_op_ori_sr = on_status<std::bit_or<u16>, m68k_set_sr>;
constexpr auto m68k_op_andi_sr = on_status<std::bit_and<u16>, m68k_set_sr>;
constexpr auto m68k_op_eori_sr = on_status<std::bit_xor<u16>, m68k_set_sr>;

}  // namespace

void m68k_assign_immediate()
{
    for_each_form<ea_data_alterable>([]<typename Size, ea_mode Mode>(opcode_fields form) {
        assign<m68k_op_ori<Size, Mode>>("0000 0000 ss eeeeee", form);
        assign<m68k_op_andi<Size, Mode>>("0000 0010 ss eeeeee", form);
        assign<m68k_op_subi<Size, Mode>>("0000 0100 ss eeeeee", form);
        assign<m68k_op_addi<Size, Mode>>("0000 0110 ss eeeeee", form);
        assign<m68k_op_eori<Size, Mode>>("0000 1010 ss eeeeee", form);
        assign<m68k_op_cmpi<Size, Mode>>("0000 1100 ss eeeeee", form);
    });
    // 111100 is the immediate mode, which is not data alterable, so the loop above leaves these
    // opcodes free. The size bits tell CCR, 00, from SR, 01.
    assign<m68k_op_ori_ccr>("0000 0000 00 111100");
    assign<m68k_op_andi_ccr>("0000 0010 00 111100");
    assign<m68k_op_eori_ccr>("0000 1010 00 111100");
    assign<privileged<m68k_op_ori_sr>>("0000 0000 01 111100");
    assign<privileged<m68k_op_andi_sr>>("0000 0010 01 111100");
    assign<privileged<m68k_op_eori_sr>>("0000 1010 01 111100");
}
