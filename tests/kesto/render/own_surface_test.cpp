// A graphic drawn onto its own surface, or a cut-out onto its sheet: every
// blitter reads the source as it was before the draw, exactly as if it came
// from an untouched copy.
#include <functional>

#include "render_fixture.h"

namespace {

using namespace platform::video;
using OwnSurfaceTest = RenderTest;

uint32_t Texel(int x, int y) {
  return 0xFF000000u | (static_cast<uint32_t>(x + 1) << 16) | (static_cast<uint32_t>(y + 1) << 8) |
         static_cast<uint32_t>(x * 16 + y);
}

TEST_F(OwnSurfaceTest, EveryBlitterReadsTheSourceAsItWasBeforeTheDraw) {
  struct Draw {
    const char* name;
    std::function<int(GraphicRecord*, int part)> run;
  } draws[] = {
      {"plain", [](GraphicRecord*, int part) { return G_DDraw_DrawGraph(2, 1, part, 0); }},
      {"stretched",
       [](GraphicRecord* g, int) { return G_DDraw_DrawExtendGraph(2, 2, 10, 10, g, 0); }},
      {"mirrored", [](GraphicRecord* g, int) { return G_DDraw_DrawExtendGraph(7, 1, 1, 5, g, 0); }},
      {"four corners",
       [](GraphicRecord* g, int) { return G_DDraw_DrawModiGraph(1, 1, 9, 2, 2, 8, 10, 9, g, 0); }},
      {"rotated",
       [](GraphicRecord* g, int) { return G_DDraw_DrawRotaGraph(5, 5, 1.5, 0.4, g, 0, 0); }},
      {"rotated, turned",
       [](GraphicRecord* g, int) { return G_DDraw_DrawRotaGraph(5, 5, 1.5, 0.4, g, 0, 1); }},
  };
  StartScreen(32, 32, 32);
  for (const bool system_memory : {true, false}) {
    for (const int mode : {0, 1}) {
      for (const bool cut_out : {true, false}) {
        for (const Draw& d : draws) {
          SCOPED_TRACE(testing::Message()
                       << d.name << (system_memory ? ", system" : ", video") << " memory, mode "
                       << mode << (cut_out ? ", cut-out" : ", whole sheet"));
          // The same draw twice: from the target's own surface, and from a
          // separate source with the same pixels onto a twin sheet.
          const int sheet = MakeSprite(12, 12, false, system_memory);
          Paint(sheet, Texel);
          const int part = cut_out ? CreateSubGraphic(0, 0, 4, 4, sheet) : sheet;
          ASSERT_GE(part, 0);
          const int twin_sheet = MakeSprite(12, 12, false, system_memory);
          Paint(twin_sheet, Texel);
          const int twin_part =
              MakeSprite(cut_out ? 4 : 12, cut_out ? 4 : 12, false, system_memory);
          Paint(twin_part, Texel);
          SelectBlendMode(mode, 128);
          ASSERT_EQ(SetDrawTarget(sheet), 0);
          ClearGfxLogLines();
          EXPECT_EQ(d.run(Graphic(part), Part(part)), 0);
          EXPECT_TRUE(Lines().empty()) << Lines()[0];
          ASSERT_EQ(SetDrawTarget(twin_sheet), 0);
          EXPECT_EQ(d.run(Graphic(twin_part), Part(twin_part)), 0);
          for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
              ASSERT_EQ(SurfaceOf(sheet)->ReadPixel(x, y) & 0xFFFFFF,
                        SurfaceOf(twin_sheet)->ReadPixel(x, y) & 0xFFFFFF)
                  << x << "," << y;
            }
          EXPECT_FALSE(SurfaceOf(sheet)->locked());
          ASSERT_EQ(SetDrawTarget(KESTO_BACK_SCREEN), 0);
          if (cut_out) DeleteGraphic(part, 0);
          for (int g : {sheet, twin_sheet, twin_part}) DeleteGraphic(g, 0);
        }
      }
    }
  }
}

// The plain picture of one case: a cut-out of the top-left 4 x 4 drawn twice
// its size over itself shows every source pixel on its 2 x 2 span.
TEST_F(OwnSurfaceTest, ACutOutStretchedOverItselfShowsItsOldPixels) {
  StartScreen(32, 32, 32);
  const int sheet = MakeSprite(12, 12);
  Paint(sheet, Texel);
  const int cut = CreateSubGraphic(0, 0, 4, 4, sheet);
  ASSERT_EQ(SetDrawTarget(sheet), 0);
  ASSERT_EQ(G_DDraw_DrawExtendGraph(2, 2, 10, 10, Graphic(cut), 0), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(SurfaceOf(sheet)->ReadPixel(2 + x, 2 + y), Texel(x / 2, y / 2)) << x << "," << y;
    }
  EXPECT_EQ(SurfaceOf(sheet)->ReadPixel(1, 1), Texel(1, 1));
}

}  // namespace
