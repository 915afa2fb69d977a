#include "platform/quit_signals.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>
#include <csignal>

#include "platform/process_start.h"

namespace platform {
namespace {

// A signal can land on any thread (the audio back-end, FluidSynth and
// FFmpeg run their own), so the flag must be a lock-free atomic.
std::atomic<bool> g_received{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

void OnQuitSignal(int) { g_received.store(true, std::memory_order_relaxed); }

}  // namespace

void InstallQuitSignalHandlers() {
  // SDL would otherwise turn the signals into quit events of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SIGPIPE and SIGXFSZ: never given back, as the program's last writes
  // (the log's end, stderr) come after the removal.
  PrepareProcess();
  g_received.store(false, std::memory_order_relaxed);
  if (!g_installed) {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], nullptr, &g_previous[i]);
  }
  for (int i = 0; i < kSignalCount; ++i) {
    // What the parent asked to be ignored stays ignored.
    if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(kSignals[i], &action, nullptr);
  }
  g_installed = true;
}

void RemoveQuitSignalHandlers() {
  if (!g_installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  g_received.store(false, std::memory_order_relaxed);
}

bool QuitSignalReceived() { return g_received.load(std::memory_order_relaxed); }

}  // namespace platform
