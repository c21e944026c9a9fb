/*
 * Runs the real program in a process of its own, with a tiny cartridge made here, and works its
 * debugger from outside. The tests type lines, send signals or hold a key, then wait for output
 * that proves the effect before they go on. Each test needs a scratch folder before the program
 * starts, because the cartridge and the settings are written to the working folder.
 */
#include "support/program.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/ioctl.h>

namespace {

// D1 counts 2, 1, 0, so D0 is raised three times. The new status has mask 1, which lets an
// interrupt of level 2 through, and sets X and C. The branch to itself then keeps the PC at 20C,
// and the RTE is the handler for all vectors but the first two.
const std::vector<u16> code{
    0x7202,          // 200  moveq  #2,d1
    0x5280,          // 202  addq.l #1,d0
    0x51C9, 0xFFFC,  // 204  dbra   d1,202
    0x46FC, 0x2111,  // 208  move   #$2111,sr
    0x60FE,          // 20C  bra    20C
    0x4E73,          // 20E  rte
};

running_program start_in_debugger()
{
    std::vector<u16> words{0x00FF, 0x8000, 0x0000, 0x0200};  // the stack pointer and the PC
    // 0x80 words are 0x100 bytes, the 64 vectors of four bytes. Each round adds two words to an
    // even count, so the table ends exactly there.
    while (words.size() < 0x80)
        words.insert(words.end(), {0x0000, 0x020E});  // every other vector
    // Zeros fill the header up to byte 0x200, where the first PC points.
    words.resize(0x100);
    words.insert(words.end(), code.begin(), code.end());

    std::vector<u8> image;
    // The 68000 has the high byte first, whatever the host's order is.
    for (const u16 word : words)
        image.insert(image.end(), {high_byte(word), low_byte(word)});
    write_bytes("tiny.bin", image);
    return running_program({"tiny.bin", "-d"});
}

// What has been printed from the first prompt on.
std::string transcript(const running_program& program)
{
    const std::string output = program.output();
    // Before the first prompt, find gives npos, and substr would throw for it. The size instead
    // gives an empty string.
    return output.substr(std::min(output.find("cpu1-"), output.size()));
}

// Returns once the program has taken the line from its input, so that a signal sent next meets the
// run and not the prompt. The address lies among the vectors, where the code does not go.
void start_endless_run(const running_program& program)
{
    program.type("b 100\n");
    EXPECT_TRUE(wait_until([&] {
        // Starts at 1, so that a failed ioctl does not pass for an empty input.
        int unread = 1;
        ioctl(program.input, FIONREAD, &unread);
        return unread == 0;
    }));
}

}  // namespace

TEST(debugger_program, a_script_on_standard_input_gives_its_transcript)
{
    const scratch_folder folder;
    running_program program = start_in_debugger();
    // D0 goes from 10 to 13 up to 208, and one step then loads the status. The interrupt pushes
    // six bytes, from FF8000 to FF7FFA. There is no processor 3, so that line just brings the
    // prompt of processor 2 again.
    program.type("?\nc 10\nb 208\nt\ni 2\nd 204\ns 2\nj 400\ns 3\ns 1\nr\n");

    // Expected twice: right after the interrupt, and again after the visit to processor 2, which
    // must leave the registers of processor 1 alone.
    const std::string in_handler = "d0=0000000D   d1=0000FFFF   d2=00000000   d3=00000000   X N Z V C\n"
                                   "d4=00000000   d5=00000000   d6=00000000   d7=00000000   1 0 0 0 1\n"
                                   "a0=00000000   a1=00000000   a2=00000000   a3=00000000   intmask=2\n"
                                   "a4=00000000   a5=00000000   a6=00000000   a7=00FF7FFA   usp=00000000\n"
                                   "00020E: 4E73                     rte\n";
    const std::string expected = R"(cpu1-b [address]           Run continuously, break at PC=[address]
d [address]           Dump memory, starting at [address]
i [number]            Generate hardware interrupt [number]
j [address]           Jump directly to [address]
q                     Quit
r                     Show register dump and next instruction
s [n]                 Switch to CPU [n]
t [hex number]        Trace through [hex number] instructions
u [address]           Unassemble code, starting at [address]
cpu1-10 moved to d0
d0=0000000A   d1=00000000   d2=00000000   d3=00000000   X N Z V C
d4=00000000   d5=00000000   d6=00000000   d7=00000000   0 0 0 0 0
a0=00000000   a1=00000000   a2=00000000   a3=00000000   intmask=7
a4=00000000   a5=00000000   a6=00000000   a7=00FF8000   usp=00000000
000200: 7202                     moveq   #$02,d1
cpu1-d0=0000000D   d1=0000FFFF   d2=00000000   d3=00000000   X N Z V C
d4=00000000   d5=00000000   d6=00000000   d7=00000000   0 0 0 0 0
a0=00000000   a1=00000000   a2=00000000   a3=00000000   intmask=7
a4=00000000   a5=00000000   a6=00000000   a7=00FF8000   usp=00000000
000208: 46FC 2111                move    #$2111,sr
cpu1-d0=0000000D   d1=0000FFFF   d2=00000000   d3=00000000   X N Z V C
d4=00000000   d5=00000000   d6=00000000   d7=00000000   1 0 0 0 1
a0=00000000   a1=00000000   a2=00000000   a3=00000000   intmask=1
a4=00000000   a5=00000000   a6=00000000   a7=00FF8000   usp=00000000
00020C: 60FE                     bra     ($00020C)
cpu1-Interrupt 2 generated
)" + in_handler + R"(cpu1-000200:  7202 5280>51C9<FFFC 46FC 2111 60FE 4E73   r.R.Q...F.!.`.Ns
000210:  0000 0000 0000 0000 0000 0000 0000 0000   ................
000220:  0000 0000 0000 0000 0000 0000 0000 0000   ................
000230:  0000 0000 0000 0000 0000 0000 0000 0000   ................
000240:  0000 0000 0000 0000 0000 0000 0000 0000   ................
000250:  0000 0000 0000 0000 0000 0000 0000 0000   ................
000260:  0000 0000 0000 0000 0000 0000 0000 0000   ................
000270:  0000 0000 0000 0000 0000 0000 0000 0000   ................
cpu1-cpu2-PC set to 000400
000400: 0000 0000                or.b    #$00,d0
cpu2-cpu2-cpu1-)" + in_handler + "cpu1-";

    // Waits for the length alone. The comparison below then shows the difference if the text is
    // wrong or incomplete.
    wait_until([&] { return transcript(program).size() >= expected.size(); });
    EXPECT_EQ(transcript(program), expected);
}

TEST(debugger_program, ctrl_c_during_a_run_returns_to_the_prompt)
{
    const scratch_folder folder;
    running_program program = start_in_debugger();
    program.type("j 20C\n");
    start_endless_run(program);
    program.signal(SIGINT);
    // The branch leads to itself, so the PC is 20C wherever the signal comes.
    ASSERT_TRUE(program.wait_for_output("usp=00000000\n00020C: 60FE                     bra     ($00020C)\ncpu1-"));

    program.type("s 2\n");
    EXPECT_TRUE(program.wait_for_output("cpu2-"));
}

TEST(debugger_program, a_request_to_quit_shuts_down_from_the_prompt_and_from_a_run)
{
    // Ctrl-C during a run is not in this list, because it goes back to the prompt.
    for (const auto& [signal, running] : {std::pair{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}}) {
        // A folder for each round, so that the settings found at its end are those which this
        // process wrote on its way out.
        const scratch_folder folder;
        running_program program = start_in_debugger();
        ASSERT_TRUE(program.wait_for_output("cpu1-"));
        if (running)
            start_endless_run(program);
        program.signal(signal);
        EXPECT_EQ(program.exit_status(), 0) << signal << ' ' << running;
        EXPECT_FALSE(read_bytes("tovi.ini").empty()) << signal << ' ' << running;
    }
}

TEST(debugger_program, the_end_of_the_input_goes_back_to_the_game)
{
    const scratch_folder folder;
    running_program program = start_in_debugger();
    ASSERT_TRUE(program.wait_for_output("cpu1-"));
    program.end_input();

    // Only the frame loop looks at F12.
    ASSERT_TRUE(program.wait_for_picture([](const picture& shot) { return shot.width != 0; }));
    // The second prompt proves that the key opened the debugger again. Its input is still at the
    // end, so it goes back to the game at once, and the signal then ends the program from there.
    EXPECT_TRUE(program.hold_until("F12", [&] { return transcript(program).starts_with("cpu1-cpu1-"); }));
    program.signal(SIGTERM);
    EXPECT_EQ(program.exit_status(), 0);
}
