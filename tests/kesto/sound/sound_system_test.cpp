// Start-up, shutdown and the choice of music engine: the log each writes,
// the fallbacks, the primary format, and what a restart does to handles.
#include <algorithm>

#include "core/app_log.h"
#include "kesto/sound/sound_fixture.h"

namespace sound_test {
namespace {

using platform::audio::Fault;
using platform::audio::SetFault;

// Tests start-up, shutdown and the music-engine switch of the sound layer by comparing the log
// text each path writes, the indent depth each text was written at, and the objects left in
// g_sound_system. The fixture installs its own host whose log, indent, fatal, pump and main_window
// callbacks feed the SoundTest members, so every test can read both the joined log and a per-call
// record of depths. Faults set through SetFault and the reported device caps choose which branch
// of InitializeSoundSystem runs; each case shuts down before the next starts.
class SoundSystemTest : public SoundTest {
 protected:
  // One "depth:text" entry per log call, in the order written, so a test can pick out the depth of
  // a given line by its index.
  std::vector<std::string> indents_;
  // Running sum of the steps the layer sends through host.indent; a start-up that undoes every
  // step it takes leaves it at 0.
  int depth_ = 0;
  void SetUp() override {
    SoundTest::SetUp();
    // Record the indent each log text was written at.
    SoundHost host;
    // Appending to log_ as well keeps whole-log comparisons working alongside the per-call record.
    host.log = [this](const char* text) {
      log_ += text;
      indents_.push_back(std::to_string(depth_) + ":" + text);
    };
    host.indent = [this](int d) { depth_ += d; };
    host.fatal = [this](const char* message) { fatal_ += message; };
    host.pump = [this] { return Pump(); };
    host.main_window = [this]() -> void* { return &window_; };
    SetSoundHostForTesting(&host);
  }
};

// The lines engine 0 writes before the device report; the fallback test expects them again after
// the engine 1 lines.
const char kEngine0Head[] =
    "DirectSound の初期化を行います\n"
    "DirectSound インターフェースの取得を行います....  成功\n"
    "引き続きインターフェースの初期化処理...  成功\n";

// The device report as the manual output reports it, shared by the engine 0 and engine 1 start-up
// logs and ending with the success line.
const char kReport[] =
    "DirectSound デバイスを列挙します\n"
    "モジュール名:                 ドライバ記述:Primary Sound Driver \n"
    "モジュール名:         manual  ドライバ記述:Manual output \n"
    "最大サンプリングレート:200.00KHz 最小サンプリングレート:0.10KHz \n"
    "総サウンドメモリ領域:0.00KB 空きサウンドメモリ領域:0.00KB \n\n"
    "利用可能サンプリング精度\n"
    " プライマリ １６bit = OK  ８bit = OK \n"
    " セカンダリ １６bit = OK  ８bit = OK \n\n"
    "利用可能チャンネル\n"
    " プライマリ MONO = OK  STEREO = OK \n"
    " セカンダリ MONO = OK  STEREO = OK \n\n"
    "DirectSound の初期化は正常に終了しました\n";

TEST_F(SoundSystemTest, EngineZeroStartUpLogAndShutdown) {
  ASSERT_EQ(0, InitializeSoundSystem());
  EXPECT_EQ(std::string(kEngine0Head) + kReport, log_);
  EXPECT_EQ(0, depth_);
  // The device lines stand one level deeper than the report's head and its
  // capability lines.
  EXPECT_EQ("1:DirectSound デバイスを列挙します\n", indents_[5]);
  // Only the depth prefix is checked, since index 6 is the first device line whatever its text.
  EXPECT_EQ("2:", indents_[6].substr(0, 2));
  // Counted back from the end, so the number of device lines does not move this check.
  EXPECT_EQ("1:利用可能サンプリング精度\n", indents_[indents_.size() - 7]);
  ASSERT_NE(nullptr, g_sound_system.silent_buffer);
  uint32_t status = 0;
  g_sound_system.silent_buffer->GetStatus(&status);
  EXPECT_EQ(platform::audio::kStatusPlaying | platform::audio::kStatusLooping, status);
  // A second start-up while sound runs is refused.
  EXPECT_EQ(-1, InitializeSoundSystem());
  log_.clear();
  EXPECT_EQ(0, ShutdownSoundSystem());
  EXPECT_EQ("DirectSound の終了処理は正常に終了しました\n", log_);
  log_.clear();
  // Shutting down when nothing runs returns -1 and writes nothing.
  EXPECT_EQ(-1, ShutdownSoundSystem());
  EXPECT_EQ("", log_);
}

TEST_F(SoundSystemTest, PrimaryFormatFollowsTheDeviceCaps) {
  const struct {
    uint32_t flags, max_rate;
    uint16_t channels, bits;
    uint32_t rate;
  } cases[] = {
      {0xF, 200000, 2, 16, 44100},
      {0xF, 22050, 2, 16, 22050},
      {platform::audio::kCapsPrimary16Bit, 44100, 1, 16, 44100},
      {platform::audio::kCapsPrimaryStereo, 48000, 2, 8, 44100},
  };
  // Each case sets the caps flags and the highest secondary rate, then checks the chosen primary
  // format. With flags 0xF and 200000 the rate stops at 44100; with a 22050 limit it drops to
  // 22050. Block align follows as channels * bits / 8, e.g. 2 * 16 / 8 = 4, and bytes per second
  // as 4 * 44100 = 176400.
  for (const auto& c : cases) {
    platform::audio::ReportedCaps().flags = c.flags;
    platform::audio::ReportedCaps().max_secondary_rate = c.max_rate;
    ASSERT_EQ(0, InitializeSoundSystem());
    const WaveFormat& f = g_sound_system.primary_buffer->primary_format();
    EXPECT_EQ(c.channels, f.channels);
    EXPECT_EQ(c.bits, f.bits_per_sample);
    EXPECT_EQ(c.rate, f.samples_per_sec);
    EXPECT_EQ(c.channels * c.bits / 8, f.block_align);
    EXPECT_EQ(f.block_align * c.rate, f.avg_bytes_per_sec);
    ShutdownSoundSystem();
  }
}

TEST_F(SoundSystemTest, EngineZeroFailuresLeaveSoundOff) {
  const struct {
    Fault fault;
    const char* tail;
    int result;
  } cases[] = {
      {Fault::kCreateDirectSound, "DirectSound インターフェースの取得を行います....  DirectSoundインターフェースの作成に失敗しました\n", -1},
      {Fault::kInitialize, "初期化処理...  初期化に失敗しました\n", -1},
      {Fault::kCooperativeLevel, "DirectSoundの協調レベルの設定に失敗しました\n", -1},
      {Fault::kPrimaryBuffer, "DirectSoundのプライマリサウンドバッファの作成に失敗しました\n", -1},
      {Fault::kPrimaryFormat, "DirectSoundのプライマリサウンドバッファのフォーマット設定に失敗しました\n", 0},
  };
  // A failed format is logged yet start-up returns 0 and sound runs; every other fault leaves
  // sound off. Either way no DirectSound object outlives the shutdown.
  for (const auto& c : cases) {
    platform::audio::ClearFaults();
    SetFault(c.fault, true);
    log_.clear();
    EXPECT_EQ(c.result, InitializeSoundSystem());
    EXPECT_NE(std::string::npos, log_.find(c.tail)) << log_;
    EXPECT_EQ(c.result == 0, SoundRunning());
    ShutdownSoundSystem();
    EXPECT_EQ(0, platform::audio::LiveDirectSoundCount());
  }
}

TEST_F(SoundSystemTest, NoAudioDeviceMeansSilentGameNotFailure) {
  platform::audio::SetOutputKindForTesting(platform::audio::OutputKind::kFailing);
  // Without a device the other calls below give their refusal values instead of failing harder;
  // choosing an engine is still accepted.
  EXPECT_EQ(-1, InitializeSoundSystem());
  EXPECT_FALSE(SoundRunning());
  EXPECT_EQ(0, SelectMusicEngine(1));
  EXPECT_EQ(-1, LoadSoundFileSingle("se/shot.wav"));
  EXPECT_EQ(-1, PlaySoundHandle(0x10000000, 1, 1));
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_EQ(0, StopMusicPlayback());
}

TEST_F(SoundSystemTest, SilentBufferFailuresAreLoggedAndIgnored) {
  // A silent buffer that cannot be locked is dropped while start-up still succeeds.
  SetFault(Fault::kLock, true);
  ASSERT_EQ(0, InitializeSoundSystem());
  EXPECT_NE(std::string::npos, log_.find("無音バッファのロックに失敗しました"));
  EXPECT_EQ(nullptr, g_sound_system.silent_buffer);
  ShutdownSoundSystem();
  SetFault(Fault::kCreateBuffer, true);
  log_.clear();
  ASSERT_EQ(0, InitializeSoundSystem());
  // The create-buffer message has no newline, so the report head follows it on the same line.
  EXPECT_NE(std::string::npos, log_.find("無音バッファの作成に失敗しましたDirectSound デバイスを列挙します\n"));
}

TEST_F(SoundSystemTest, DeviceReportEndsEarlyWithoutItsModule) {
  SetFault(Fault::kLoadAudioModule, true);
  ASSERT_EQ(0, InitializeSoundSystem());
  // Without the module the report ends after its failure line, and the indent still returns to
  // where it started.
  EXPECT_NE(std::string::npos, log_.find("DSOUND.DLL のロードに失敗しました\nDirectSound の初期化は正常に終了しました\n"));
  EXPECT_EQ(0, depth_);
  ShutdownSoundSystem();
  platform::audio::ClearFaults();
  SetFault(Fault::kFindEnumerate, true);
  log_.clear();
  ASSERT_EQ(0, InitializeSoundSystem());
  EXPECT_NE(std::string::npos, log_.find("DirectSound デバイスの列挙用関数のポインタ取得に失敗しました\n"));
  EXPECT_EQ(0, depth_);
}

// The same report through the library's own hook into the application log,
// which moves one level a call: every way through it leaves the log's indent
// where it was, with the device lines one level deeper.
TEST_F(SoundSystemTest, TheLibrarysLogHookTakesEveryStepOfTheIndent) {
  SoundHost host;  // the indent goes to the application log
  host.log = [this](const char* text) {
    // Records the application log's own indent level at each text instead of a fixture counter.
    indents_.push_back(std::to_string(GetAppLogState().indent_level) + ":" + text);
  };
  host.fatal = [this](const char* message) { fatal_ += message; };
  host.pump = [this] { return Pump(); };
  host.main_window = [this]() -> void* { return &window_; };
  SetSoundHostForTesting(&host);
  // Saved here and restored at the end so later tests see the level they expect.
  const int32_t kept = GetAppLogState().indent_level;
  // Starting from 3, the report head should stand at 4 and the device lines at 5.
  GetAppLogState().indent_level = 3;
  const struct {
    bool fault;
    Fault which;
  } cases[] = {{false, Fault::kLoadAudioModule},
               {true, Fault::kLoadAudioModule},
               {true, Fault::kFindEnumerate}};
  // A full report, one stopped by the missing module, and one stopped by the missing enumerate
  // function.
  for (const auto& c : cases) {
    platform::audio::ClearFaults();
    if (c.fault) SetFault(c.which, true);
    indents_.clear();
    ASSERT_EQ(0, InitializeSoundSystem());
    EXPECT_EQ(3, GetAppLogState().indent_level);
    EXPECT_EQ("3:DirectSound の初期化は正常に終了しました\n", indents_.back());
    const auto head =
        std::find(indents_.begin(), indents_.end(), "4:DirectSound デバイスを列挙します\n");
    ASSERT_NE(indents_.end(), head);
    EXPECT_EQ("5:", head[1].substr(0, 2));
    ShutdownSoundSystem();
  }
  GetAppLogState().indent_level = kept;
}

TEST_F(SoundSystemTest, EngineOneStartUpAndItsFailures) {
  MusicEngine = 1;
  ASSERT_EQ(0, InitializeSoundSystem());
  // Engine 1 writes an output-port line in place of the engine 0 head, and creates a performance
  // but no primary buffer.
  EXPECT_EQ(std::string("DirectSound8 の初期化を行います\n"
                        "出力ポート  Device0:Kesto stand-in synth \n") +
                kReport,
            log_);
  EXPECT_NE(nullptr, g_sound_system.music_performance);
  EXPECT_EQ(nullptr, g_sound_system.primary_buffer);
  ShutdownSoundSystem();

  const struct {
    Fault fault;
    const char* line;
  } failures[] = {
      {Fault::kCreatePerformance, "DirectMusicPerformance オブジェクトの作成に失敗しました\n"},
      {Fault::kCreateDirectMusic, "DirectMusic オブジェクトの取得に失敗しました\n"},
      {Fault::kQueryDirectMusic8, "DirectMusic8 オブジェクトの取得に失敗しました\n"},
      {Fault::kInitAudio, "DirectMusicPerformanceオブジェクトの初期化に失敗しました\n"},
  };
  // Each of these failures ends start-up with -1 and no fallback: the engine stays 1 and no loader
  // is kept.
  for (const auto& f : failures) {
    platform::audio::ClearFaults();
    SetFault(f.fault, true);
    log_.clear();
    EXPECT_EQ(-1, InitializeSoundSystem());
    EXPECT_EQ(0u, log_.find("DirectSound8 の初期化を行います\n"));
    EXPECT_NE(std::string::npos, log_.find(f.line));
    EXPECT_FALSE(SoundRunning());
    EXPECT_EQ(1, MusicEngine);
    EXPECT_EQ(nullptr, g_sound_system.music_loader);
  }
}

TEST_F(SoundSystemTest, MissingLoaderFallsBackToEngineZero) {
  MusicEngine = 1;
  // Only a missing loader falls back: the engine 1 line, the failure, the fallback line, then the
  // whole engine 0 log, with MusicEngine rewritten to 0.
  SetFault(Fault::kCreateLoader, true);
  ASSERT_EQ(0, InitializeSoundSystem());
  EXPECT_EQ(std::string("DirectSound8 の初期化を行います\n"
                        "DirectMusicLoader8 オブジェクトの作成に失敗しました\n"
                        "前バージョンでの初期化処理に移ります\n") +
                kEngine0Head + kReport,
            log_);
  EXPECT_EQ(0, MusicEngine);
}

TEST_F(SoundSystemTest, ChoosingTheEngineRestartsARunningSoundLayer) {
  EXPECT_EQ(0, SelectMusicEngine(1));  // before start-up: only stored
  EXPECT_EQ("", log_);
  EXPECT_EQ(0, SelectMusicEngine(0));
  ASSERT_EQ(0, InitializeSoundSystem());
  const int h = LoadImage(Wave(PcmFmt(1, 8000, 8), {1, 2, 3}));
  ASSERT_NE(-1, h);
  log_.clear();
  EXPECT_EQ(0, SelectMusicEngine(0));  // unchanged: nothing happens
  EXPECT_EQ("", log_);
  EXPECT_EQ(0, SelectMusicEngine(1));
  // The restart shuts down first, so the log begins with the shutdown line and then the engine 1
  // head.
  EXPECT_EQ(0, log_.find("DirectSound の終了処理は正常に終了しました\nDirectSound8 の初期化を行います\n"));
  EXPECT_EQ(-1, PlaySoundHandle(h, 1, 1));  // every handle went with the restart
  EXPECT_NE(nullptr, g_sound_system.music_performance);
  // Switching back restarts again, releasing the performance while sound keeps running.
  EXPECT_EQ(0, SelectMusicEngine(0));
  EXPECT_EQ(nullptr, g_sound_system.music_performance);
  EXPECT_TRUE(SoundRunning());
}

}  // namespace
}  // namespace sound_test
