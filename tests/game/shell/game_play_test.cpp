/*
 * Tests the gameplay scene loop through a frame-step hook. RecordStep is installed with
 * SetFrameStepHook, so every named step of a frame is appended to g_steps and passed to g_on_step.
 * Tests use that hook to change flags at an exact point inside a frame. RunFrames bounds the scene
 * by having the fake pump report quit. Frames splits the recorded steps into frames that start at
 * RunStageScript, so they can be compared with kUnpausedFrame. Other tests call EndFrame, DrawFps
 * and the slow-motion functions directly against the fake clock and pad.
 */
#include <functional>
#include <vector>

#include "play/player.h"
#include "play/stage.h"
#include "shell/program.h"
#include "shell_fixture.h"
#include "support/scoped_temp_dir.h"

namespace {

// The steps of the frames, and a hook tests use to act at a given step.
std::vector<std::string> g_steps;
// SetUp and TearDown reset this hook, so a hook that uses one test's state never runs in another
// test.
std::function<void(const std::string&)> g_on_step;

// The step is recorded before the hook runs, so a hook that counts g_steps already sees its own
// step.
void RecordStep(const char* step) {
  g_steps.push_back(step);
  if (g_on_step) g_on_step(step);
}

// Thirty-five steps. Indices 1 to 9, UpdateEnemies through UpdateSlowMotion, are the ones a paused
// frame skips.
const std::vector<std::string> kUnpausedFrame = {
    "RunStageScript",     "UpdateEnemies",     "UpdatePlayerShots",   "UpdateExplosions",
    "UpdateItems",        "UpdateScorePopups", "UpdatePlayer",        "UpdateBulletCancel",
    "UpdateEnemyBullets", "UpdateSlowMotion",  "UpdatePauseMenu",     "UpdateFade",
    "UpdateStageTitle",   "UpdateBossWarning", "DrawPlayField",       "DrawAllEnemies",
    "DrawAllPlayerShots", "DrawAllExplosions", "DrawAllItems",        "DrawAllScorePopups",
    "DrawPlayer",         "DrawAllEnemyBullets", "DrawStageClearPanel", "DrawPlayerHud",
    "DrawAllEnemyGauges", "DrawBossWarning",   "DrawStageTitle",      "DrawDemoOverlay",
    "DrawFade",           "DrawPauseMenu",     "UpdateStageClear",    "RunContinueScreen",
    "DrawWallOverlay",    "HandleSystemKeys",  "EndFrame"};

// One FNV-1a step using the 64-bit prime, applied to a whole 64-bit value instead of byte by byte.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

}  // namespace

class GamePlayTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    g_steps.clear();
    g_on_step = nullptr;
    SetFrameStepHook(RecordStep);
    LoadAllImages();
    fake().calls.clear();
  }
  void TearDown() override {
    g_on_step = nullptr;
    ShellTest::TearDown();
  }
  // Runs scene 8 for `frames` frames, then the pump reports quit.
  void RunFrames(int frames) {
    // The pump count is reset so the quit limit counts from this run. The scene is set here as
    // well, because some tests run the scene twice.
    fake().pumps = 0;
    fake().quit_after_pumps = frames + 1;
    g_flags.CurrentScene = kSceneGamePlay;
    RunGamePlayScene();
  }
  // Frames of the last run: RunStageScript to EndFrame (or to the last step
  // before the after-loop work).
  std::vector<std::vector<std::string>> Frames() {
    std::vector<std::vector<std::string>> out;
    bool open = false;
    for (const std::string& s : g_steps) {
      if (s == "RunStageScript") {
        out.emplace_back();
        open = true;
      }
      // Closing the frame at the after-loop steps keeps them out of a last frame whose EndFrame
      // was skipped.
      if (s == "FillReplayHeader" || s == "ResetStageObject") open = false;
      if (open) out.back().push_back(s);
      if (s == "EndFrame") open = false;
    }
    return out;
  }
  ScopedTempDir dir_{true};
};

TEST_F(GamePlayTest, SixHundredFramesRunInTheFixedOrder) {
  // The pad alternates every 30 pumps between 4 and 16 | 8.
  fake().pad_script = [](int pump) { return (pump / 30) % 2 ? 16u | 8u : 4u; };
  RunFrames(600);
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 600u);
  for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], kUnpausedFrame) << "frame " << i;
  EXPECT_EQ(kesto_fake::CallsNamed("PresentBackScreen").size(), 600u);
  // Each shown frame: present, back buffer, clear, in that order.
  auto shown = kesto_fake::CallNames({"PresentBackScreen", "ChooseDrawTarget", "EraseTargetScreen"});
  // Steps through the list in groups of three. A trailing incomplete group is not checked.
  for (size_t i = 0; i + 2 < shown.size(); i += 3)
    ASSERT_EQ(std::vector<std::string>(shown.begin() + i, shown.begin() + i + 3),
              (std::vector<std::string>{"PresentBackScreen", "ChooseDrawTarget",
                                        "EraseTargetScreen"}));
}

TEST_F(GamePlayTest, PausedFramesSkipOnlyTheUpdates) {
  g_on_step = [](const std::string& s) {
    if (s == "UpdatePauseMenu") g_flags.GamePaused = 1;  // as the pause menu does
  };
  RunFrames(2);
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], kUnpausedFrame);
  std::vector<std::string> paused = kUnpausedFrame;
  // Erases the nine updates at indices 1 to 9. UpdatePauseMenu and everything after it stay.
  paused.erase(paused.begin() + 1, paused.begin() + 10);
  EXPECT_EQ(frames[1], paused);  // the draw pass still runs
}

// A game replays exactly: the same input gives the same state, and a retry
// starts exactly as the first game did.
TEST_F(GamePlayTest, SameRunAndRetryGiveTheSameStateDigest) {
  // These are static so the hook lambda needs no captures and can be reset between runs.
  static uint64_t digest;
  static int frame;
  static int retry_at;
  auto digest_hook = [](const std::string& s) {
    if (s == "RunStageScript") ++frame;
    // The retry is asked for from the pause-menu step, the same way the pause menu leaves the
    // scene.
    if (s == "UpdatePauseMenu" && frame == retry_at) {
      g_flags.RetryRequested = 1;
      g_flags.CurrentScene = kSceneBoot;
    }
    // Stands in for the draws of explosions and items, which take random
    // numbers in the draw pass.
    if (s == "DrawAllExplosions") digest = Mix(digest, uint32_t(RandomInt(360)));
    if (s != "EndFrame") return;
    // State the next frame depends on, after this frame's work.
    uint64_t h = Mix(digest, RandomSeed);
    // Reads g_flags as consecutive int32_t words and folds each of them into the hash.
    const int32_t* flags = reinterpret_cast<const int32_t*>(&g_flags);
    for (size_t i = 0; i < sizeof g_flags / sizeof(int32_t); ++i) h = Mix(h, uint32_t(flags[i]));
    h = Mix(h, uint32_t(GetStageFrame()));
    h = Mix(h, uint32_t(g_slow_motion.frames_left));
    h = Mix(h, uint32_t(g_input.shot) << 8 | uint32_t(g_input.pause));
    digest = Mix(h, uint32_t(IsPlayerActive()));
  };
  auto run = [&](int retry_frame) {
    SetUp();
    // The 64-bit FNV offset basis. It is set again before each run so that digests can be
    // compared.
    digest = 14695981039346656037ull;
    frame = 0;
    retry_at = retry_frame;
    ResetGameObjects();  // as scene 0 does before every game
    g_on_step = digest_hook;
    g_flags.DifficultyMode = 2;
    // Every button but pause: an open pause menu would freeze the game.
    fake().pad_script = [](int pump) { return uint32_t(pump * 2654435761u) & 0x7Fu; };
    RunFrames(600);
    if (retry_frame > 0) {
      // The retried game: the scene loop runs scene 8 again at once.
      EXPECT_EQ(g_flags.CurrentScene, kSceneGamePlay);
      EXPECT_EQ(g_flags.RetryRequested, 0);
      // The retried game's digest starts fresh, so it is compared with a game started from
      // scratch.
      digest = 14695981039346656037ull;
      frame = 0;
      retry_at = 0;
      RunFrames(600);
    }
    return digest;
  };
  uint64_t first = run(0);
  EXPECT_EQ(run(0), first);
  // Three runs: a repeat must match the first, and a game retried at frame 100 must end in the
  // same digest.
  EXPECT_EQ(run(100), first);
}

TEST_F(GamePlayTest, SetUpTakesTheStartFrameFromTheStageNumber) {
  struct Case {
    int sel_flag, stage, frame, stage_after;
  };
  // With sel_flag 1 the stage keeps its number, and stages such as 18 begin at a later script
  // frame (6240). With sel_flag 0 the game starts at stage 1, frame 0.
  const Case cases[] = {{1, 18, 6240, 18}, {1, 21, 0, 21},   {1, 16, 4940, 16},
                        {1, 20, 11100, 20}, {1, 9, 0, 9},    {1, 2, 0, 2},
                        {0, 18, 0, 1}};
  for (const Case& c : cases) {
    static int seen_frame;
    static uint32_t seen_seed;
    g_on_step = [](const std::string& s) {
      if (s == "RunStageScript") {
        seen_frame = GetStageFrame();
        seen_seed = RandomSeed;
      }
    };
    RandomSeed = 77;
    g_flags.sel_flag = c.sel_flag;
    g_flags.StageNumber = c.stage;
    RunFrames(1);
    EXPECT_EQ(seen_frame, c.frame) << c.stage;
    // The seed set to 77 above is replaced by 10 before the first frame, whatever the stage.
    EXPECT_EQ(seen_seed, 10u) << c.stage;
    EXPECT_EQ(g_flags.StageNumber, c.stage_after) << c.stage;
  }
}

TEST_F(GamePlayTest, LeavingTheSceneSkipsTheLastEndFrameAndReloadsBulletColour) {
  g_on_step = [](const std::string& s) {
    if (s == "HandleSystemKeys" && std::count(g_steps.begin(), g_steps.end(), "EndFrame") == 4) {
      // Space is pressed during the fifth frame's HandleSystemKeys. That frame then ends without
      // EndFrame or a present.
      kesto_fake::state().keys_held = {57};  // Space
      g_config.bullet_color = 3;
    }
  };
  RunFrames(100);
  EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "RunStageScript"), 5);
  EXPECT_EQ(std::count(g_steps.begin(), g_steps.end(), "EndFrame"), 4);
  EXPECT_EQ(kesto_fake::CallsNamed("PresentBackScreen").size(), 4u);
  EXPECT_EQ(g_flags.CurrentScene, kSceneBoot);
  // On leaving, the enemy bullet images are reloaded with the colour set mid-run, so colour 3
  // loads bmp/eb4.dat.
  EXPECT_EQ(fake().graphics[static_cast<size_t>(EnemyBulletCell(0, 0))].path, "bmp/eb4.dat");
}

TEST_F(GamePlayTest, AfterTheLoopTheGameIsRecordedUnlessItWasAPlayback) {
  const std::vector<std::string> tidy = {"FillReplayHeader", "ResetStageObject",
                                         "ResetPlayObjects", "ResetHud", "LoadEnemyBulletImages"};
  for (int playback : {0, 1}) {
    g_steps.clear();
    g_flags.ReplayPlayback = playback;
    RunFrames(3);
    // A playback skips FillReplayHeader, so its tail is four steps instead of five. Either tail
    // comes right after the last EndFrame.
    std::vector<std::string> tail(g_steps.end() - (playback ? 4 : 5), g_steps.end());
    EXPECT_EQ(tail, std::vector<std::string>(tidy.begin() + playback, tidy.end()));
    EXPECT_EQ(g_steps[g_steps.size() - tail.size() - 1], "EndFrame");
  }
}

TEST_F(GamePlayTest, RetryKeepsAStageSelectStage) {
  for (int sel : {0, 1}) {
    g_on_step = [](const std::string& s) {
      if (s == "UpdatePauseMenu") {
        g_flags.RetryRequested = 1;
        g_flags.CurrentScene = kSceneBoot;
      }
    };
    g_flags.sel_flag = sel;
    g_flags.StageNumber = 3;
    g_flags.PausedThisGame = 1;
    SetPlayerFighter(4, 1);
    RunFrames(10);
    EXPECT_EQ(g_flags.CurrentScene, kSceneGamePlay);
    // A retry starts over at stage 1 unless the game came from stage select. The pause record is
    // cleared, and the fighter and its variant are kept.
    EXPECT_EQ(g_flags.StageNumber, sel ? 3 : 1);
    EXPECT_EQ(g_flags.PausedThisGame, 0);
    EXPECT_EQ(GetPlayerFighter(), 4);
    EXPECT_EQ(GetPlayerVariant(), 1);
  }
}

// A RETRY taken while the opening fade still runs starts the new game's fade
// from full white, as any game starts.
TEST_F(GamePlayTest, RetryDuringTheOpeningFadeStartsTheFadeAfresh) {
  ResetFade();
  static int updates;
  updates = 0;
  g_on_step = [](const std::string& s) {
    if (s == "UpdatePauseMenu" && ++updates == 40) {
      g_flags.RetryRequested = 1;
      g_flags.CurrentScene = kSceneBoot;
    }
  };
  RunFrames(100);
  ASSERT_EQ(updates, 40);
  ASSERT_EQ(g_flags.CurrentScene, kSceneGamePlay);
  std::vector<int> alphas;
  g_on_step = [&alphas](const std::string& s) {
    if (s == "DrawFade") alphas.push_back(g_fade.alpha);
  };
  RunFrames(3);
  // Each frame after the retry shows alpha falling by 3 from white: 252, 249, 246.
  EXPECT_EQ(alphas, (std::vector<int>{252, 249, 246}));
}

TEST_F(GamePlayTest, FastForwardShowsOneFrameInEight) {
  g_flags.ReplayPlayback = 1;
  HoldPad(16);
  std::vector<int> shown;
  for (int k = 1; k <= 47; ++k) {
    size_t before = kesto_fake::CallsNamed("PresentBackScreen").size();
    EndFrame(g_frame_clock);
    // During playback with shot (16) held, frames 1 to 31 are each shown. After that only every
    // eighth frame is shown, so 39 and 47.
    if (kesto_fake::CallsNamed("PresentBackScreen").size() > before) shown.push_back(k);
  }
  std::vector<int> expected;
  for (int k = 1; k <= 31; ++k) expected.push_back(k);
  expected.push_back(39);
  expected.push_back(47);
  EXPECT_EQ(shown, expected);
  HoldPad(0);
  EndFrame(g_frame_clock);  // released: shown at once
  EXPECT_EQ(g_frame_clock.skip_counter, 0);
  EXPECT_EQ(g_frame_clock.shot_held, 0);
  g_flags.ReplayPlayback = 0;
  HoldPad(16);
  for (int k = 0; k < 40; ++k) EndFrame(g_frame_clock);
  // Without playback every frame is shown: the 40 here plus the release frame at 854.
  EXPECT_EQ(kesto_fake::CallsNamed("PresentBackScreen").size(), shown.size() + 41);
}

TEST_F(GamePlayTest, PacingWaitsSeventeenMillisecondsAcrossTheClockWrap) {
  struct Case {
    uint32_t clock, last;
    int wait;
    int32_t last_after;
    size_t reads;
  };
  // The clock values are stored as int32_t. The cases near 2^31 and 2^32 check that waits are
  // measured across the sign change and the unsigned wrap.
  const Case cases[] = {
      {5, 0, 1, 18, 14},            // FPS read at 5, waits on 6..17, fresh read 18
      {100, 0, 1, 102, 3},          // already late: one check, one fresh read
      {5, 0, 2, 0, 1},              // no pacing: last frame never written
      {0x7FFFFFF8u, 0x7FFFFFF0u, 1, int32_t(0x80000002u), 11},
      {0xFFFFFFFEu, 0xFFFFFFF0u, 1, 2, 5},
      // The first frame of a run with the clock past 2^31: the last frame
      // time is still the 0 it starts with, long past.
      {3000000000u, 0, 1, int32_t(3000000002u), 3},
  };
  for (const Case& c : cases) {
    fake().calls.clear();
    fake().clock_ms = c.clock;
    g_frame_clock = FrameClock{};
    g_frame_clock.fps_start = int32_t(c.clock);
    g_frame_clock.last_frame = int32_t(c.last);
    g_frame_clock.frame_wait = c.wait;
    EndFrame(g_frame_clock);
    EXPECT_EQ(g_frame_clock.last_frame, c.last_after) << c.clock;
    EXPECT_EQ(kesto_fake::CallsNamed("ReadMillisecondClock").size(), c.reads) << c.clock;
  }
}

TEST_F(GamePlayTest, FpsCountsPerSecondAndDrawsInTheRightPanel) {
  // A step of 0 freezes the fake clock between reads, so only the values set here move it.
  fake().clock_step_ms = 0;
  // The clock reads whatever it reads when the program starts.
  for (uint32_t start : {0u, 5000u, 123456789u, 0xFFFFFE00u}) {
    g_frame_clock = FrameClock{};
    fake().clock_ms = start;
    // 0 during the first second.
    for (int i = 0; i < 58; ++i) {
      DrawFps(g_frame_clock);
      ASSERT_EQ(g_frame_clock.fps_shown, 0) << start << " frame " << i;
    }
    // Exactly 1000 ms is not yet a second, so the shown value stays 0.
    fake().clock_ms = start + 1000;
    DrawFps(g_frame_clock);
    EXPECT_EQ(g_frame_clock.fps_shown, 0) << start;
    fake().clock_ms = start + 1001;
    fake().calls.clear();
    DrawFps(g_frame_clock);
    // Sixty calls fell in the second (58 + 1 + 1). The count then restarts from the current clock.
    // The start 0xFFFFFE00 wraps past 2^32 within that second.
    EXPECT_EQ(g_frame_clock.fps_shown, 60) << start;
    EXPECT_EQ(g_frame_clock.fps_count, 0) << start;
    EXPECT_EQ(g_frame_clock.fps_start, int32_t(start + 1001)) << start;
  }
  auto blits = kesto_fake::CallsNamed("BlitGraphicAt");
  ASSERT_EQ(blits.size(), 2u + 3u);  // "60", then "FPS " (the blank draws nothing)
  // "60" is drawn right-aligned to end at x 580, with one glyph 12 wide before the other.
  EXPECT_EQ(blits[0].iarg(0), 440 + 140 - 24);
  EXPECT_EQ(blits[1].iarg(0), 440 + 140 - 12);
  EXPECT_EQ(blits[0].iarg(2), GlyphCell(0, '6'));
  EXPECT_EQ(blits[2].iarg(0), 368 + 140);
  EXPECT_EQ(blits[2].iarg(1), 460);
}

TEST_F(GamePlayTest, SlowMotion) {
  InitPlayerForGame();
  StartSlowMotion(70);
  // The longer request wins: 70 then 60 keeps 70, while 10 then 60 becomes 60.
  StartSlowMotion(60);
  EXPECT_EQ(g_slow_motion.frames_left, 70);
  ResetSlowMotion();
  StartSlowMotion(10);
  StartSlowMotion(60);
  EXPECT_EQ(g_slow_motion.frames_left, 60);
  ResetSlowMotion();
  StartSlowMotion(2);
  for (int i = 0; i < 3; ++i) UpdateSlowMotion();
  EXPECT_EQ(g_slow_motion.active, 0);
  auto sleeps = kesto_fake::CallsNamed("SleepWithPump");
  // A two-frame slow motion sleeps twice, 15 ms each time, and is off after the third update.
  ASSERT_EQ(sleeps.size(), 2u);
  EXPECT_EQ(sleeps[0].iarg(0), 15);
}
