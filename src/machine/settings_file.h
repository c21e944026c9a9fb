// "tovi.ini": the players' controllers, kept from run to run.
#pragma once

// Reads the file if it is there. Fails when it could not be written at the end of the run.
bool settings_open();
void settings_save();
