/*
 * Tests the configuration scene by stepping it one frame at a time with a held pad, then checking
 * g_config, the hold and lock counters in g_config_screen, the files written and the glyphs
 * blitted. SetUp clears the atomic-write fault and the save guards before the base set-up and
 * EnterConfig run, so each test starts with writes succeeding. TearDown clears them again so a
 * fault left by one test cannot reach the next. ValueShown turns the logged glyph blits of one row
 * back into text, so a row's display can be compared with a plain string.
 */
#include "screens/config_screen.h"

#include <cstring>
#include <map>
#include <sstream>

#include "menu_scene_fixture.h"
#include "screens/atomic_file.h"
#include "screens/ranking.h"
#include "screens/scenes.h"

namespace {

// Reads the whole file as bytes, so a test can compare a file before and after a step exactly.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

class ConfigScreenTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    SetAtomicWriteFaultForTesting(AtomicWriteFault::kNone);
    ClearSaveGuardsForTesting();
    MenuSceneTest::SetUp();
    // The scene is set before EnterConfig so the config state is entered as the current scene.
    g_flags.CurrentScene = kSceneConfig;
    EnterConfig(config_);
  }
  void TearDown() override {
    SetAtomicWriteFaultForTesting(AtomicWriteFault::kNone);
    ClearSaveGuardsForTesting();
    MenuSceneTest::TearDown();
  }
  // The value column of `item`'s row as drawn since the log was cleared
  // (glyphs right of the labels, a blank for each glyph-wide gap).
  static std::string ValueShown(int item) {
    // Builds a reverse map from glyph cell to character for font 0. Codes whose cell is not
    // positive are skipped, so blank codes never match a blit.
    std::map<int32_t, char> chars;
    for (int code = 0; code < kGlyphTableSize; ++code)
      if (int32_t g = GlyphCell(0, code); g > 0) chars[g] = static_cast<char>(code);
    std::map<int, char> at;
    // Keeps only glyph blits on the row's y, 88 + 24 * item (item 5 gives 208), at or right of x
    // 340, the value column. Keying by x orders them left to right.
    for (const auto& c : kesto_fake::CallsNamed("BlitGraphicAt")) {
      auto it = chars.find(c.iarg(2));
      if (it != chars.end() && c.iarg(1) == 88 + 24 * item && c.iarg(0) >= 140 + 200)
        at[c.iarg(0)] = it->second;
    }
    std::string text;
    // Starting one glyph width (12) before the first x makes the first character get no leading
    // blanks.
    int last = at.empty() ? 0 : at.begin()->first - 12;
    for (const auto& [x, ch] : at) {
      // One blank per missing 12-pixel cell: glyphs at x 340 and 364 give (24 / 12) - 1 = 1 space
      // between them.
      text.append(static_cast<size_t>((x - last) / 12 - 1), ' ');
      text += ch;
      last = x;
    }
    return text;
  }
  // Sets the cursor again before every frame, so each of the frames acts on `item`.
  void StepOn(int item, int frames) {
    for (int i = 0; i < frames; ++i) {
      config_.cursor = item;
      StepConfig(config_);
    }
  }
  ConfigSceneState config_{};
};

// Values read from a hand-edited file may lie outside every label table.
TEST_F(ConfigScreenTest, ValuesWithoutALabelShowAQuestionMark) {
  EXPECT_STREQ(ButtonLabel(16), "BUTTON 0");
  EXPECT_STREQ(ButtonLabel(2048), "BUTTON 7");
  EXPECT_STREQ(SwitchLabel(0), "OFF");
  EXPECT_STREQ(SwitchLabel(1), "ON");
  EXPECT_STREQ(BulletColorLabel(0), "PINK");
  EXPECT_STREQ(BulletColorLabel(4), "GREEN");
  // Each value here has no bit among 16..2048 set alone: 0 has none, 48 has two, 8 and 4096 fall
  // outside, and -1 and INT32_MIN are not single label bits.
  for (int32_t mask : {0, 8, 48, 4096, -1, INT32_MIN}) EXPECT_STREQ(ButtonLabel(mask), "?") << mask;
  for (int32_t v : {2, -1, INT32_MAX}) EXPECT_STREQ(SwitchLabel(v), "?") << v;
  for (int32_t v : {5, -1, INT32_MIN}) EXPECT_STREQ(BulletColorLabel(v), "?") << v;

  // Eleven fields, chosen so that nine of them fall outside their label tables.
  g_config = GameConfig{0, 3, 4096, -16, 7, 1000, -1, 2, 9, 0, 31};
  DrawConfigItems();
  int marks = 0;
  for (const auto& c : kesto_fake::CallsNamed("BlitGraphicAt"))
    if (c.iarg(2) == GlyphCell(0, '?')) ++marks;
  EXPECT_EQ(marks, 9);  // four buttons, four switches, the colour
}

TEST_F(ConfigScreenTest, AnyButtonDownAssignsTheLowestToTheItem) {
  struct Row {
    int item;
    uint32_t pad;
    int32_t GameConfig::*field;
    int32_t expected;
  };
  const Row rows[] = {
      {0, kPadBomb, &GameConfig::shot_mask, 32},  // shot and bomb may share a button
      {1, 0x240, &GameConfig::bomb_mask, 64},     // BUTTON 2 and 5: the lower
      {2, 2048, &GameConfig::full_auto_mask, 2048},
      {3, kPadUp | kPadLeft, &GameConfig::pause_mask, 128},  // directions assign nothing
      {3, 4096, &GameConfig::pause_mask, 128},               // beyond BUTTON 7
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    // Reloading the config before each row keeps an earlier row's assignment from carrying into
    // the next row.
    LoadConfig();
    HoldPad(row.pad);
    StepOn(row.item, 1);
    EXPECT_EQ(g_config.*row.field, row.expected);
  }
}

TEST_F(ConfigScreenTest, ResetRankingNeedsAHundredFramesOfHeldShot) {
  // Removing the directory makes the existence of score.dat proof that the reset wrote it.
  std::filesystem::remove_all("file");
  HoldPad(kPadShot);
  StepOn(kConfigItemResetRanking, 50);
  EXPECT_EQ(g_config_screen.hold_frames, 49);  // the press frame counts 0
  HoldPad(0);
  StepOn(kConfigItemResetRanking, 1);
  EXPECT_EQ(g_config_screen.hold_frames, 0);  // released: starts again

  HoldPad(kPadShot);
  StepOn(kConfigItemResetRanking, 100);
  EXPECT_EQ(g_config_screen.hold_frames, 99);
  EXPECT_FALSE(std::filesystem::exists("file/score.dat"));
  // The 101st held frame makes the reset. It writes the file, plays sound 1, zeroes the count and
  // starts the OK lock, which already reads 59 after this frame.
  StepOn(kConfigItemResetRanking, 1);
  EXPECT_TRUE(std::filesystem::exists("file/score.dat"));
  EXPECT_EQ(SoundsPlayed(), (std::vector<int>{1}));
  EXPECT_EQ(g_config_screen.hold_frames, 0);
  EXPECT_EQ(g_config_screen.ranking_ok_frames, 59);
  // Locked for 60 frames: the count does not start again at once.
  StepOn(kConfigItemResetRanking, 5);
  EXPECT_EQ(g_config_screen.hold_frames, 0);

  StepOn(kConfigItemResetConfig, 1);
  EXPECT_EQ(g_config_screen.hold_frames, 0);  // kept only on its own item
}

TEST_F(ConfigScreenTest, ResetConfigRestoresDefaultsOncePerLock) {
  g_config.se_volume = 5;
  HoldPad(kPadShot);
  StepOn(kConfigItemResetConfig, 1);  // a press, not yet held
  EXPECT_EQ(g_config.se_volume, 5);
  StepOn(kConfigItemResetConfig, 1);
  // The second held frame restores the defaults, and the volume goes back to 100.
  EXPECT_EQ(g_config.se_volume, 100);
  EXPECT_EQ(ReadAll("file/config.dat"), "16 32 64 128 1 100 1 0 0 1 1 ");
  EXPECT_EQ(g_config_screen.config_ok_frames, 59);

  g_config.se_volume = 5;
  // Twenty-nine more held frames leave the volume at 5, and the thirtieth restores it again.
  StepOn(kConfigItemResetConfig, 29);
  EXPECT_EQ(g_config.se_volume, 5);  // locked
  StepOn(kConfigItemResetConfig, 1);
  EXPECT_EQ(g_config.se_volume, 100);
}

// Space (back to the title) keeps the changes in memory but writes nothing.
TEST_F(ConfigScreenTest, LeavingBySpaceDoesNotWriteTheFile) {
  std::string before = ReadAll("file/config.dat");
  g_config.se_volume = 42;
  // Key 57 is Space. The pump limit ends the scene loop if Space did not.
  fake().keys_held = {57};
  fake().quit_after_pumps = 10;
  RunConfigScene();
  EXPECT_EQ(g_flags.CurrentScene, kSceneBoot);
  EXPECT_EQ(g_config.se_volume, 42);
  EXPECT_EQ(ReadAll("file/config.dat"), before);
  EXPECT_EQ(g_config_screen.lock_frames, 0);
}

TEST_F(ConfigScreenTest, OptionsStepWithLeftAndRight) {
  struct Row {
    int item;
    int32_t GameConfig::*field;
    int32_t from;
    uint32_t pad;
    int32_t to;
  };
  const Row rows[] = {
      {4, &GameConfig::auto_guard, 1, kPadRight, 0},       // wraps
      {5, &GameConfig::se_volume, 100, kPadRight, 100},    // stops
      {5, &GameConfig::se_volume, 0, kPadLeft, 0},
      {7, &GameConfig::bullet_color, 4, kPadRight, 0},
      {7, &GameConfig::bullet_color, 0, kPadLeft, 4},
      {9, &GameConfig::beat_se, 0, kPadLeft, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    // Menu repeat and input are cleared so that each row starts with a fresh press.
    g_menu_repeat = MenuRepeatDelay{};
    g_input = InputState{};
    g_config.*row.field = row.from;
    HoldPad(row.pad);
    StepOn(row.item, 2);  // the first frame of a press does not step
    EXPECT_EQ(g_config.*row.field, row.to);
  }
}

TEST_F(ConfigScreenTest, MusicSwitchedOffStopsAtOnce) {
  // The fake reports music as playing, so only the switch of bgm decides whether HaltMusic is
  // called.
  fake().music_running = true;
  g_config.bgm = 1;
  DrawConfigItems();
  EXPECT_TRUE(kesto_fake::CallsNamed("HaltMusic").empty());
  g_config.bgm = 0;
  DrawConfigItems();
  EXPECT_EQ(kesto_fake::CallsNamed("HaltMusic").size(), 1u);
  g_config.bgm = 1;
  // Switching back on starts no music file during the draw.
  DrawConfigItems();
  EXPECT_TRUE(kesto_fake::CallsNamed("StartMusicFile").empty());
}

// A reset that cannot be written shows the failure in place of "OK" and
// changes nothing: the screen, the file and the next start agree.
TEST_F(ConfigScreenTest, AResetShowsOkOnlyWhenItWasSaved) {
  struct Case {
    int item;
    int frames;  // of held shot that make the reset
    AtomicWriteFault fault;
  } cases[] = {
      {kConfigItemResetRanking, 101, AtomicWriteFault::kFailWrite},
      {kConfigItemResetConfig, 2, AtomicWriteFault::kFailWrite},
      {kConfigItemResetRanking, 101, AtomicWriteFault::kNone},
      {kConfigItemResetConfig, 2, AtomicWriteFault::kNone},
  };
  for (const Case& c : cases) {
    const bool fails = c.fault != AtomicWriteFault::kNone;
    SCOPED_TRACE(std::to_string(c.item) + (fails ? " failing" : " saved"));
    LoadScores();
    // A known baseline, 777770 by "OLD" at records[2][0] and volume 35, is saved and snapshotted.
    // A reset that did happen then shows as a change from it.
    g_ranking.records[2][0].score = 777770;
    std::memcpy(g_ranking.records[2][0].name, "OLD", 4);
    ASSERT_EQ(SaveScores(), 0);
    g_config.se_volume = 35;
    ASSERT_EQ(SaveConfig(), 0);
    const RankingTable ranking = g_ranking;
    const std::string scores = ReadAll(kScorePath), settings = ReadAll(kConfigPath);

    // Entering again clears the counters and locks that the previous case left.
    EnterConfig(config_);
    g_input = InputState{};
    HoldPad(kPadShot);
    SetAtomicWriteFaultForTesting(c.fault);
    StepOn(c.item, c.frames);
    // The fault covers only the frames that make the reset. The extra frame then draws the result
    // with writes working again.
    SetAtomicWriteFaultForTesting(AtomicWriteFault::kNone);
    // Clearing the call log leaves ValueShown with only the last frame's blits.
    fake().calls.clear();
    StepOn(c.item, 1);
    EXPECT_EQ(ValueShown(c.item), fails ? "SAVE FAILED" : "OK");

    // What the screen shows now, and shows again after a start from disk.
    const bool ranking_reset = !fails && c.item == kConfigItemResetRanking;
    const bool config_reset = !fails && c.item == kConfigItemResetConfig;
    EXPECT_EQ(ReadAll(kScorePath) == scores, !ranking_reset);
    EXPECT_EQ(ReadAll(kConfigPath) == settings, !config_reset);
    // Pass 0 checks memory as it is now. The globals are then wiped and reloaded from disk, and
    // pass 1 checks the same values again.
    for (int start = 0; start < 2; ++start) {
      SCOPED_TRACE(start == 0 ? "now" : "after the next start");
      EXPECT_EQ(GetTopScore(2), ranking_reset ? 100000 : 777770);
      if (!ranking_reset) {
        EXPECT_EQ(std::memcmp(&g_ranking, &ranking, sizeof ranking), 0);
      }
      fake().calls.clear();
      DrawConfigItems();
      EXPECT_EQ(ValueShown(5), config_reset ? "100" : "35");
      g_ranking = RankingTable{};
      g_config = GameConfig{};
      LoadScores();
      LoadConfig();
    }
  }
}
