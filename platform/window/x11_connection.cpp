#include "platform/window/x11_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace platform::window {
namespace {

std::atomic<void (*)()> g_handler{nullptr};

void Report(const char* display_name) {
  if (void (*handler)() = g_handler.load()) handler();
  // stdio may be in any state inside the interrupted call; one write.
  char line[512];
  const int n = std::snprintf(line, sizeof line,
                              "kesto: the display was lost (the connection to X server %s "
                              "closed); the program ends\n",
                              display_name && *display_name ? display_name : "(unnamed)");
  if (n > 0) {
    const size_t length = std::min(static_cast<size_t>(n), sizeof line - 1);
    const ssize_t written = write(2, line, length);
    (void)written;
  }
}

int OnConnectionLost(Display* display) {
  // A second broken call met from inside the handler must not report again.
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true)) Report(display ? DisplayString(display) : nullptr);
  _exit(255);
}

}  // namespace

void SetDisplayLostHandler(void (*handler)()) { g_handler.store(handler); }

void WatchX11Connection() { XSetIOErrorHandler(OnConnectionLost); }

void ReportDisplayLostForTesting(const char* display_name) { Report(display_name); }

}  // namespace platform::window
