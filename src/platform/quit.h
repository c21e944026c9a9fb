// The request to quit: the window's close button, SIGINT or SIGTERM. Whoever waits looks at it and gives way, until
// the main thread reaches the orderly shut-down.
#pragma once

// The graphics library installs signal handlers of its own when it starts, so this is called again behind it.
void quit_catch_signals();

void quit_request();
bool quit_requested();

// Withdraws a request that came from Ctrl-C, for a caller that gives that key a milder meaning.
void quit_withdraw_interrupt();
