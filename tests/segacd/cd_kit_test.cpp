/*
 * Checks the CD library's wrapper against disc images written into a scratch folder: which sectors
 * it reads, which images it refuses, and how it plays tracks. The fixture writes one data track
 * and three audio tracks, names the sheet in the environment, and has SDL record into a file.
 * Sector tests go through is_refused. Sound tests start a track, wait until a certain level turns
 * up in the recording, and then judge what has been heard. A test has to call cdk_open itself,
 * while the fixture closes the kit.
 */
#include "platform/cd_kit.h"

#include "common/byte_order.h"
#include "platform/clock.h"
#include "support/disc_image.h"
#include "support/scratch.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::StrNe;

namespace {

namespace fs = std::filesystem;

constexpr u32 data_sectors = 20;
constexpr std::size_t raw_sector_size = 2352;
// 1176 levels, with left and right counted separately.
constexpr std::size_t levels_per_sector = raw_sector_size / sizeof(s16);

using sector = std::array<u8, cd_sector_size>;

// Consecutive levels let a test find a lost, repeated or misplaced one. The range must fit 16 bits
// and leave out 0, which heard() drops: 20 sectors from 1 end at 23520, and 3 from -20000 end at
// -16473.
audio_track rising_track(s16 first, int sectors)
{
    audio_track track(sectors * levels_per_sector);
    std::iota(track.begin(), track.end(), first);
    return track;
}

// Tracks 2 and 3 are short and have no level in common; track 4 lasts a minute.
struct cd_kit : testing::Test {
    void SetUp() override
    {
        // The bytes run from 1 to 251, so none is like a cleared buffer. As 251 does not divide a
        // sector's 2048 bytes, each sector starts differently: sector 0 with 1, sector 1 with 41.
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = i % 251 + 1;
        // A disc plays 75 sectors a second, so this is a minute of the level -1, which neither of
        // the other tracks contains.
        const audio_track long_track(60 * 75 * levels_per_sector, -1);
        setenv("TOVI_CDROM", write_disc_image(data, {second, third, long_track}).c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "sound.raw", 1);
    }

    void TearDown() override
    {
        // The player has to end before the scratch folder goes, which happens only when the
        // fixture's members are destroyed.
        cdk_close();
        for (const char* name : {"TOVI_CDROM", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"})
            unsetenv(name);
    }

    // Declared first, so that it is there before SetUp writes the image and goes last.
    scratch_folder folder;
    std::vector<u8> data = std::vector<u8>(data_sectors * cd_sector_size);
    audio_track second = rising_track(1, 20);
    audio_track third = rising_track(-20000, 3);
};

// What has reached the device, without the silence.
audio_track heard()
{
    const std::vector<u8> bytes = read_bytes("sound.raw");
    audio_track levels;
    // The file may be read while it is being written, so an odd byte at its end is left out.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (const u16 level = load_host_word(&bytes[i]); level != 0)
            levels.push_back(static_cast<s16>(level));
    }
    return levels;
}

// The test's time limit ends this if the level never comes.
void wait_to_hear(s16 level)
{
    // In a rising track the last level comes once, so hearing it means that the track has been
    // through to its end.
    while (std::ranges::count(heard(), level) == 0)
        clock_sleep(clock_milliseconds(20));
}

bool is_refused(u32 number)
{
    // A refused read must also clear the buffer. Filling it first tells a cleared buffer from an
    // untouched one.
    sector read;
    read.fill(0xFF);
    return !cdk_read_sector(number, read) && read == sector{};
}

// In a child process, so that a wait for the other end of a pipe ends with an alarm and not with the test's time limit.
bool opening_comes_back()
{
    const pid_t child = fork();
    if (child == 0) {
        // The alarm's signal kills a child that hangs, and WIFEXITED is then false. _exit leaves
        // out the exit handlers and buffers copied from the test program.
        alarm(10);
        cdk_open();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status);
}

}  // namespace

TEST_F(cd_kit, only_the_sectors_of_a_data_track_are_read)
{
    EXPECT_TRUE(is_refused(0));
    ASSERT_TRUE(cdk_open());
    for (const u32 number : {0U, 16U, data_sectors - 1}) {
        sector read;
        ASSERT_TRUE(cdk_read_sector(number, read)) << number;
        EXPECT_TRUE(std::ranges::equal(read, std::span(data).subspan(number * cd_sector_size, cd_sector_size)));
    }
    // The first sector after the data, one whose low 16 bits would be the good sector 16, and the
    // largest number there is.
    for (const u32 number : {data_sectors, 0x10000U + 16, 0xFFFFFFFFU})
        EXPECT_TRUE(is_refused(number)) << number;
    EXPECT_THAT(cdk_error(), StrNe(""));
}

TEST_F(cd_kit, an_image_that_is_cut_short_ends_where_its_file_does)
{
    // Ten sectors are whole, 0 to 9, and of sector 10 only 100 bytes are left. Track 2 would begin
    // at sector 20, beyond the end.
    fs::resize_file("disc.bin", 10 * raw_sector_size + 100);
    ASSERT_TRUE(cdk_open());
    EXPECT_FALSE(is_refused(9));
    EXPECT_TRUE(is_refused(10));
    EXPECT_TRUE(is_refused(15));
    EXPECT_EQ(cdk_play_track(2), 0);
}

TEST_F(cd_kit, a_sector_that_the_image_has_lost_since_it_was_opened_is_not_read)
{
    ASSERT_TRUE(cdk_open());
    // The kit has already taken the image's length, so the loss can only show when a sector is
    // read.
    fs::resize_file("disc.bin", 10 * raw_sector_size + 1000);
    EXPECT_FALSE(is_refused(9));
    EXPECT_TRUE(is_refused(10)) << "cut inside";
    EXPECT_TRUE(is_refused(15)) << "beyond the end";
}

// The library reads the file that is named like the sheet, whatever the sheet's FILE line says.
TEST_F(cd_kit, an_image_whose_sectors_are_no_plain_file_is_refused_at_once)
{
    const struct {
        const char* name;
        void (*make)();
    } cases[]{
        {"a folder", [] { fs::create_directory("disc.bin"); }},
        {"missing", [] {}},
        {"shorter than a sector", [] { write_text("disc.bin", std::string(raw_sector_size - 1, 1)); }},
        {"longer than any disc",
         [] {
             write_text("disc.bin", "");
             fs::resize_file("disc.bin", 100 * 60 * 75 * raw_sector_size + 1);
         }},
        {"a pipe", [] { mkfifo("disc.bin", 0666); }},  // last, since a wait ends the test
    };
    for (const auto& c : cases) {
        fs::remove_all("disc.bin");
        c.make();
        // The child tries first. If it hangs, the test stops here and does not hang itself in the
        // next line.
        ASSERT_TRUE(opening_comes_back()) << c.name;
        EXPECT_FALSE(cdk_open()) << c.name;
        EXPECT_THAT(cdk_error(), StrNe("")) << c.name;
        EXPECT_TRUE(is_refused(16)) << c.name;
    }
}

TEST_F(cd_kit, what_is_no_disc_is_refused_without_a_word)
{
    write_text("text.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 NONSENSE\n");
    write_text("orphan.cue", "FILE \"orphan.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    mkfifo("pipe.cue", 0666);
    for (const char* name : {"missing.cue", "text.cue", "orphan.cue", "pipe.cue", "/dev/null", "."}) {
        setenv("TOVI_CDROM", name, 1);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool opened = cdk_open();
        // The capture ends before the other checks, so that their messages are not swallowed.
        EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_FALSE(opened) << name;
        EXPECT_THAT(cdk_error(), StrNe(""));
        EXPECT_EQ(cdk_play_track(2), 0);
        EXPECT_EQ(cdk_open_door(), 0);
    }
}

TEST_F(cd_kit, a_sheet_that_the_library_would_misread_is_refused)
{
    const std::string file = "FILE \"disc.bin\" BINARY\n";
    const std::string track = "TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n";
    std::string endless = file;
    for (int i = 0; i < 400; ++i)
        endless += track;
    // The image is named by its sector file here, and the sheet beside it is still the one that
    // counts.
    setenv("TOVI_CDROM", "disc.bin", 1);
    // An empty sheet, one with 400 tracks where a disc has at most 99, one with sectors of 2048
    // bytes, and one with two FILE lines.
    for (const std::string& sheet : {std::string(), endless, file + "TRACK 01 MODE1/2048\nINDEX 01 00:00:00\n",
                                     file + track + file + "TRACK 02 AUDIO\nINDEX 01 00:00:00\n"}) {
        write_text("disc.cue", sheet);
        EXPECT_FALSE(cdk_open()) << sheet;
    }
    // A remark and a line that ends in CR LF are no reason to refuse, and this shows that the
    // sheets above failed for what they said.
    write_text("disc.cue", "REM a remark\r\n" + file + track);
    EXPECT_TRUE(cdk_open());
}

TEST_F(cd_kit, a_track_reaches_the_device_whole_and_once)
{
    ASSERT_TRUE(cdk_open());
    // No track, the data track, one past the last, and one that would be track 2 if only its low
    // byte counted.
    for (const u32 not_audio : {0U, 1U, 5U, 0x102U})
        EXPECT_EQ(cdk_play_track(not_audio), 0) << not_audio;

    EXPECT_EQ(cdk_play_track(3), 1);
    wait_to_hear(third.back());
    // A new track cuts off the one that is playing, so track 2 must wait for track 3's last level.
    EXPECT_EQ(cdk_play_track(2), 1);
    wait_to_hear(second.back());
    audio_track both = third;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_TRUE(heard() == both);
}

TEST_F(cd_kit, a_playing_track_lets_data_be_read_and_gives_way_to_another)
{
    ASSERT_TRUE(cdk_open());
    ASSERT_EQ(cdk_play_track(4), 1);
    wait_to_hear(-1);
    EXPECT_FALSE(is_refused(16));
    ASSERT_EQ(cdk_play_track(3), 1);
    wait_to_hear(third.back());
    // Had track 3 waited its turn, the whole minute of -1 would be in the recording.
    EXPECT_LT(std::ranges::count(heard(), -1), 60 * 75 * levels_per_sector);
}

TEST_F(cd_kit, an_image_has_no_door_and_stays_readable)
{
    ASSERT_TRUE(cdk_open());
    EXPECT_EQ(cdk_open_door(), 0);
    EXPECT_FALSE(is_refused(16));
}

TEST_F(cd_kit, closing_ends_the_player_and_the_kit_opens_again)
{
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(cdk_open());
        ASSERT_EQ(cdk_play_track(4), 1);
        wait_to_hear(-1);
        cdk_close();
        // Closing a kit that is already closed must do no harm.
        cdk_close();
        EXPECT_TRUE(is_refused(16));
        // Otherwise the next round would find this round's levels and not wait for its own.
        fs::remove("sound.raw");
    }
}
