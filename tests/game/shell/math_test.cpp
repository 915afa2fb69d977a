/*
 * Checks the shell's deterministic math: the seeded generator whose whole state is the global
 * RandomSeed, the degree-based trig and angle helpers, angles aimed at the player, and the wrap,
 * turn and truncation helpers. Tests set RandomSeed or reset the player first, because every draw
 * and every aimed angle depends on that shared state. Results are compared exactly, often as raw
 * bit patterns, so any change in rounding fails.
 */
#include <bit>
#include <cmath>
#include <limits>

#include "play/player.h"
#include "shell_fixture.h"

using MathTest = ShellTest;

TEST_F(MathTest, GeneratorSequenceFromSeedTen) {
  RandomSeed = 10;
  // Each entry is the seed after one more draw, and every call draws once whatever its count, so
  // the same chain also feeds the value tables below.
  const uint32_t seeds[] = {488281251u, 577649336u, 2715205849u, 2893109590u, 201511743u,
                            1213517668u};
  for (uint32_t expected : seeds) {
    RandomInt(7);
    EXPECT_EQ(RandomSeed, expected);
  }
  struct Case {
    int n;
    int values[6];
    bool is_signed;
  };
  // The expected values match the seed read as int32, taken modulo n, with the sign dropped only
  // for RandomInt. For example, 2715205849 is -1579761447 as int, which gives -47 for n=100 and so
  // 47.
  const Case cases[] = {{100, {51, 36, 47, 6, 43, 68}, false},
                        {360, {291, 176, 87, 66, 303, 148}, false},
                        {5, {1, 1, -2, -1, 3, 3}, true}};
  for (const Case& c : cases) {
    // Restarting from seed 10 lets each count see the same chain of seeds.
    RandomSeed = 10;
    for (int v : c.values)
      EXPECT_EQ(c.is_signed ? RandomIntSigned(c.n) : RandomInt(c.n), v) << "n=" << c.n;
  }
}

TEST_F(MathTest, GeneratorEdgeCounts) {
  RandomSeed = 0;
  EXPECT_EQ(RandomInt(3), 1);  // the boot's demo pick
  RandomSeed = 1234;
  // Counts of 0 and below return 0 without advancing the seed.
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(RandomInt(-5), 0);
  EXPECT_EQ(RandomSeed, 1234u);  // no draw
  // A count of 1 can only yield 0 but still consumes a draw.
  EXPECT_EQ(RandomInt(1), 0);
  EXPECT_NE(RandomSeed, 1234u);
  // A count below 1 would divide by zero: still one draw, result 0.
  RandomSeed = 10;
  EXPECT_EQ(RandomIntSigned(0), 0);
  // This is the first seed of the seed-10 chain, so exactly one draw happened.
  EXPECT_EQ(RandomSeed, 488281251u);
  RandomSeed = 0x80000000u - 1u;  // next seed is negative as int
  // Any int modulo -1 is 0, so a negative seed still yields 0 here.
  EXPECT_EQ(RandomIntSigned(-1), 0);
}

TEST_F(MathTest, ConstantsAndTrigUseSinglePrecisionPi) {
  // Comparing bits rather than values catches any change in how the constants round.
  EXPECT_EQ(std::bit_cast<uint64_t>(kDegreeFactor), 0x3F91DF46AAAAAAABull);
  EXPECT_EQ(std::bit_cast<uint64_t>(kPiSingle), 0x400921FB60000000ull);
  // Not an exact 0 or -1, because the degree-to-radian factor is built from single-precision pi.
  EXPECT_EQ(CosDeg(90), -4.371139000186241e-08);
  EXPECT_EQ(SinDeg(180), -8.742278000372475e-08);
  EXPECT_EQ(CosDeg(180), -0.9999999999999962);
  EXPECT_EQ(VectorAngleSigned(1, 1), 44.999998747760955);
  EXPECT_EQ(VectorAngle(-1, -1), 225.00000375671715);
}

// Replays hold only input, so these bits must be the same on every machine
// the game runs on, whatever its CPU's features or architecture.
TEST_F(MathTest, AngleFunctionsGiveTheSameBitsEverywhere) {
  struct Trig {
    double degrees;
    uint64_t cos, sin;
  };
  const Trig trig[] = {
      {0.0, 0x3ff0000000000000ull, 0x0000000000000000ull},
      {-0.0, 0x3ff0000000000000ull, 0x8000000000000000ull},
      {1.0, 0x3feffec097f4854eull, 0x3f91df0b33e19747ull},
      {0.5, 0x3fefffb025997f3dull, 0x3f81df37cced44c1ull},
      {12.345, 0x3fef4295904e2559ull, 0x3fcb5db91075c484ull},
      {30.0, 0x3febb67ae46f065cull, 0x3fe0000006c6422dull},
      {60.0, 0x3fdfffffe4e6f746ull, 0x3febb67af02ad942ull},
      // The multiples of 45 and 90 miss the exact values: the degree factor
      // holds single-precision pi.
      {45.0, 0x3fe6a09e5e333598ull, 0x3fe6a09e6ecb41feull},
      {90.0, 0xbe6777a5cf72ceccull, 0x3feffffffffffff8ull},
      {135.0, 0xbfe6a09e7f634e57ull, 0x3fe6a09e4d9b2926ull},
      {180.0, 0xbfefffffffffffdeull, 0xbe7777a5cf72cec6ull},
      {225.0, 0xbfe6a09e3d031ca6ull, 0xbfe6a09e8ffb5aa7ull},
      {270.0, 0x3e8199bc5b961b0dull, 0xbfefffffffffffb3ull},
      {315.0, 0x3fe6a09ea09366e6ull, 0xbfe6a09e2c6b101eull},
      {360.0, 0x3fefffffffffff76ull, 0x3e8777a5cf72ceadull},
      {-45.0, 0x3fe6a09e5e333598ull, 0xbfe6a09e6ecb41feull},
      {-90.0, 0xbe6777a5cf72ceccull, 0xbfeffffffffffff8ull},
      {-180.0, 0xbfefffffffffffdeull, 0x3e7777a5cf72cec6ull},
      {-270.0, 0x3e8199bc5b961b0dull, 0x3fefffffffffffb3ull},
      {1234.5678, 0xbfece6261e2b3d68ull, 0x3fdb7bfb1dbc5214ull},
      {-7200.25, 0x3fefffec012e3faeull, 0xbf71e2eda2d90a0bull},
      {100000.0, 0x3fc63babb88059c5ull, 0xbfef8379dc076346ull},
      {1e9, 0x3fe3a00b766f05a0ull, 0xbfe94689413be82full},
  };
  // Each angle's cos and sin must match the table to the last bit, including the sign of zero for
  // -0.0.
  for (const Trig& t : trig) {
    SCOPED_TRACE(testing::Message() << t.degrees << " degrees");
    // hexfloat prints the failing value exactly, so it can be pasted into the table.
    EXPECT_EQ(std::bit_cast<uint64_t>(CosDeg(t.degrees)), t.cos)
        << std::hexfloat << CosDeg(t.degrees);
    EXPECT_EQ(std::bit_cast<uint64_t>(SinDeg(t.degrees)), t.sin)
        << std::hexfloat << SinDeg(t.degrees);
  }

  struct Atan {
    double x, y;
    uint64_t degrees;  // VectorAngleSigned (x, y)
  };
  const Atan atan[] = {
      {1.0, 1.0, 0x40467ffff57ed64eull},
      {-1.0, 1.0, 0x4060dffff81f20baull},
      {-1.0, -1.0, 0xc060dffff81f20baull},
      {1.0, -1.0, 0xc0467ffff57ed64eull},
      {3.0, -4.0, 0xc04a90a7253f1aedull},
      {-0.5, 0.25, 0x40632deb10d6f2f0ull},
      {-123.456, -0.001, 0xc0667ffc2835b4dcull},
      {1e-300, 1e300, 0x40567ffff57ed64eull},
      {1.0, 0.0, 0x0000000000000000ull},
      {0.0, 1.0, 0x40567ffff57ed64eull},
      {-1.0, 0.0, 0x40667ffff57ed64eull},
      {0.0, -1.0, 0xc0567ffff57ed64eull},
      // Zeros keep their signs: atan2 of them is 0 or 180 with the sign of y.
      {0.0, 0.0, 0x0000000000000000ull},
      {0.0, -0.0, 0x8000000000000000ull},
      {-0.0, 0.0, 0x40667ffff57ed64eull},
      {-0.0, -0.0, 0xc0667ffff57ed64eull},
      {1.0, -0.0, 0x8000000000000000ull},
      {-1.0, -0.0, 0xc0667ffff57ed64eull},
  };
  for (const Atan& a : atan) {
    SCOPED_TRACE(testing::Message() << "(" << a.x << ", " << a.y << ")");
    const double got = VectorAngleSigned(a.x, a.y);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), a.degrees) << std::hexfloat << got;
  }
  // The others take the same atan2: the wrapped forms add 360 to what is
  // below 0 (-0 is not), the point forms measure from the second point.
  EXPECT_EQ(std::bit_cast<uint64_t>(VectorAngle(-1.0, -1.0)), 0x406c200007e0df46ull);
  EXPECT_EQ(std::bit_cast<uint64_t>(VectorAngle(1.0, -0.0)), 0x8000000000000000ull);
  // (0,5) seen from (4,2) is the vector (-4,3), about 143 degrees.
  EXPECT_EQ(std::bit_cast<uint64_t>(AngleBetweenPoints(0.0, 5.0, 4.0, 2.0)), 0x4061e429c40f31e2ull);
  // The vector is (3,-4), the same as that row of the atan table, so this is its -53-degree angle
  // plus 360.
  EXPECT_EQ(std::bit_cast<uint64_t>(AngleBetweenPoints(4.0, -2.0, 1.0, 2.0)),
            0x40732deb1b581ca2ull);
}

TEST_F(MathTest, AnglesToThePlayerAndSteps) {
  // InitPlayerForGame comes before the stage reset, which places the player's core.
  InitPlayerForGame();
  ResetPlayerForStage();  // core and centre together, below the field
  double px, py;
  GetPlayerCore(&px, &py);
  // From a point 100 below in y, the vector to the core is (0,100), which gives 90 less the pi
  // error.
  EXPECT_EQ(AngleToPlayer(px, py - 100), 89.99999749552191);
  // 89.9999975/15 truncates to 5, and 5*15 is 75.
  EXPECT_EQ(AngleToPlayerInSteps(px, py - 100, 15), 75.0);  // just short of 90
  EXPECT_EQ(AngleToPlayerInSteps(px + 100, py, 15), 165.0);
  // With a step of 0 the angle (just under 180) is cut to whole degrees.
  EXPECT_EQ(AngleToPlayerInSteps(px + 100, py, 0), 179.0);
  EXPECT_EQ(AngleToPlayerInSteps(px + 100, py, -15), 165.0);
  // Dividing by INT_MIN brings the quotient to near zero, which truncates to 0.
  EXPECT_EQ(AngleToPlayerInSteps(px + 100, py, std::numeric_limits<int32_t>::min()), 0.0);
  // Up and to the right: -45 wraps only for the centre variant.
  EXPECT_LT(AngleToPlayer(px - 100, py + 100), 0.0);
  // The centre variant adds 360 to the negative angle, so about 315.
  EXPECT_GT(AngleToPlayerCentre(px - 100, py + 100), 180.0);
  EXPECT_EQ(Distance(0, 0, 3, 4), 5.0);
}

TEST_F(MathTest, StepsTruncateTowardZero) {
  // An angle of -37.9 in steps of 15 is -30: aim at it from a computed point.
  InitPlayerForGame();
  double px, py;
  GetPlayerCore(&px, &py);
  double a = -37.9 * kDegreeFactor;
  // The start point lies 100 units back along -37.9 degrees, so the aim from it toward the core is
  // -37.9.
  double sx = px - 100 * std::cos(a), sy = py - 100 * std::sin(a);
  ASSERT_NEAR(AngleToPlayer(sx, sy), -37.9, 1e-4);
  // -37.9/15 is -2.53, which truncates to -2, and -2*15 is -30.
  EXPECT_EQ(AngleToPlayerInSteps(sx, sy, 15), -30.0);
}

TEST_F(MathTest, WrapAndTurnTables) {
  const std::pair<double, double> wraps[] = {
      {-0.5, 0}, {-1.5, 359}, {725.9, 5}, {359.99, 359}, {-360, 0}, {1e300, 232}};
  for (auto [in, out] : wraps) EXPECT_EQ(WrapAngleInt(in), out) << in;
  struct Turn {
    double current, target, step, result;
  };
  // Turns take the short way round and stop on the target when the step overshoots. An upward
  // result wraps (355+5 gives 0, -10+5 gives 355), while a downward one may go negative (1-2 gives
  // -1).
  const Turn turns[] = {{350, 10, 5, 355}, {355, 10, 5, 0},   {10, 350, 5, 5},
                        {1, 300, 2, -1},   {100, 102, 5, 102}, {102, 100, 5, 100},
                        {50, 50, 5, 50},   {-10, 20, 5, 355}};
  for (const Turn& t : turns)
    EXPECT_EQ(TurnAngleToward(t.current, t.target, t.step), t.result)
        << t.current << " -> " << t.target;
}

TEST_F(MathTest, TruncationIsDefinedForEveryDouble) {
  // Anything outside int32, NaN included, gives INT_MIN, while 2147483647.9 still fits and
  // truncates.
  const std::pair<double, int32_t> cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {2147483647.9, 2147483647},
      {-2147483648.9, std::numeric_limits<int32_t>::min()},
      {2147483648.0, std::numeric_limits<int32_t>::min()},
      {-1e20, std::numeric_limits<int32_t>::min()},
      {std::nan(""), std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min()}};
  for (auto [in, out] : cases) EXPECT_EQ(TruncToInt(in), out) << in;
}
