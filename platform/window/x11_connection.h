// The connection to the X server, which can go away under the program (the
// server ends, the session is killed). Xlib's own answer is exit() from
// inside whatever call met the broken connection, often one of the GL
// driver's; the exit handlers then call into SDL and the driver over the
// dead connection, which can fault. Here the program ends at once instead,
// saying why, without running any exit handler. Saved files are written
// whole or not at all, so ending at any moment loses none.
#pragma once

namespace platform::window {

// Called once the connection is gone, before the process ends: the library
// writes its log line. It must not call into SDL or Xlib.
void SetDisplayLostHandler(void (*handler)());

// Takes over Xlib's handling of a lost connection (process-wide): the
// handler above, then a line on stderr, then the end of the process with
// status 255, as the library's fatal errors end it.
void WatchX11Connection();

// What the takeover does, for tests: everything but the end of the process.
void ReportDisplayLostForTesting(const char* display_name);

}  // namespace platform::window
