/*
 * Checks how the fighter is drawn: which sprite sheets a replay uses, how far each fighter banks,
 * how the reappear effect ends, when the firing flash clears, and the guard shield's alpha. Cases
 * build on PlayerTest's StartInControl, which runs UpdatePlayer until the fighter is under
 * control; the per-fighter loops call SetUp again so each fighter starts from the fixture's reset
 * state.
 */
#include "play/player_drawing.h"

#include <algorithm>

#include <set>
#include <string>

#include "play/input_record.h"
#include "play/player.h"
#include "player_fixture.h"
#include "screens/replay.h"
#include "shell/image_tables.h"

namespace {

using DrawingTest = PlayerTest;

// A replay recorded with the second variant, watched after a game with the
// first: the fighter and its options come from the second variant's sheets.
TEST_F(DrawingTest, AReplayDrawsTheFighterOfItsOwnVariant) {
  // Body sheet then option sheet of the second variant, for fighters 0 to 2.
  const char* const kSheets[3][2] = {{"bmp/char1_2.dat", "bmp/char_o1_2.dat"},
                                     {"bmp/char2_2.dat", "bmp/char_o2_2.dat"},
                                     {"bmp/char3_2.dat", "bmp/char_o3_2.dat"}};
  for (int fighter = 0; fighter < 3; ++fighter) {
    SCOPED_TRACE(fighter);
    SetUp();
    ForgetLoadedImagesForTesting();
    LoadAllImages();
    StartInControl(fighter);  // a game with the first variant
    ReplayListEntry replay{};
    replay.valid = 1;
    // Word 1 carries the fighter and word 7, set to 1, the second variant that the expected sheets
    // belong to.
    replay.header.words[1] = fighter;
    replay.header.words[7] = 1;
    ASSERT_EQ(LoadReplayIntoPlayer(replay, 0), 0);
    ResetPlayerForStage();
    // The 1000-frame cap ends the loop even if control never arrives.
    for (int frame = 0; g_player.control == 0 && frame < 1000; ++frame) UpdatePlayer();
    for (int i = 0; i < 30; ++i) UpdatePlayer();  // the options move out
    fake().calls.clear();
    DrawPlayer();
    std::set<std::string> sheets;
    for (const auto& c : kesto_fake::CallsNamed("BlitGraphicScaledRotated")) {
      // Each blit names a cut graphic whose parent holds the sheet path; rfind at 0 is a prefix
      // test, so only bmp/char sheets are collected.
      const auto& g = fake().graphics.at(static_cast<size_t>(c.iarg(4)));
      const std::string& path = fake().graphics.at(static_cast<size_t>(g.parent)).path;
      if (path.rfind("bmp/char", 0) == 0) sheets.insert(path);
    }
    EXPECT_EQ(sheets, (std::set<std::string>{kSheets[fighter][0], kSheets[fighter][1]}));
  }
}

TEST_F(DrawingTest, BankRangeByFighter) {
  // Fighters 0 and 3 bank to 3 each way, fighter 4 to 6; 100 draws are more than enough to reach
  // the limit and come back to 0.
  for (auto [fighter, limit] : {std::pair{0, 3}, {3, 3}, {4, 6}}) {
    SetUp();
    StartInControl(fighter);
    g_player.in_left = 1;
    for (int i = 0; i < 100; ++i) DrawPlayer();
    EXPECT_EQ(g_player.bank_frame, -limit) << fighter;
    g_player.in_left = 0;
    g_player.in_right = 1;
    for (int i = 0; i < 100; ++i) DrawPlayer();
    EXPECT_EQ(g_player.bank_frame, limit) << fighter;
    g_player.in_right = 0;
    for (int i = 0; i < 100; ++i) DrawPlayer();
    EXPECT_EQ(g_player.bank_frame, 0) << fighter;
  }
}

TEST_F(DrawingTest, TheEndOfReappearingResetsTheOptions) {
  StartInControl(0);
  for (int i = 0; i < 30; ++i) UpdatePlayer();
  ASSERT_GT(g_player.opt_distance[0], 0.0);
  // Setting appear_state to 2 starts the reappear effect directly.
  g_player.appear_state = 2;
  int draws = 0;
  while (g_player.appear_state == 2 && draws < 100) {
    DrawPlayer();
    ++draws;
  }
  EXPECT_EQ(draws, 20);  // 3.0 down to 1.0 by 0.1
  EXPECT_EQ(g_player.reappear_scale, 1.0);
  // The end of the effect puts the option distance and the animation counter back to 0.
  EXPECT_EQ(g_player.opt_distance[0], 0.0);
  EXPECT_EQ(g_player.anim_counter, 0);
}

// Fighter 4 comes back stretched 12 times its height and settles at its own
// height, never below it.
TEST_F(DrawingTest, FighterFourReappearsStretchedAndSettlesAtItsHeight) {
  StartInControl(4);
  PlaceAt(200.0, 300.0);  // centre (228, 328)
  g_player.appear_state = 2;
  int frame = 0;
  while (g_player.appear_state == 2 && frame < 100) {
    ++frame;
    fake().calls.clear();
    DrawPlayer();
    // Frame 18 gives 1.2; from frame 19 the clamp holds 1.0, and the effect ends on draw 20.
    const double down = std::max(12.0 - 0.6 * frame, 1.0);
    EXPECT_NEAR(g_player.form_scale2, down, 1e-9) << "frame " << frame;
    const auto quads = kesto_fake::CallsNamed("BlitGraphicToQuad");
    ASSERT_EQ(quads.size(), 1u) << "frame " << frame;
    // Corners 1 and 3 hold the top and bottom edges.
    EXPECT_NEAR(quads[0].iarg(5) - quads[0].iarg(1), 56.0 * down, 1.0) << "frame " << frame;
  }
  EXPECT_EQ(frame, 20);
  EXPECT_EQ(g_player.form_scale2, 1.0);
}

TEST_F(DrawingTest, TheFlashClearsTheFiringFlagEverySixUnpausedDraws) {
  StartInControl(1);
  g_player.firing = 1;
  g_player.flash_counter = 0;
  g_flags.GamePaused = 1;
  // Paused draws change neither the counter nor the flag.
  for (int i = 0; i < 20; ++i) DrawPlayer();
  EXPECT_EQ(g_player.firing, 1);
  EXPECT_EQ(g_player.flash_counter, 0);
  g_flags.GamePaused = 0;
  for (int i = 0; i < 5; ++i) DrawPlayer();
  EXPECT_EQ(g_player.firing, 1);
  // The sixth unpaused draw is the one that clears the flag.
  DrawPlayer();
  EXPECT_EQ(g_player.firing, 0);
}

TEST_F(DrawingTest, ShieldFadesOverTheLast150Frames) {
  StartInControl(0);
  // Guard 180 and 150 both give alpha 150 and 40 gives 40: the alpha is the guard capped at 150.
  for (auto [guard, alpha] : {std::pair{180, 150}, {150, 150}, {40, 40}}) {
    g_player.guard = guard;
    kesto_fake::state().calls.clear();
    DrawGuardShield();
    int blend_alpha = -1;
    for (const auto& c : kesto_fake::state().calls)
      if (c.name == "ChooseBlendMode" && blend_alpha < 0) blend_alpha = c.iarg(1);
    EXPECT_EQ(blend_alpha, alpha) << guard;
  }
}

}  // namespace
