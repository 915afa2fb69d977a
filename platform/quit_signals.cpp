#include "platform/quit_signals.h"

#include <SDL.h>
#include <signal.h>

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t g_received = 0;

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction g_previous[2];
bool g_installed = false;

void OnQuitSignal(int) { g_received = 1; }

}  // namespace

void InstallQuitSignalHandlers() {
  // SDL would otherwise turn the signals into quit events of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  g_received = 0;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int i = 0; i < 2; ++i) {
    sigaction(kSignals[i], &action, g_installed ? nullptr : &g_previous[i]);
  }
  g_installed = true;
}

void RemoveQuitSignalHandlers() {
  if (!g_installed) return;
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  g_received = 0;
}

bool QuitSignalReceived() { return g_received != 0; }

}  // namespace platform
