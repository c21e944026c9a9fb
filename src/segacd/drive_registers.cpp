/*
 * Answers for the CD drive with a counter and an echo of the commands written to it. Status reads
 * step the counter and fill the status array, from which the checksum is then worked out. The host
 * clock bit taken here is what lets scd_service_requests raise interrupt 4.
 */
#include "segacd/drive_registers.h"

#include "common/log.h"
#include "segacd/state.h"

#include <numeric>

namespace {

constexpr u32 control = 0x37;
constexpr u32 first_status = 0x38;
constexpr u32 checksum_low = 0x41;
constexpr u32 first_command = 0x42;

constexpr int host_clock_bit = 2;

std::array<u8, 8> scd_cdd_command;
std::array<u8, 8> scd_cdd_status;  // as last read

// Two readings of the counter, which steps between them, and then the command echoed.
u8 read_status(u32 index)
{
    scd_cdd_status[index] = index < 2 ? low_byte(scd_cdd_counter) : scd_cdd_command[index];
    // The step comes after the value is stored, and a sum past 0xFF starts again at 0: 0xF5 goes
    // on to 0xFF, but 0xF6 to 0.
    if (index == 0)
        scd_cdd_counter = scd_cdd_counter + 10 > 0xFF ? 0 : scd_cdd_counter + 10;
    return scd_cdd_status[index];
}

// Covers the status bytes as they were last read, without fetching fresh ones: a sum of 0x1C gives
// 0x3.
u8 scd_cdd_checksum()
{
    return ~std::accumulate(scd_cdd_status.begin(), scd_cdd_status.end(), 0) & 0x0F;
}

void write_command(u32 number, u8 data)
{
    constexpr std::array lines{"sub cpu- CDD gatedata =%x gatenum=%x  scd_counter%x\n",
                               "sub cpu- CDD gatedata =%x gatenum=%x scd_counter=%x\n"};
    const u32 index = number - first_command;
    scd_cdd_command[index] = data;
    if (index < lines.size() && data != 0)
        log_write(scd_log2_file, lines[index], data, number, scd_cdd_counter);
}

}  // namespace

u8 scd_drive_read(u32 number)
{
    if (number == control)
        return 1 << host_clock_bit;
    if (number >= first_status && number < first_status + scd_cdd_status.size())
        return read_status(number - first_status);
    return number == checksum_low ? scd_cdd_checksum() : 0;
}

void scd_drive_write(u32 number, u8 data)
{
    if (number == control) {
        scd_cdd_host_clock = bit(data, host_clock_bit);
        if (scd_cdd_host_clock)
            scd_trace("sub cpu- CDD Control Host Clock set \n");
    } else if (number >= first_command && number < first_command + scd_cdd_command.size()) {
        write_command(number, data);
    }
}
