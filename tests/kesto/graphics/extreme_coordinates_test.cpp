// Every public draw entry point with coordinates at the ends of the int
// range, sizes and corners in reverse order and odd scales, on the software
// path and through Direct3D, into the back buffer and into the front buffer
// of a window: nothing overflows (the sanitizer build checks every sum),
// every draw returns, and no surface stays locked.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "device3d_fixture.h"
#include "kesto/kesto.h"

namespace {

using ExtremeCoordinateTest = Direct3DGraphicsTest;

constexpr int kValues[] = {INT_MIN, INT_MIN + 1, INT_MIN / 2, -100000,     -17,
                           -1,      0,           1,           20,          639,
                           100000,  INT_MAX / 2, INT_MAX - 4, INT_MAX - 1, INT_MAX};
constexpr double kScales[] = {1.0, 2.5, 1e-9, 1e9, 0.0, -1.0, 1e300};
constexpr double kAngles[] = {0.0, 1.0, -7.5, 1e30};

constexpr int kCount = static_cast<int>(std::size(kValues));

// The coordinates of one draw: first every value for all of them, then each
// value against its mirror image (so x1 > x2 and sizes below 0 meet the ends
// of the range), then random mixes.
struct Pick {
  uint64_t state;
  int round = 0;
  bool flip = false;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  int Value() {
    if (round < kCount) return kValues[round];
    if (round < 2 * kCount) {
      flip = !flip;
      return kValues[flip ? round - kCount : 2 * kCount - 1 - round];
    }
    return kValues[Next() % kCount];
  }
};

TEST_F(ExtremeCoordinateTest, EveryPublicDrawTakesTheWholeIntRange) {
  for (const bool device : {false, true}) {
    SCOPED_TRACE(device ? "Direct3D" : "software");
    platform::video::Config().desktop_bits = 16;
    if (device) {
      StartWith3D(true);
      ASSERT_GE(GetCurrentDevice3D(), 0);
    } else {
      Start(true);
    }
    auto image = MakeImage(16, 16, [](int x, int y) {
      return 0xFF000000u | static_cast<uint32_t>(x * 16 << 16 | y * 16 << 8 | 0x40);
    });
    const int g = Load(*image);
    const int white = PackRgbColor(255, 255, 255);
    const struct {
      const char* name;
      std::function<int(Pick&)> draw;
    } entries[] = {
        {"plain", [&](Pick& p) { return BlitGraphicAt(p.Value(), p.Value(), g, 1); }},
        {"rotated",
         [&](Pick& p) {
           const int x = p.Value(), y = p.Value();
           const double scale = kScales[p.Next() % std::size(kScales)];
           const double angle = kAngles[p.Next() % std::size(kAngles)];
           return BlitGraphicScaledRotated(x, y, scale, angle, g, 1,
                                           static_cast<int>(p.Next() % 2));
         }},
        {"four corners",
         [&](Pick& p) {
           int v[8];
           for (int& c : v) c = p.Value();
           return BlitGraphicToQuad(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], g, 1);
         }},
        {"four corners, upright",  // a rectangle, which Direct3D stretches
         [&](Pick& p) {
           const int l = p.Value(), t = p.Value(), r = p.Value(), b = p.Value();
           return BlitGraphicToQuad(l, t, r, t, r, b, l, b, g, 1);
         }},
        {"part",
         [&](Pick& p) {
           int v[6];
           for (int& c : v) c = p.Value();
           return BlitGraphicPart(v[0], v[1], v[2], v[3], v[4], v[5], g, 1,
                                  static_cast<int>(p.Next() % 2));
         }},
        {"box",
         [&](Pick& p) {
           int v[4];
           for (int& c : v) c = p.Value();
           return PaintRectangle(v[0], v[1], v[2], v[3], white, static_cast<int>(p.Next() % 2));
         }},
        {"text",
         [&](Pick& p) { return PrintTextFormatted(p.Value(), p.Value(), white, "%s", "Ab"); }},
    };
    for (const int target : {KESTO_BACK_SCREEN, KESTO_FRONT_SCREEN}) {
      ASSERT_EQ(ChooseDrawTarget(target), 0);
      // A small area: what matters is the arithmetic, not the pixels.
      ApplyDrawArea(0, 0, 64, 48);
      for (const int mode : {0, 1, 3}) {
        ASSERT_EQ(ChooseBlendMode(mode, 128), 0);
        for (const auto& e : entries) {
          SCOPED_TRACE(testing::Message() << e.name << ", target " << target << ", mode " << mode);
          Pick pick{static_cast<uint64_t>(mode * 7 + target)};
          for (; pick.round < 200; ++pick.round) {
            const int result = e.draw(pick);
            ASSERT_TRUE(result == 0 || result == -1) << result;
          }
          FlushCurrentVertexBatch();
          EndSceneIfBegun();
          ASSERT_FALSE(GetBackSurface()->locked());
          ASSERT_FALSE(GetPrimarySurface()->locked());
        }
      }
    }
    ChooseBlendMode(0, 255);
    StopDirectDraw();
  }
}

}  // namespace
