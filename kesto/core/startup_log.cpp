/*
 * Thin entry points that send startup logging through the application log: starting or resuming
 * it, writing plain and formatted lines, changing indentation and dumping tracked allocations.
 * CoreLogInit points the log at the kept folder path, so it has to come first.
 */
#include "core/startup_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/app_log.h"
#include "core/text_helpers.h"
#include "core/tracked_memory.h"
#include "core/window_state.h"
#include "platform/clock.h"

void CoreLogInit(bool keep_existing) {
  SetLogFolderPath(CoreState().kept.log_folder_path);
  // Keeping the existing log only rewinds the indent, the mid-line state and the start time.
  if (!keep_existing) {
    InitAppLog();
    return;
  }
  AppLogState& log = GetAppLogState();
  log.indent_level = 0;
  log.mid_line = 0;
  log.start_time = platform::TimeGetTime();
}

void CoreLog(const char* text) {
  if (text && text[0] != '\0') WriteLog(text);
}

void CoreLogFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Never cut (a line may carry a whole path), and always a whole line.
  std::string whole;
  LogCutBuffer cut;
  WriteLog(FormatLogMessage(format, args, LogLineEnd::kLineFeedIfMissing, &whole, cut));
  va_end(args);
}

void CoreLogIndent(int delta) {
  for (; delta > 0; --delta) IncreaseLogIndent();
  for (; delta < 0; ++delta) DecreaseLogIndent();
}

void CoreLogAllocationDump() { DumpAllocList(); }
