// The whole library started in the test's own process, as a program starts
// it: a temporary start folder with its own lock file, the null presenter,
// and a clock that moves a little on each yield so busy waits end. The
// settings a program gives before start-up and the faults a case injects are
// put back to their defaults around every case; the library's own state is
// left to its stop and start, so a case that follows another sees whatever
// they leave behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/app_log.h"
#include "core/tracked_memory.h"
#include "core/window_state.h"
#include "graphics/screen.h"
#include "kesto/kesto.h"
#include "platform/clock.h"
#include "platform/input/input_devices.h"
#include "platform/video/display.h"
#include "platform/video3d/direct3d.h"
#include "platform/window/automation.h"
#include "platform/window/system.h"
#include "support/scoped_temp_dir.h"

class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsAndFaults();
    setenv("KESTO_INSTANCE_LOCK", dir_.file("Kesto.lock").c_str(), 1);
    setenv("KESTO_PRESENTER", "null", 1);
    clock_.on_sleep = [this](uint64_t ns) {
      if (ns == 0) clock_.Advance(100000);
    };
    platform::SetClockForTesting(&clock_);
    // Every block of an earlier case's library went with its stop.
    ASSERT_EQ(GetTrackedMemoryState().count, 0) << "tracked blocks left by an earlier case";
  }
  void TearDown() override {
    // A case that failed half-way leaves the library running.
    if (CoreState().library_started) StopLibrary();
    // The case's folder goes with it: later cases log nowhere rather than
    // stamping lines for a folder that is gone.
    SetLogFolderPath("");
    platform::SetClockForTesting(nullptr);
    ResetSettingsAndFaults();
  }

  static void ResetSettingsAndFaults() {
    CoreState().kept = KeptWindowSettings{};
    AppLogState& log = GetAppLogState();
    log.stamps_off = 0;
    log.logging_off = 0;
    Screen() = ScreenSettings{};
    DirectDrawState& dd = DDState();
    dd.direct3d_disabled = dd.system_memory_only = dd.cpu_probe_flag = false;
    platform::window::ResetAutomationForTesting();
    platform::window::SystemFaultsForTesting() = platform::window::SystemFaults{};
    platform::input::ResetInputForTesting();
    platform::video::ResetDisplayForTesting();
    platform::video3d::Reset3DForTesting();
  }

  ScopedTempDir dir_{true};
  platform::ManualClock clock_{5000000000ull};
};
