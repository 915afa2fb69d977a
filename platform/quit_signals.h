// Termination signals (SIGTERM, SIGINT) as a request to end the program the
// way closing its window is: the handler only raises a flag, and the message
// pump and the waits that do not pump look at it.
#pragma once

namespace platform {

// Clears the flag and takes SIGTERM and SIGINT over. Each handler gives the
// signal back to the system once it has fired, so a second one ends a
// program that no longer answers.
void InstallQuitSignalHandlers();
// Puts the dispositions found by the install back and clears the flag.
void RemoveQuitSignalHandlers();
// Whether a termination signal arrived since the install (and before the
// removal).
bool QuitSignalReceived();

}  // namespace platform
