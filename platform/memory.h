// Running out of memory as an ordinary failure. The buffers whose size
// comes from their input (pixels, PCM, decoded frames, whole files) are
// made through TryAllocate, so a request the system refuses becomes the
// caller's own failure result, and ReportOutOfMemory says on stderr that
// memory ran out. What no site catches ends the program through the
// terminate handler below: a line on stderr and status 255, never a signal.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>

namespace platform {

// False while a test makes requests of this size fail.
bool AllocationAllowed(size_t bytes);

// Runs `grow`, which makes room for about `bytes` (a resize, assign,
// reserve, new[]). False when the request is refused or throws
// std::bad_alloc or std::length_error (a size beyond what a container can
// hold is the same failure); the container then keeps what `grow`'s own
// guarantee leaves. Reports nothing: the caller knows what it was making.
template <class Grow>
bool TryAllocate(size_t bytes, Grow&& grow) {
  if (!AllocationAllowed(bytes)) return false;
  try {
    grow();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// malloc, refused like TryAllocate; null on failure, nothing reported.
void* AllocateBlock(size_t bytes);

// Writes "kesto: memory ran out: <what>" and a line feed to stderr in one
// write, formatted in a fixed buffer, so it works when nothing more can be
// allocated. Keep `what` short: "a 640x480 surface (614400 bytes)".
void ReportOutOfMemory(const char* format, ...) __attribute__((format(printf, 1, 2)));

// From here on an uncaught std::bad_alloc ends the process with the line
// "kesto: memory ran out; the program ends" on stderr and status 255,
// without unwinding or exit handlers (saved files are always whole on
// disk). Any other uncaught exception keeps the default: the message and
// abort. PrepareProcess (process_start.h) installs it, before main as well;
// calling it again changes nothing.
void InstallOutOfMemoryExit();

// Tests: requests of at least `bytes` made through this file fail until
// the reset.
void FailAllocationsFromForTesting(size_t bytes);
void ResetAllocationFailuresForTesting();

}  // namespace platform
