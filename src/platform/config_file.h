// "tovi.cfg", the graphics library's configuration file. The library is given a copy in memory and never opens the
// file itself; Tovi reads it, and writes back what the library has changed, as it writes every other file.
#pragma once

// Before the library starts. A file that cannot be read, that is far too large to be one or that is not text is said
// so, and left as it is: the library starts on its defaults.
void config_open();
void config_save();
