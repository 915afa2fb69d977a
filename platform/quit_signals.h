// Termination signals (SIGTERM, SIGINT) as a request to end the program the
// way closing its window is: the handler only raises a flag, and the message
// pump and the waits that do not pump look at it. A file-size limit
// (SIGXFSZ) and a pipe without a reader (SIGPIPE) are made failed writes
// instead of the end of the program.
#pragma once

namespace platform {

// Clears the flag and takes SIGTERM and SIGINT over, except a signal the
// parent set to be ignored (a background job's SIGINT, nohup): that one
// stays ignored. Each handler gives the signal back to the system once it
// has fired, so a second one ends a program that no longer answers. The
// process is prepared as PrepareProcess (process_start.h) says: SIGXFSZ and
// SIGPIPE are ignored from here to the end of the process.
void InstallQuitSignalHandlers();
// Puts the dispositions of SIGTERM and SIGINT found by the install back and
// clears the flag.
void RemoveQuitSignalHandlers();
// Whether a termination signal arrived since the install (and before the
// removal).
bool QuitSignalReceived();

}  // namespace platform
