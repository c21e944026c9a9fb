// Ends with status 0 when a sound device can be opened.
#include "platform/voices.h"

int main()
{
    AUDIOINFO info{audio_any_device, audio_format_16_bits | audio_format_stereo, 44100};
    const bool opened = AInitialize() == 0 && AOpenAudio(info) == 0;
    ACloseAudio();
    return opened ? 0 : 1;
}
