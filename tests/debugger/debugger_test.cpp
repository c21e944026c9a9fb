/*
 * Feeds typed lines to the debugger's command loop and checks what it prints, what it returns and
 * what it does to the processor. The lines go through a pipe that takes the place of standard
 * input, while standard output is captured. The processor's context and the listing position are
 * global and outlast a visit to the loop, so most tests start a fresh machine first. Tests that
 * raise signals run in a child process, whose exit code carries the verdict.
 */
#include "debugger/debugger.h"

#include "cpu/m68k/m68k.h"
#include "debugger/test_machine.h"
#include "platform/files.h"
#include "platform/quit.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace std::literals;
using testing::AllOf;
using testing::EndsWith;
using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// One round takes two instructions, so D0 tells how many have run: after three of them it holds 2.
const std::vector<u16> counting_loop{
    0x5280,  // addq.l #1,d0
    0x60FC,  // bra    the line above
};

// The value that dbg_command_loop returned, and all that it wrote to standard output meanwhile.
struct visit {
    int result;
    std::string output;
};

// Swaps descriptor 0 for the length of one loop and puts the old one back afterwards. The given
// descriptor still belongs to the caller, who can pass it again to go on with the unread lines.
visit visit_reading(int descriptor, int cpu = 1)
{
    // Without this duplicate, dup2 would close the real standard input for good.
    const int standard_input = dup(STDIN_FILENO);
    dup2(descriptor, STDIN_FILENO);
    testing::internal::CaptureStdout();
    const int result = dbg_command_loop(cpu);
    dup2(standard_input, STDIN_FILENO);
    close(standard_input);
    return {result, testing::internal::GetCapturedStdout()};
}

// Gives the reading end of a pipe that holds the text. While the other end is open, more is waited for.
int pipe_holding(const std::string& text, bool left_open = false)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // Nobody reads yet, so the text must fit into the pipe's buffer, or this write would block.
    EXPECT_EQ(write(ends[1], text.data(), text.size()), std::ssize(text));
    if (!left_open)
        close(ends[1]);
    // The caller has to close this end.
    return ends[0];
}

// The input ends after these lines, so a loop that meets no choice of its own ends there with
// dbg_quit.
visit type(const std::string& lines, int cpu = 1)
{
    const int input = pipe_holding(lines);
    visit done = visit_reading(input, cpu);
    close(input);
    return done;
}

// What the commands print, without the prompts.
std::string answer(const std::string& lines)
{
    // The prompt has five characters and no line break after it, so it is cut out wherever it
    // stands. This works for processor 1 alone.
    std::string output = type(lines).output;
    for (std::size_t place; (place = output.find("cpu1-")) != std::string::npos;)
        output.erase(place, 5);
    return output;
}

std::ptrdiff_t count_lines(const std::string& text)
{
    return std::ranges::count(text, '\n');
}

u32 d0()
{
    return m68k_current_context.registers[m68k_d0];
}

// An endless program that counts its rounds in D0, and in which the signal comes during the fifth.
template <int Signal>
void start_signalling_program()
{
    // A0 is 0 after the start, so the second instruction writes the round number to the port at
    // address 0. The handler raises the signal from inside that write, which fixes the moment: D0
    // is 5.
    start_test_machine({
        0x5280,  // addq.l #1,d0
        0x3080,  // move   d0,(a0)
        0x60FA,  // bra    the first line
    });
    // Static, because the context keeps pointing to the list after this function has returned.
    static constexpr m68k_write_region port[]{
        {0, 1,
         [](u32, u32 round, const m68k_write_region&) {
             if (round == 5)
                 std::raise(Signal);
         }},
        {},
    };
    m68k_current_context.write_word_regions = port;
    // Must come before the run, or the signal's default action would kill the process.
    quit_catch_signals();
}

// For the tests that catch signals, which have a process to themselves.
[[noreturn]] void exit_with_verdict()
{
    // Failures in a child process do not reach the parent by themselves, so they are turned into
    // exit code 1. _Exit skips the exit handlers and destructors.
    std::_Exit(testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace

TEST(debugger, the_register_dump_shows_the_context_and_the_next_instruction)
{
    start_test_machine({0x303C, 0x1234});
    for (u32 number = 0; number < 16; ++number)
        m68k_current_context.registers[number] = 0xA0000000 + number;
    m68k_current_context.other_sp = 0xFF00;
    // 0x2519 has the supervisor bit set, mask 5 and the low bits 11001, which are X, N and C. In
    // supervisor mode the other stack pointer is shown as usp.
    m68k_current_context.sr = 0x2519;
    EXPECT_EQ(type("r\n", 2).output, "cpu2-"
                                     "d0=A0000000   d1=A0000001   d2=A0000002   d3=A0000003   X N Z V C\n"
                                     "d4=A0000004   d5=A0000005   d6=A0000006   d7=A0000007   1 1 0 0 1\n"
                                     "a0=A0000008   a1=A0000009   a2=A000000A   a3=A000000B   intmask=5\n"
                                     "a4=A000000C   a5=A000000D   a6=A000000E   a7=A000000F   usp=0000FF00\n"
                                     "001000: 303C 1234                move    #$1234,d0\n"
                                     "cpu2-");

    // Z alone is set. Without the supervisor bit, the same other_sp appears as ssp.
    m68k_current_context.sr = 0x0004;
    EXPECT_THAT(answer("r\n"), AllOf(HasSubstr("0 0 1 0 0\n"), HasSubstr("ssp=0000FF00\n")));
}

TEST(debugger, the_loop_ends_with_the_users_choice)
{
    // A plain "s" returns 0, and the end of the input completes a line as a line break does, so "s
    // 13" counts. Zero or an empty number is refused and the loop goes on. Nothing behind "q" is
    // carried out.
    const struct {
        const char* lines;
        int result;
        const char* output;
    } cases[]{
        {"q\nr\n", dbg_quit, "cpu1-"}, {"", dbg_quit, "cpu1-"},
        {"s\n", 0, "cpu1-"},           {"S2\n", 2, "cpu1-"},
        {"s 13", 13, "cpu1-"},         {"s 0\ns \ns 1\n", 1, "cpu1-Invalid CPU number\ncpu1-Invalid CPU number\ncpu1-"},
    };
    for (const auto& [lines, result, output] : cases) {
        const visit done = type(lines);
        EXPECT_EQ(done.result, result) << lines;
        EXPECT_EQ(done.output, output) << lines;
    }
}

TEST(debugger, a_line_without_a_command_or_its_argument_runs_nothing)
{
    // The argument starts behind a space, so a tab does not introduce one. A command must be the
    // first character, which is why " t" and a line that starts with a NUL do nothing. The s
    // suffix keeps that NUL inside the string.
    const std::pair<std::string, const char*> cases[]{
        {"b\n", "Need an address\n"},
        {"j\t\xE9\r\n", "Need an address\n"},
        {"b \n", "Invalid address\n"},
        {"j xyz\n", "Invalid address\n"},
        {"c\n", "Need an interrupt number\n"},
        {"i a\n", "Invalid interrupt number\n"},
        {"v -\n", "Invalid interrupt number\n"},
        {"t 0\n", ""},
        {" t\n\nx\n\0t\n"s, ""},
    };
    start_test_machine(counting_loop);
    for (const auto& [lines, output] : cases)
        EXPECT_EQ(answer(lines), output) << lines;
    EXPECT_EQ(d0(), 0U);
}

TEST(debugger, a_long_line_is_taken_in_pieces_of_79_characters)
{
    // The 79 x's make up one line with an unknown command, and the rest is read as a line of its
    // own, "s 2".
    EXPECT_EQ(type(std::string(79, 'x') + "s 2\n").result, 2);
}

TEST(debugger, the_lines_behind_the_last_command_are_left_for_the_next_visit)
{
    // The loop must not read ahead: with both lines in the pipe, the first visit may take no more
    // than "s 2".
    const int input = pipe_holding("s 2\ns 1\n");
    EXPECT_EQ(visit_reading(input).result, 2);
    EXPECT_EQ(visit_reading(input).result, 1);
    close(input);
}

TEST(debugger, registers_are_loaded_with_decimal_numbers_of_32_bits)
{
    start_test_machine();
    EXPECT_THAT(answer("c -10\n"), StartsWith("-10 moved to d0\nd0=FFFFFFF6 "));
    // 4294967297 is 2^32 + 1. It is limited to FFFFFFFF and does not wrap round to 1.
    EXPECT_THAT(answer("c 4294967297\n"), StartsWith("-1 moved to d0\nd0=FFFFFFFF "));
    // The number may follow the command directly and have a sign, and reading stops at the first
    // character that is no digit.
    EXPECT_THAT(answer("v+255f\n"), AllOf(StartsWith("255 moved to a0\n"), HasSubstr("\na0=000000FF ")));
}

TEST(debugger, a_trace_runs_its_count_of_instructions)
{
    // A missing or unreadable count means one instruction. The count is hexadecimal, so 10 stands
    // for 16 instructions, or 8 rounds.
    for (const auto& [line, rounds] : {std::pair{"t\n", 1U}, {"t x\n", 1U}, {"t 3\n", 2U}, {"t 10\n", 8U}}) {
        start_test_machine(counting_loop);
        // Five lines are one register dump: it comes once after the whole trace, not after each
        // instruction.
        EXPECT_EQ(count_lines(answer(line)), 5) << line;
        EXPECT_EQ(d0(), rounds) << line;
    }
}

TEST(debugger, a_run_stops_before_the_instruction_at_its_address)
{
    start_test_machine({
        0x7209,          // moveq  #9,d1
        0x5280,          // addq.l #1,d0
        0x51C9, 0xFFFC,  // dbra   d1,the line above
        0x7000,          // moveq  #0,d0
    });
    // The PC is at this address already, so nothing runs and D1 is still 0.
    EXPECT_THAT(answer("b 1000\n"), StartsWith("d0=00000000   d1=00000000 "));
    // DBRA starts with 9 in D1 and so goes through ten rounds, which leaves 0xA in D0. Had the
    // instruction at 0x1008 been run as well, D0 would be 0.
    EXPECT_THAT(answer("b 0x1008\n"),
                AllOf(StartsWith("d0=0000000A "), EndsWith("001008: 7000                     moveq   #$00,d0\n")));
}

TEST(debugger, an_interrupt_has_the_level_of_the_low_three_bits)
{
    start_test_machine();
    // 0x64 is the autovector of level 1, and 9 & 7 is 1. The handler's address becomes the PC, and
    // the level becomes the mask.
    store_words(0x64, {0x0000, 0x2000});
    EXPECT_THAT(answer("i 9\n"),
                AllOf(StartsWith("Interrupt 9 generated\nd0="), HasSubstr("intmask=1"), HasSubstr("\n002000: ")));
}

TEST(debugger, a_listing_goes_on_from_the_pc_or_from_the_last_listing)
{
    start_test_machine(std::vector<u16>(64, 0x4E71));
    const std::string jump = "PC set to 001010\n001010: 4E71                     nop\n";
    // A listing has 16 instructions. With NOPs of two bytes it covers 0x20 bytes, so the next one
    // starts at 0x1030, even in a new visit to the loop.
    EXPECT_THAT(answer("j 1010\nu\n"), StartsWith(jump + "001010: "));
    EXPECT_THAT(answer("u\n"), StartsWith("001030: "));
    EXPECT_THAT(answer("u 1002\n"), AllOf(StartsWith("001002: "), EndsWith("001020: 4E71                     nop\n")));
    // The register dump brings the listing back to the PC, and an unreadable address counts as
    // none.
    EXPECT_THAT(answer("r\nu x\n"), HasSubstr("nop\n001010: "));
}

TEST(debugger, an_instruction_across_the_top_of_the_address_space_shows_its_words)
{
    start_test_machine();
    // Stored in two calls, since store_words does not wrap round at the end of the memory. The
    // processor does: the word after 0xFFFFFE comes from address 0.
    store_words(0xFFFE, {0x303C});
    store_words(0, {0x1234});
    EXPECT_THAT(answer("u -2\n"), StartsWith("FFFFFFFE: 303C 1234                move    #$1234,d0\n000002: "));
}

TEST(debugger, a_memory_dump_marks_the_address_that_was_asked_for)
{
    start_test_machine({0x546F, 0x7669, 0x1F20, 0x7E7F, 0x80FF});
    const std::string characters = "  Tovi. ~.........\n";
    // Rows start at multiples of 16, and the marks enclose the word asked for. An odd address gets
    // just the closing mark, so 0x1005 shows "1F20<". The top byte of an address is dropped. A
    // plain "d" starts at 0 in each visit.
    const std::pair<const char*, std::string> cases[]{
        {"d 1000\n", "001000: >546F<7669 1F20 7E7F 80FF 0000 0000 0000 " + characters},
        {"d 1004\n", "001000:  546F 7669>1F20<7E7F 80FF 0000 0000 0000 " + characters},
        {"D FF001005\n", "001000:  546F 7669 1F20<7E7F 80FF 0000 0000 0000 " + characters},
        {"d 100E\n", "001000:  546F 7669 1F20 7E7F 80FF 0000 0000>0000<" + characters},
        {"d\n", "000000: >0000<0000 "},
    };
    for (const auto& [line, first_line] : cases) {
        EXPECT_THAT(answer(line), StartsWith(first_line));
        EXPECT_EQ(count_lines(answer(line)), 8);
    }
    // Eight rows of 16 bytes make 0x80, so the next dump within one visit goes on at 0x1085 and
    // keeps the odd mark.
    EXPECT_THAT(answer("d 1005\nd\n"), HasSubstr("\n001080:  0000 0000 0000<0000 "));
}

TEST(debugger, a_context_without_lists_reads_as_unmapped_and_runs_nothing)
{
    m68k_init();
    m68k_set_context({});
    EXPECT_THAT(answer("d\n"), StartsWith("000000: >FFFF<FFFF "));
    // Each run has to come back with the PC still at 0, even for the largest count.
    for (const char* line : {"t\n", "t FFFFFFFF\n", "b 200\n"})
        EXPECT_THAT(answer(line), EndsWith("\n000000: FFFF                     unrecognized\n")) << line;
}

TEST(debugger, the_file_dump_covers_64_kb_from_any_address)
{
    const scratch_folder folder;
    start_test_machine();
    store_words(0, std::vector<u16>(0x8000, 0x4E71));
    const struct {
        std::string start, first, last;
    } cases[]{
        {"0", "000000", "00FFFE"},
        {"FFFF0000", "FFFF0000", "FFFFFFFE"},
        {"FFFF8000", "FFFF8000", "007FFE"},
    };
    for (const auto& [start, first, last] : cases) {
        EXPECT_THAT(answer("\xBF " + start + "\nu\n"), StartsWith(start + " DUMPED\n" + first + ": "));
        const std::string listing = read_text("DUMPED");
        // A NOP takes two bytes, so 64 KB give 0x8000 lines.
        EXPECT_EQ(count_lines(listing), 0x8000) << start;
        EXPECT_TRUE(listing.starts_with(first + ": ")) << start;
        EXPECT_TRUE(listing.ends_with(last + ": 4E71                     nop\n")) << start;
    }
}

// The error stream says why.
TEST(debugger, a_file_dump_that_fails_is_not_announced)
{
    const scratch_folder folder;
    start_test_machine();
    // Expects nothing on standard output and returns what came on the error stream.
    const auto refusal_of = [](const std::string& lines) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(answer(lines), "") << lines;
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(refusal_of("\xBF\n\xBF x\n"), "");
    EXPECT_FALSE(std::filesystem::exists("DUMPED"));

    std::filesystem::create_directory("DUMPED");
    EXPECT_EQ(refusal_of("\xBF 0\n"), "cannot write DUMPED: is a folder\n");

    std::filesystem::remove("DUMPED");
    // This device can be opened but refuses all data. The message shows that the target is turned
    // down for its kind, before a write could fail.
    std::filesystem::create_symlink("/dev/full", "DUMPED");
    EXPECT_EQ(refusal_of("\xBF 0\n"), "cannot write DUMPED, linked to /dev/full: is not a regular file\n");
}

TEST(debugger, a_file_dump_never_waits_nor_writes_over_the_cartridge)
{
    const scratch_folder folder;
    start_test_machine();
    mkfifo("DUMPED", 0666);
    // Opening a FIFO for writing waits until there is a reader. Should that happen here, the alarm
    // ends the child process, and the expected exit code does not come.
    EXPECT_EXIT((alarm(10), std::exit(answer("\xBF 0\n").empty() ? 0 : 1)), ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::is_fifo("DUMPED"));

    std::filesystem::remove("DUMPED");
    write_text("game.bin", "the cartridge");
    // A hard link has another name but is the same file, so a comparison of names would not notice
    // the cartridge.
    std::filesystem::create_hard_link("game.bin", "DUMPED");
    file_keep(kept_file::cartridge, "game.bin");
    EXPECT_EQ(answer("\xBF 0\n"), "");
    EXPECT_TRUE(std::filesystem::equivalent("DUMPED", "game.bin")) << "the name was not written over either";
    EXPECT_EQ(read_text("game.bin"), "the cartridge");
    file_keep(kept_file::cartridge, "");
}

TEST(debugger, ctrl_c_ends_a_run_and_returns_to_the_prompt)
{
    const auto interrupted_run = [](const std::string& line) {
        // The loop stays near 0x1000 and does not get to 0x2000, and the other count is far too
        // large to finish, so the signal is what ends either run.
        start_signalling_program<SIGINT>();
        const visit done = type(line + "s 2\n");
        EXPECT_THAT(done.output, StartsWith("cpu1-d0=00000005 "));
        EXPECT_EQ(done.result, 2);
        // The interrupted run has used up the Ctrl-C: it must not linger as a request that would
        // end the program.
        EXPECT_FALSE(quit_requested());
        exit_with_verdict();
    };
    EXPECT_EXIT(interrupted_run("b 2000\n"), ExitedWithCode(0), "");
    EXPECT_EXIT(interrupted_run("t FFFFFFFF\n"), ExitedWithCode(0), "");
}

TEST(debugger, any_other_request_to_quit_ends_the_run_and_the_loop)
{
    const auto terminated_run = [] {
        start_signalling_program<SIGTERM>();
        const visit done = type("b 2000\ns 2\n");
        // No register dump follows the run, and "s 2" is not carried out, or the result would be
        // 2.
        EXPECT_EQ(done.output, "cpu1-");
        EXPECT_EQ(done.result, dbg_quit);
        EXPECT_TRUE(quit_requested());
        exit_with_verdict();
    };
    EXPECT_EXIT(terminated_run(), ExitedWithCode(0), "");
}

TEST(debugger, ctrl_c_at_the_prompt_ends_the_loop_and_drops_the_unfinished_line)
{
    const auto interrupted_prompt = [] {
        quit_catch_signals();
        // The pipe stays open, because its end would complete the line and "s 2" would return 2.
        const int input = pipe_holding("s 2", true);
        std::thread other_thread([&] {
            // Waits until the loop has taken all the text, so the signal comes while it waits for
            // more. The raise reaches this thread and not the reading one, so the loop has to
            // notice the request without an interrupted read.
            for (int unread = 1; unread != 0;)
                ioctl(input, FIONREAD, &unread);
            std::raise(SIGINT);
        });
        EXPECT_EQ(visit_reading(input).result, dbg_quit);
        EXPECT_TRUE(quit_requested());
        // Leaves the process with the thread unjoined, whose destructor would otherwise call
        // std::terminate.
        exit_with_verdict();
    };
    EXPECT_EXIT(interrupted_prompt(), ExitedWithCode(0), "");
}
