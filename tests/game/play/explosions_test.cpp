/*
 * Exercises the explosion pool: SpawnExplosion and SpawnExplosionEx claim a free slot of
 * g_explosions and size and centre it by kind, UpdateExplosion moves it, and DrawExplosion
 * animates it until in_use drops back to 0. Every case starts from PlayTest's reset state, then
 * reads results back through the slot fields, the recorded sprite calls (Sprites, G) and the seed
 * steps counted by DrawsBetween. Several cases spawn into slot 0 twice, because a slot freed by
 * drawing keeps frame 1, and the next explosion there starts one frame into its animation.
 */
#include "play/explosions.h"

#include "play_fixture.h"

namespace {

// Draws an explosion until its slot frees; returns the number of draws.
int DrawsUntilFree(Explosion& e, int limit = 1000) {
  int n = 0;
  // The limit stops a kind that never frees from hanging the test; a result equal to limit means
  // the slot was still in use.
  while (e.in_use == 1 && n < limit) {
    DrawExplosion(e);
    ++n;
  }
  return n;
}

}  // namespace

class ExplosionsTest : public PlayTest {};

TEST_F(ExplosionsTest, SpawnSetsSizeCentreAndVelocityAndUpdateMovesByIntegerHalves) {
  // SpawnExplosion returns 0 on success and -1 when no slot is free; the slot itself is found by
  // index in g_explosions.
  ASSERT_EQ(SpawnExplosion(200.0, 100.0, 11, 90.0, 2.0), 0);  // 36x36: half 18
  Explosion& e = g_explosions[0];
  EXPECT_EQ(e.width, 36);
  // 182 and 82 are the centre (200, 100) less the half size 18.
  EXPECT_DOUBLE_EQ(e.left, 182.0);
  EXPECT_DOUBLE_EQ(e.top, 82.0);
  EXPECT_EQ(e.vx, CosDeg(90.0) * 2.0);
  EXPECT_EQ(e.vy, SinDeg(90.0) * 2.0);
  UpdateExplosion(e);
  // y comes out as the moved top plus 18, so y follows the centre while left and top stay the
  // corner.
  EXPECT_EQ(e.y, 82.0 + SinDeg(90.0) * 2.0 + 18.0);

  ASSERT_EQ(SpawnExplosion(201.0, 101.0, 6, 0.0, 0.0), 0);  // no size: top-left is the centre
  EXPECT_EQ(g_explosions[1].left, 201.0);
  EXPECT_EQ(g_explosions[1].width, 0);

  // Kind 56 rises ever faster.
  SpawnExplosion(0.0, 0.0, 56, 0.0, 0.0);
  UpdateExplosion(g_explosions[2]);
  UpdateExplosion(g_explosions[2]);
  // The spawn speed is 0 here, yet two updates leave vy at -0.08, so the rise of kind 56 does not
  // come from the spawn speed.
  EXPECT_DOUBLE_EQ(g_explosions[2].vy, -0.08);
}

// The square size of every kind the game spawns; the top-left is the centre
// less half of it.
TEST_F(ExplosionsTest, EveryKindTakesItsSize) {
  // Kinds absent from this table are not checked.
  const std::pair<int, int> sizes[] = {
      {0, 32},  {1, 40},  {2, 48},   {3, 56},   {4, 64},  {5, 32}, {6, 0},    {7, 0},   {8, 0},
      {10, 24}, {11, 36}, {12, 48},  {13, 0},   {14, 0},  {15, 0}, {16, 0},   {17, 0},  {18, 0},
      {19, 0},  {20, 0},  {21, 0},   {22, 0},   {23, 0},  {24, 0}, {50, 96},  {52, 0},  {54, 0},
      {55, 0},  {56, 96}, {57, 192}, {58, 96},  {60, 0},  {61, 0}, {100, 32}, {110, 0}, {111, 0},
      {120, 8}, {121, 8}, {122, 48}, {123, 16}, {124, 0},
  };
  for (auto [kind, size] : sizes) {
    // The reset puts each kind into slot 0 of an empty pool.
    ResetAllExplosions();
    ASSERT_EQ(SpawnExplosion(301.5, 200.25, kind, 0.0, 0.0), 0);
    Explosion& e = g_explosions[0];
    EXPECT_EQ(e.width, size) << "kind " << kind;
    EXPECT_EQ(e.height, size) << "kind " << kind;
    // size / 2 is integer division and every listed size is even, so the fractional centre
    // survives: kind 11 gives left 301.5 - 18 = 283.5 and top 182.25.
    EXPECT_EQ(e.left, 301.5 - size / 2) << "kind " << kind;
    EXPECT_EQ(e.top, 200.25 - size / 2) << "kind " << kind;
  }
}

TEST_F(ExplosionsTest, PoolHoldsFiveHundredAndRefusesTheNext) {
  // Every one of the kExplosionCount slots is taken here.
  for (int i = 0; i < kExplosionCount; ++i) ASSERT_EQ(SpawnExplosion(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(SpawnExplosion(0, 0, 0, 0, 0), -1);
  // Slot 321 becomes the only free slot, so the next spawn must land there, which its kind 5
  // shows.
  ClearExplosion(g_explosions[321]);
  EXPECT_EQ(SpawnExplosion(0, 0, 5, 0, 0), 0);
  EXPECT_EQ(g_explosions[321].kind, 5);
}

// Draws from spawn to end in a fresh slot, and one fewer in a slot freed on
// an unpaused frame (it starts one frame into its animation).
TEST_F(ExplosionsTest, LifetimeOfEveryKindFreshAndReused) {
  struct Case {
    int kind;
    double param1;
    int fresh_draws;
    int reused_draws;
  };
  // param1 is passed only through SpawnExplosionEx; kind 122 lasts 51 draws with 0 and 101 with 1.
  const Case cases[] = {
      {0, 0, 12, 11},  {1, 0, 12, 11},  {5, 0, 15, 14},   {8, 0, 23, 22},   {10, 0, 14, 13},
      {13, 0, 11, 10}, {16, 0, 10, 9},  {19, 0, 10, 9},   {23, 0, 11, 10},  {24, 0, 21, 20},
      {50, 0, 40, 39}, {52, 0, 46, 45}, {54, 0, 16, 15},  {55, 0, 11, 10},  {57, 0, 46, 45},
      {58, 0, 40, 39}, {60, 0, 40, 39}, {100, 0, 43, 42}, {110, 0, 47, 46}, {111, 0, 106, 105},
      // Kind 56 runs on its own counter, which its end also advances; the
      // others below do not read either counter.
      {56, 0, 67, 66}, {61, 0, 102, 102}, {120, 0, 34, 34}, {121, 0, 34, 34},
      {124, 0, 35, 35}, {122, 0, 51, 51},  {122, 1, 101, 101}, {123, 1, 51, 51},
  };
  for (const Case& c : cases) {
    ResetAllExplosions();
    SpawnExplosionEx(300, 200, c.kind, 0, 0, c.param1, 0);
    EXPECT_EQ(DrawsUntilFree(g_explosions[0]), c.fresh_draws) << "kind " << c.kind;
    // The freed slot keeps frame 1, which is why the respawn into the same slot below runs one
    // draw short for the kinds that read the counter.
    EXPECT_EQ(g_explosions[0].frame, 1) << "kind " << c.kind;
    SpawnExplosionEx(300, 200, c.kind, 0, 0, c.param1, 0);
    EXPECT_EQ(DrawsUntilFree(g_explosions[0]), c.reused_draws) << "kind " << c.kind;
  }
}

TEST_F(ExplosionsTest, ShotHitCellsFollowTheFrameCounter) {
  SpawnExplosion(300, 200, 1, 0, 0);  // explo3 40x40 row at y 32
  DrawsUntilFree(g_explosions[0]);
  auto s = Sprites();
  // Kind 1 lasts 12 draws with one sprite each.
  ASSERT_EQ(s.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const auto& g = G(s[i].iarg(4));
    // The frame counter picks the cell: draw i shows the cell at x 40 * i of the 40-wide row.
    EXPECT_EQ(g.x, 40 * i);
    EXPECT_EQ(g.y, 32);
    // Sprite argument 2 is the scale, 1.2 on every draw of this kind.
    EXPECT_EQ(s[i].arg(2), 1.2);
  }
  // Reused slot: starts at cell 1.
  ClearLog();
  SpawnExplosion(300, 200, 1, 0, 0);
  DrawsUntilFree(g_explosions[0]);
  s = Sprites();
  // Starting from frame 1 drops cell 0, so 11 sprites remain and the first comes from x 40.
  ASSERT_EQ(s.size(), 11u);
  EXPECT_EQ(G(s[0].iarg(4)).x, 40);
}

// One RandomInt(36) on the first draw of the rotating kinds, RandomInt(360)
// on kind 60's frame-0 draws, two draws for kinds 122 and 123, none elsewhere.
TEST_F(ExplosionsTest, RandomDrawsPerKindOnFirstAndSecondDraw) {
  struct Case {
    int kind;
    int first;
    int second;
  };
  const Case cases[] = {{0, 1, 0},  {4, 1, 0},  {5, 0, 0},   {8, 0, 0},   {10, 1, 0},
                        {23, 0, 0}, {50, 1, 0}, {52, 1, 0},  {54, 1, 0},  {55, 1, 0},
                        {56, 1, 0}, {57, 1, 0}, {58, 1, 0},  {60, 1, 0},  {61, 1, 0},
                        {100, 0, 0}, {110, 0, 0}, {120, 0, 0}, {122, 2, 0}, {123, 2, 0},
                        {124, 0, 0}};
  for (const Case& c : cases) {
    ResetAllExplosions();
    SpawnExplosion(300, 200, c.kind, 0, 0);
    // The seed is read after the spawn, so only draws taken inside DrawExplosion are counted.
    uint32_t before = RandomSeed;
    DrawExplosion(g_explosions[0]);
    uint32_t mid = RandomSeed;
    DrawExplosion(g_explosions[0]);
    EXPECT_EQ(DrawsBetween(before, mid), c.first) << "kind " << c.kind;
    EXPECT_EQ(DrawsBetween(mid, RandomSeed), c.second) << "kind " << c.kind;
  }
}

TEST_F(ExplosionsTest, RotationIsTakenOnceAndDrawnInRadians) {
  // A fixed seed lets the test replay the one RandomInt(36) the first draw takes.
  RandomSeed = 12345;
  uint32_t seed = RandomSeed;
  SpawnExplosion(300, 200, 50, 0, 0);
  DrawExplosion(g_explosions[0]);
  DrawExplosion(g_explosions[0]);
  RandomSeed = seed;
  // The rotation is whole degrees in steps of 10, from 0 to 350.
  int expected = RandomInt(36) * 10;
  EXPECT_EQ(g_explosions[0].rotation, expected);
  auto s = Sprites();
  ASSERT_EQ(s.size(), 2u);
  // The sprite gets the rotation in radians through kPiSingle, and the second draw reuses it
  // without a new random draw.
  EXPECT_EQ(s[0].arg(3), expected * kPiSingle / 180.0);
  EXPECT_EQ(s[1].arg(3), s[0].arg(3));
}

TEST_F(ExplosionsTest, Kind60InReusedSlotKeepsSpawnAngleWithoutRandomDraw) {
  SpawnExplosion(300, 200, 60, 0, 0);
  // Running the first explosion to its end leaves slot 0 at frame 1 for the second.
  DrawsUntilFree(g_explosions[0]);
  // The fourth argument is the angle; outside frame 0 no random angle replaces it.
  SpawnExplosion(300, 200, 60, 45.0, 0);
  uint32_t before = RandomSeed;
  ClearLog();
  DrawExplosion(g_explosions[0]);
  EXPECT_EQ(RandomSeed, before);
  EXPECT_EQ(Sprites().at(0).arg(3), 45.0 * kPiSingle / 180.0);
}

TEST_F(ExplosionsTest, PausedFramesAnimateButDoNotAdvanceOrMove) {
  g_flags.GamePaused = 1;
  SpawnExplosion(300, 200, 0, 0, 0);
  SpawnExplosion(300, 200, 60, 0, 0);
  SpawnExplosion(300, 200, 120, 0, 0);
  uint32_t before = RandomSeed;
  // Each DrawAllExplosions call draws the three spawned slots once.
  for (int i = 0; i < 5; ++i) DrawAllExplosions();
  // Kind 0 takes its rotation once, kind 60 a new angle on every paused frame.
  EXPECT_EQ(DrawsBetween(before, RandomSeed), 1 + 5);
  EXPECT_EQ(g_explosions[0].frame, 0);
  // Paused draws leave frame at 0, so kind 60 stays on its frame-0 branch and takes a new angle on
  // each draw.
  EXPECT_EQ(g_explosions[1].frame, 0);
  EXPECT_EQ(g_explosions[2].scale, 1.0);  // no shrinking while paused

  // Kind 111 keeps fading once past frame 20 while paused; kind 56 fades.
  ResetAllExplosions();
  g_flags.GamePaused = 0;
  SpawnExplosion(300, 200, 111, 0, 0);
  // 22 unpaused draws bring frame to 22, past the point where kind 111 starts fading.
  for (int i = 0; i < 22; ++i) DrawExplosion(g_explosions[0]);
  int alpha = g_explosions[0].alpha;
  g_flags.GamePaused = 1;
  DrawExplosion(g_explosions[0]);
  // One paused draw still adds 3 to alpha but leaves frame at 22.
  EXPECT_EQ(g_explosions[0].alpha, alpha + 3);
  EXPECT_EQ(g_explosions[0].frame, 22);
}

TEST_F(ExplosionsTest, BulletPuffShowsSixCellsThenNothing) {
  // Sheet 0 of the enemy bullet images is loaded before the puff spawns.
  LoadEnemyBulletImages(0);
  SpawnExplosion(300, 200, 100, 0, 0);
  int shown = 0;
  for (int f = 0; f <= 42; ++f) {
    ClearLog();
    DrawExplosion(g_explosions[0]);
    size_t n = Sprites().size();
    // One sprite on each of the first 36 draws, then none until the slot frees on draw 43,
    // matching kind 100's fresh lifetime of 43.
    EXPECT_EQ(n, f < 36 ? 1u : 0u) << "frame " << f;
    shown += static_cast<int>(n);
  }
  EXPECT_EQ(shown, 36);
  EXPECT_EQ(g_explosions[0].in_use, 0);
}

TEST_F(ExplosionsTest, WhiteBoxWidensThenFades) {
  SpawnExplosion(0, 0, 110, 0, 0);
  for (int i = 0; i < 3; ++i) DrawExplosion(g_explosions[0]);
  auto boxes = kesto_fake::CallsNamed("PaintRectangle");
  ASSERT_EQ(boxes.size(), 3u);
  // The fifth argument is compared with itself, so only the other five values of the third box are
  // pinned.
  EXPECT_EQ(boxes[2].args, (std::vector<double>{280, 0, 360, 480, boxes[2].arg(4), 1}));
  auto blends = kesto_fake::CallsNamed("ChooseBlendMode");
  EXPECT_EQ(blends[0].args, (std::vector<double>{1, 255}));  // opaque box
  EXPECT_EQ(blends.back().args, (std::vector<double>{1, 255}));
}

TEST_F(ExplosionsTest, Kind122ScaleFromParam) {
  SpawnExplosionEx(300, 200, 122, 0, 0, 1.0, 0);
  SpawnExplosionEx(300, 200, 122, 0, 0, 0.0, 0);
  SpawnExplosionEx(300, 200, 123, 0, 0, 1.0, 0);
  DrawAllExplosions();
  // param1 1 doubles kind 122's scale, param1 0 keeps 1.0, and kind 123 stays at 1.0 with param1
  // 1.
  EXPECT_EQ(g_explosions[0].scale, 2.0);
  EXPECT_EQ(g_explosions[1].scale, 1.0);
  EXPECT_EQ(g_explosions[2].scale, 1.0);
}
