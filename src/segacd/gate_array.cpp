/*
 * Decodes the gate array's register reads and writes for both 68000s. A write changes state that
 * the two sides share, and the other side sees it through its own read function. Swaps of word
 * RAM, resets and level 2 interrupts are only noted here, and scd_service_requests carries them
 * out at the end of a frame. A mode set by the sub side takes effect at once, through new maps.
 * Numbers that no case names fall to the shared registers or, on the sub side, to the drive.
 */
#include "segacd/gate_array.h"

#include "common/byte_order.h"
#include "common/log.h"
#include "common/memories.h"
#include "machine/processors.h"
#include "segacd/drive_registers.h"
#include "segacd/maps.h"
#include "segacd/state.h"

namespace {

enum main_register : u8 {
    main_int2 = 0,
    main_sub_control = 1,
    main_cdc_mode = 4,
    main_cdc_address = 5,
    main_hint_high = 6,
    main_hint_low = 7,
};

enum sub_register : u8 {
    sub_lamps = 0,
    sub_peripherals = 1,
    sub_cdc_mode = 4,
    sub_cdc_address = 5,
    sub_cdc_data = 6,
    sub_int_mask = 0x33,
    sub_subcode_status = 0x69,
};

// On both sides.
constexpr u32 write_protect = 2;
constexpr u32 memory_mode = 3;

constexpr u32 hint_vector_low_word = 0x72;

bool is_shared(u32 number)
{
    return number >= 14 && number <= 47;
}

// In 2M mode this is 3. In 1M mode bit 1 tells that a swap is waiting and bit 0 is scd_ret: with
// both set it is 7, and after the swap, which clears the one and flips the other, it is 4.
u8 memory_mode_byte()
{
    return scd_word_ram_mode == mode_2m ? 0b011 : 0b100 | scd_swap_request << 1 | int{scd_ret};
}

// Bit 0 clear asks for a reset, and writing it as 1 later does not withdraw the request. Bit 1
// holds the bus for as long as it stays set, and keeps scd_run_frame from running the sub 68000.
void write_sub_control(u8 data)
{
    if (!bit(data, 0)) {
        scd_sub_reset_request = true;
        scd_trace("main cpu- Sub cpu reset request\n");
    }
    scd_sub_bus_request = bit(data, 1);
    if (scd_sub_bus_request)
        scd_trace("main cpu- Sub cpu bus request\n");
    else
        scd_trace("main cpu- Sub cpu running %x\n", m68k_main_context.pc);
}

// The main 68000's map follows the new bank only when the sub 68000 next sets the mode.
void write_main_memory_mode(u8 data)
{
    // The top two bits: 0x80 selects bank 2, and in 1M mode also asks for a swap, as its bit 1 is
    // clear.
    scd_prg_bank = bits(data, 7, 6);
    scd_trace("main cpu- Sub cpu bank set  %x pc=%x\n", scd_prg_bank, m68k_main_context.pc);
    if (bit(data, 1) && scd_word_ram_mode == mode_2m)
        scd_trace("main cpu- two M area assigned to %x (0=main 1=sub)\n", 1);
    if (!bit(data, 1) && scd_word_ram_mode == mode_1m) {
        scd_swap_request = true;
        scd_trace("main cpu- word ram swap request\n");
    }
}

u8 read_main_register(u32 number)
{
    switch (number) {
    case main_int2:
        scd_trace("main cpu- read irq level 2 status\n");
        return scd_int_enable[2] << 7 | int{!scd_sub_int2_request};
    case main_sub_control:
        scd_trace("main cpu- read sub cpu bus and reset requests pc=%x  \n", m68k_main_context.pc);
        return scd_sub_bus_request << 1 | int{!scd_sub_reset_request};
    case write_protect: scd_trace("main cpu- read write protect address\n"); return scd_write_protect;
    case memory_mode: return memory_mode_byte();
    case main_cdc_mode:
    case main_cdc_address: scd_trace("main cpu- read CDC\n"); return 0xFF;
    case main_hint_high: scd_trace("main cpu- read hint\n"); return 0;
    default: return is_shared(number) ? scd_gate_regs[number] : 0;
    }
}

void write_sub_memory_mode(u8 data)
{
    // Done even where the mode stays the same, since the new maps also bring in scd_prg_bank. It
    // comes first because the next line looks at the mode it sets.
    scd_set_word_ram_mode(bit(data, 2) ? mode_1m : mode_2m);
    if (scd_word_ram_mode == mode_1m)
        scd_ret = bit(data, 0);
    scd_trace("sub cpu- memory mode= %x \n", scd_word_ram_mode);
}

// Bit n enables level n, and bit 0 has no level: 0x15 enables levels 2 and 4, and read_int_mask
// then gives back 0x14.
void write_int_mask(u8 data)
{
    for (u32 level = 1; level < scd_int_enable.size(); ++level) {
        scd_int_enable[level] = bit(data, level);
        scd_trace("sub cpu- interupt level %d %s \n", level, scd_int_enable[level] ? "enabled" : "disabled");
    }
}

u8 read_int_mask()
{
    u8 mask = 0;
    for (u32 level = 1; level < scd_int_enable.size(); ++level)
        mask |= scd_int_enable[level] << level;
    return mask;
}

// There is no CD controller: what is written to its registers, and to the stop watch, is only logged.
void log_cdc_write(u32 number, u8 data)
{
    // The log's lines for registers 4 and 5 have two blanks before the value: their names carry the first.
    constexpr std::array names{"cdc write ",    "cdc ",          "cdc register data", "cdc register data",
                               "cdc host data", "cdc host data", "cdc DMA ADDress",   "cdc DMA ADDress",
                               "Stop watch",    "Stop watch"};
    if (number >= sub_cdc_mode && number < sub_cdc_mode + names.size())
        scd_trace("sub cpu- %s %x \n", names[number - sub_cdc_mode], data);
}

u8 read_sub_register(u32 number)
{
    switch (number) {
    case sub_peripherals: return 0xF0 | int{scd_periph_flag};
    case write_protect: scd_trace("sub cpu- read write protect gatedata = %x\n", 0); return 0;
    case memory_mode: scd_trace("sub cpu- read memory mode = %x\n", scd_word_ram_mode); return memory_mode_byte();
    case sub_cdc_mode: scd_trace("sub cpu- cdc read = %x\n", 0); return 0xC0;
    case sub_cdc_address:
    case sub_cdc_data: return low_byte(scd_cdd_counter);  // no controller answers: the drive's counter shows through
    case sub_int_mask: return read_int_mask();
    case sub_subcode_status: return 0x80;
    default: return is_shared(number) ? scd_gate_regs[number] : scd_drive_read(number);
    }
}

}  // namespace

void scd_main_gate_write(u32 number, u8 data)
{
    scd_trace("main cpu- write into gatearray  gatenum = %x gatedata = %x\n", number, data);
    switch (number) {
    case main_int2:
        if (bit(data, 0)) {
            scd_sub_int2_request = true;
            scd_trace("main cpu- Irq Level 2 request\n");
        }
        break;
    case main_sub_control: write_sub_control(data); break;
    case write_protect:
        if (data == 0) {
            scd_write_protect = 0;
            scd_trace("main cpu- Sub cpu write protect disabled\n");
        }
        break;
    case memory_mode: write_main_memory_mode(data); break;
    case main_cdc_mode: scd_trace("main cpu- CDC write data=\n"); [[fallthrough]];
    case main_cdc_address: scd_trace("main cpu- CDC write data=\n"); break;
    case main_hint_high: scd_trace("main cpu- hint vector set\n"); [[fallthrough]];
    // Registers 6 and 7 go to 0x72 and 0x73 of the ROM image, the low word of the 68000's level 4
    // vector at 0x70. The high word stays as the BIOS has it.
    case main_hint_low: rom_image[host_byte_offset(hint_vector_low_word + number - main_hint_high)] = data; break;
    default:
        if (is_shared(number))
            scd_gate_regs[number] = data;
    }
}

u8 scd_main_gate_read(u32 number)
{
    const u8 value = read_main_register(number);
    scd_trace("main cpu- read from gatearray  gateaddress = %x gatedata = %x\n", number, value);
    return value;
}

void scd_sub_gate_write(u32 number, u8 data)
{
    scd_trace("sub cpu- write into gatearray  gatenum = %x gatedata = %x\n", number, data);
    switch (number) {
    case sub_lamps:
        scd_led_access = bit(data, 0);
        scd_led_ready = bit(data, 1);
        break;
    case sub_peripherals:
        if (!bit(data, 0)) {
            scd_periph_flag = false;
            scd_trace("sub cpu- peripheral reset \n");
        }
        break;
    case memory_mode: write_sub_memory_mode(data); break;
    case sub_int_mask: write_int_mask(data); break;
    default:
        // The ranges of the three takers do not meet, so at most one acts: 14 to 47 are shared, 4
        // to 13 are the CDC's and the stop watch's, and the drive has 0x37 and 0x42 to 0x49.
        if (is_shared(number))
            scd_gate_regs[number] = data;
        log_cdc_write(number, data);
        scd_drive_write(number, data);
    }
}

u8 scd_sub_gate_read(u32 number)
{
    // Read once and then logged from the copy, as reading register 0x38 moves the drive's counter
    // on.
    const u8 value = read_sub_register(number);
    scd_trace("sub cpu- read from gatearray  gateaddress = %x gatedata = %x\n", number, value);
    return value;
}
