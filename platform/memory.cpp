/*
 * Gives tests a size threshold above which allocations fail, provides a malloc that respects it,
 * and writes out-of-memory lines to stderr without allocating. A terminate handler turns an
 * uncaught std::bad_alloc into one stderr line and exit status 255, and hands other exceptions to
 * the previous handler.
 */
#include "platform/memory.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace platform {

namespace {

// Requests of this many bytes or more fail (tests). The mixer's thread
// reads it too.
std::atomic<size_t> g_fail_from{SIZE_MAX};

std::terminate_handler g_previous_terminate = nullptr;
std::atomic<bool> g_terminating{false};

void WriteToStderr(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, length);
    if (n < 0 && errno == EINTR) continue;
    // Retries interrupted writes and continues after short ones; it stops on any other error.
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

[[noreturn]] void EndOnOutOfMemory() {
  // A handler that fails inside itself must not go round again.
  if (g_terminating.exchange(true)) std::abort();
  if (std::current_exception()) {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      static const char kLine[] = "kesto: memory ran out; the program ends\n";
      WriteToStderr(kLine, sizeof kLine - 1);
      // _exit skips unwinding and exit handlers.
      _exit(255);
    } catch (...) {
    }
  }
  // Anything else: the message and abort, as without this handler.
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

}  // namespace

// The comparison is strict: with the default of SIZE_MAX, only a request of SIZE_MAX bytes fails.
bool AllocationAllowed(size_t bytes) { return bytes < g_fail_from.load(std::memory_order_relaxed); }

void* AllocateBlock(size_t bytes) {
  if (!AllocationAllowed(bytes)) return nullptr;
  return std::malloc(bytes);
}

void ReportOutOfMemory(const char* format, ...) {
  static const char kPrefix[] = "kesto: memory ran out: ";
  char line[256];
  std::memcpy(line, kPrefix, sizeof kPrefix - 1);
  size_t length = sizeof kPrefix - 1;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line + length, sizeof line - length - 1, format, args);
  va_end(args);
  // With the 23-character prefix, at most 231 characters follow, so the line feed lands at index
  // 254.
  if (n > 0) length += std::min(static_cast<size_t>(n), sizeof line - length - 2);
  line[length++] = '\n';
  WriteToStderr(line, length);
}

void InstallOutOfMemoryExit() {
  // A second install keeps the saved previous handler instead of saving this one.
  if (std::get_terminate() == EndOnOutOfMemory) return;
  g_previous_terminate = std::set_terminate(EndOnOutOfMemory);
}

void FailAllocationsFromForTesting(size_t bytes) { g_fail_from = bytes; }

void ResetAllocationFailuresForTesting() { g_fail_from = SIZE_MAX; }

}  // namespace platform
