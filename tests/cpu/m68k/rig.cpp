/*
 * Builds the machine anew for each test: rig_load fills the memory, empties the log and points the
 * processor's lists at the memory and the device. Memory is kept as words in the host's order, so
 * it is read and written through the load_host and store_host calls. A device access is logged
 * before on_device_access is called.
 */
#include "cpu/m68k/rig.h"

#include "common/byte_order.h"

#include <sstream>

namespace {

std::array<u8, rig_memory_end> memory;

template <char Size, typename... Value>
void record(char direction, u32 address, Value... value)
{
    std::ostringstream entry;
    entry << (device_log.empty() ? "" : ", ") << direction << Size << ' ' << std::hex << address - rig_device;
    ((entry << '=' << value), ...);
    device_log += entry.str();
    if (on_device_access)
        on_device_access();
}

template <char Size>
u32 read_device(u32 address, const m68k_read_region&)
{
    record<Size>('r', address);
    // Offset 10 reads as 0x0A in a byte and 0x0A0A in a word.
    return (address & 0xFF) * 0x01010101;
}

template <char Size>
void write_device(u32 address, u32 value, const m68k_write_region&)
{
    record<Size>('w', address, value);
}

constexpr m68k_program_region fetch_map[] = {{0, rig_memory_end - 1, memory.data()}, {}};

template <typename Region, auto Device>
constexpr Region data_map[] = {
    {0, rig_memory_end - 1, nullptr, memory.data()}, {rig_device, rig_device + 15, Device}, {}};

}  // namespace

void rig_load(const std::vector<u16>& code)
{
    memory.fill(0);
    for (u32 vector = 0; vector < 0x100; vector += 4)
        store_host_long(&memory[vector], rig_handler(vector));
    // The NOPs reach up to 0x3000, so the places that rig_handler gives, from 0x2000 to 0x20FC,
    // hold NOPs too.
    for (u32 i = 0; i < 0x1000; ++i)
        store_host_word(&memory[rig_code + 2 * i], i < code.size() ? code[i] : nop);
    device_log.clear();
    on_device_access = nullptr;

    m68k_init();
    cpu = {};
    cpu.fetch_regions = fetch_map;
    cpu.read_byte_regions = data_map<m68k_read_region, read_device<'b'>>;
    cpu.read_word_regions = data_map<m68k_read_region, read_device<'w'>>;
    cpu.write_byte_regions = data_map<m68k_write_region, write_device<'b'>>;
    cpu.write_word_regions = data_map<m68k_write_region, write_device<'w'>>;
    cpu.pc = rig_code;
    cpu.sr = 0x2000;
    cpu.other_sp = rig_user_stack;
    a[7] = rig_stack;
}

void rig_enter_user_mode()
{
    cpu.sr &= ~0x2000;
    // other_sp holds whichever stack pointer is not in use, so the two change places along with
    // the mode bit. The processor must be in supervisor mode before.
    std::swap(a[7], cpu.other_sp);
}

u16 rig_word(u32 address)
{
    return load_host_word(&memory[address]);
}

u32 rig_long(u32 address)
{
    return load_host_long(&memory[address]);
}

void rig_set_word(u32 address, u16 value)
{
    store_host_word(&memory[address], value);
}

u32 rig_step()
{
    const u32 before = cpu.cycle_total;
    // The first instruction reaches a budget of 1, so just one runs.
    m68k_exec(1);
    return cpu.cycle_total - before;
}
