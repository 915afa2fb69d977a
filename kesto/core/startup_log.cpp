#include "core/startup_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/app_log.h"
#include "core/text_helpers.h"
#include "core/tracked_memory.h"
#include "core/window_state.h"
#include "platform/clock.h"

void CoreLogInit(bool keep_existing) {
  SetLogFolderPath(CoreState().kept.log_folder_path);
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
  va_list again;
  va_copy(again, args);
  try {
    // Never cut: a line may carry a whole path.
    std::string line = FormatToString(format, args);
    // A formatted message is always a whole line.
    if (line.empty() || line.back() != '\n') line += '\n';
    WriteLog(line.c_str());
  } catch (const std::bad_alloc&) {
    // Out of memory, cut to the fixed buffer, rather than lost.
    char line[1026];
    std::vsnprintf(line, 1024, format, again);
    const size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') std::memcpy(line + n, "\n", 2);
    WriteLog(line);
  }
  va_end(again);
  va_end(args);
}

void CoreLogIndent(int delta) {
  for (; delta > 0; --delta) IncreaseLogIndent();
  for (; delta < 0; ++delta) DecreaseLogIndent();
}

void CoreLogAllocationDump() { DumpAllocList(); }
