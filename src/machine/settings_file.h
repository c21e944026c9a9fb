// "tovi.ini": the players' controllers, kept from run to run.
#pragma once

// Reads the file if it is there, and holds it open for the end of the run. Fails when it cannot be written.
bool settings_open();
void settings_save();
