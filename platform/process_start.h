// What the process needs before the program opens its first file or writes
// its first line: standard streams that exist, and writes that fail instead
// of ending the program. Done before main (so the game's own first lines
// are covered) and again by the library's start; doing it twice is harmless.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so no
// file the program opens later (the lock, the log, a save's temporary
// file) takes a standard stream's number and receives what is written
// there. Ignores SIGPIPE and SIGXFSZ to the end of the process: a write to
// a pipe whose reader has gone fails with EPIPE, and one past a file-size
// limit with EFBIG, each reported as any failed write is. A signal the
// parent set to be ignored stays so; nothing is given back. An allocation
// failure no one catches ends the program with a line and status 255
// (InstallOutOfMemoryExit, memory.h).
void PrepareProcess();

}  // namespace platform
