/*
 * Routes the sound layer's logging, log indentation, fatal exits, message pumping and main-window
 * lookup through one table of callbacks that tests can replace, and counts the memory blocks the
 * layer holds. The table is built from the program's own services on first use. The test hook
 * resets it to those defaults and then overrides only the callbacks the caller supplies.
 * SoundAlloc and SoundFree keep a live-block counter in step with the tracked allocator.
 */
#include "sound/sound_host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/app_log.h"
#include "core/entry_bodies.h"
#include "core/startup.h"
#include "core/text_helpers.h"
#include "core/tracked_memory.h"
#include "core/window_state.h"

namespace {

// Goes up only when SoundAlloc succeeds and down on each non-null SoundFree, so it reads zero once
// every block handed out has come back.
std::atomic<long> g_live_blocks{0};

SoundHost DefaultHost() {
  SoundHost host;
  host.log = [](const char* text) { WriteLog(text); };
  // The log moves one level a call: a step of several levels is several calls.
  host.indent = [](int delta) {
    for (; delta > 0; --delta) IncreaseLogIndent();
    for (; delta < 0; ++delta) DecreaseLogIndent();
  };
  host.fatal = [](const char* message) { ExitWithError(message); };
  host.pump = [] { return PumpFrameMessagesBody(); };
  host.main_window = []() -> void* { return ReadMainWindowHandle(); };
  return host;
}

SoundHost& Host() {
  static SoundHost host = DefaultHost();
  return host;
}

}  // namespace

SoundHost& CurrentSoundHost() { return Host(); }

// Resetting first means a callback one test leaves empty never keeps a replacement from an earlier
// test. A null table restores the defaults.
void SetSoundHostForTesting(const SoundHost* host) {
  SoundHost fallback = DefaultHost();
  Host() = fallback;
  if (host == nullptr) return;
  if (host->log) Host().log = host->log;
  if (host->indent) Host().indent = host->indent;
  if (host->fatal) Host().fatal = host->fatal;
  if (host->pump) Host().pump = host->pump;
  if (host->main_window) Host().main_window = host->main_window;
}

void SoundLog(const char* text) { Host().log(text); }

void SoundLogFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Never cut: a line may carry a whole path.
  std::string whole;
  LogCutBuffer cut;
  Host().log(FormatLogMessage(format, args, LogLineEnd::kLineFeed, &whole, cut));
  va_end(args);
}

void SoundLogIndent(int delta) { Host().indent(delta); }
void SoundFatal(const char* message) { Host().fatal(message); }
int SoundPumpPass() { return Host().pump(); }
void* SoundMainWindow() { return Host().main_window(); }

void* SoundAlloc(size_t bytes, int line) {
  // Sizes above 32 bits are refused because the tracked allocator takes a uint32_t.
  if (bytes > 0xFFFFFFFFu) return nullptr;
  void* block = AllocTracked(static_cast<uint32_t>(bytes), "KsSound", static_cast<int16_t>(line));
  if (block != nullptr) ++g_live_blocks;
  return block;
}

void SoundFree(void* block) {
  if (block == nullptr) return;
  --g_live_blocks;
  FreeTracked(block);
}

long SoundLiveBlocks() { return g_live_blocks.load(); }
