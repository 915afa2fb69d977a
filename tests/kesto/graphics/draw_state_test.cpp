/*
 * Tests the draw state kept by the graphics module: the area stored by ApplyDrawArea, the surface,
 * clipper and area picked by ChooseDrawTargetBody, erasing the target, and the clamped blend
 * parameter. For the front screen the area is mapped onto the window's client rectangle on the
 * desktop (client_ in the fixture), while a graphic target uses its own size. A target that cannot
 * be used must leave the whole DrawState unchanged, byte for byte.
 */
#include "graphics/draw_state.h"

#include <cstring>

#include "core/entry_bodies.h"
#include "graphics/device3d_services.h"
#include "graphics/graphic_table.h"
#include "graphics/surface_2d.h"
#include "graphics_fixture.h"
#include "kesto/kesto.h"

namespace {

using namespace platform::video;
using DrawStateTest = GraphicsTest;

TEST_F(DrawStateTest, DrawAreaIsOrderedAndClampedToTheTarget) {
  Start(true);
  ASSERT_EQ(SetDrawTarget(KESTO_BACK_SCREEN), 0);
  // Corners are put in order and clamped to the 640x480 target; an area of zero width is stored as
  // given but flagged empty.
  struct Case {
    int x1, y1, x2, y2;
    Rect stored;
    int empty;
  } cases[] = {{100, 50, 20, 10, {20, 10, 100, 50}, 0},
               {-10, -10, 700, 500, {0, 0, 640, 480}, 0},
               {5, 5, 5, 100, {5, 5, 5, 100}, 1},
               {0, 0, 640, 480, {0, 0, 640, 480}, 0}};
  for (const Case& c : cases) {
    ApplyDrawArea(c.x1, c.y1, c.x2, c.y2);
    const DrawState& s = GetDrawState();
    EXPECT_EQ(s.area.left, c.stored.left);
    EXPECT_EQ(s.area.top, c.stored.top);
    EXPECT_EQ(s.area.right, c.stored.right);
    EXPECT_EQ(s.area.bottom, c.stored.bottom);
    EXPECT_EQ(s.area_empty, c.empty);
  }
}

TEST_F(DrawStateTest, FrontBufferAreaKeepsOnlyTheClientAreaOnTheDesktop) {
  // With the client area at (-30,-20), area corner (0,0) would fall off the desktop, so left and
  // top become 30 and 20; (100,50) is already on screen and is kept.
  client_ = Rect{-30, -20, 610, 460};
  Start(true);
  ASSERT_EQ(SetDrawTarget(KESTO_FRONT_SCREEN), 0);
  struct Case {
    int x1, y1;
    int left, top;
  } cases[] = {{0, 0, 30, 20}, {100, 50, 100, 50}};  // a corner further in is kept
  for (const Case& c : cases) {
    ApplyDrawArea(c.x1, c.y1, 640, 480);
    EXPECT_EQ(GetDrawState().area.left, c.left);
    EXPECT_EQ(GetDrawState().area.top, c.top);
  }
  // A client area at (1000,800) leaves 1280-1000 = 280 by 1024-800 = 224 pixels on the desktop, so
  // right and bottom are cut to those.
  client_ = Rect{1000, 800, 1640, 1280};  // reaches past the 1280x1024 desktop
  ApplyDrawArea(0, 0, 640, 480);
  EXPECT_EQ(GetDrawState().area.right, 280);
  EXPECT_EQ(GetDrawState().area.bottom, 224);
}

TEST_F(DrawStateTest, TargetsSelectSurfacesClippersAndAreas) {
  Config().desktop_bits = 16;
  Start(true);
  Surface* primary = GetPrimarySurface();
  // The front target draws straight into the primary surface with no clipper, and
  // front_screen_rect starts at the client area's left edge of 100.
  EXPECT_EQ(ChooseDrawTargetBody(KESTO_FRONT_SCREEN), 0);
  EXPECT_EQ(GetDrawTargetSurface(), primary);
  EXPECT_EQ(primary->clipper(), nullptr);  // the front buffer is drawn unclipped
  EXPECT_EQ(GetDrawState().front_screen_rect.left, 100);
  EXPECT_EQ(ChooseDrawTargetBody(KESTO_BACK_SCREEN), 0);
  EXPECT_EQ(GetDrawTargetSurface(), GetBackSurface());
  // Choosing the back screen puts the clipper back on the primary and zeroes front_screen_rect.
  EXPECT_EQ(primary->clipper(), DDState().clipper);
  EXPECT_EQ(GetDrawState().front_screen_rect.left, 0);
  ApplyDrawArea(10, 10, 20, 20);
  const int same = MakeGraphic(640, 480, 0, 0);
  ASSERT_EQ(ChooseDrawTargetBody(same), 0);
  EXPECT_EQ(GetDrawState().area.left, 10);  // same size: area kept
  const int small = MakeGraphic(32, 16, 0, 0);
  ASSERT_EQ(ChooseDrawTargetBody(small), 0);
  EXPECT_EQ(GetDrawState().area.right, 32);  // other size: the whole target
  EXPECT_EQ(GetDrawState().target_width, 32);
  // The handle after the last one made is refused with -1, and the previous target stays chosen.
  EXPECT_EQ(ChooseDrawTargetBody(small + 1), -1);
  EXPECT_EQ(GetDrawTarget(), small);
  // After a white fill, erasing turns even the bottom-right pixel of the graphic target to 0.
  FillGraphic(small, 255, 255, 255, 255);
  EXPECT_EQ(EraseTargetScreenBody(), 0);
  EXPECT_EQ(GetDrawTargetSurface()->ReadPixel(31, 15), 0u);
}

// A graphic that neither device can draw into leaves everything as it was:
// later draws to the front buffer of the window still land in its client
// area, on either path.
TEST_F(DrawStateTest, ARefusedTargetLeavesTheWholeDrawStateAsItWas) {
  for (const bool device : {false, true}) {
    SCOPED_TRACE(device ? "Direct3D" : "software");
    Config().desktop_bits = 16;
    if (device) {
      StartWith3D(true);
      ASSERT_GE(GetCurrentDevice3D(), 0);
    } else {
      Start(true);
    }
    Surface* primary = GetPrimarySurface();
    primary->Blt(nullptr, nullptr, nullptr, kBltColorFill, 0);
    ASSERT_EQ(ChooseDrawTargetBody(KESTO_FRONT_SCREEN), 0);
    ApplyDrawArea(0, 0, 320, 240);
    // A graphic whose surface is gone.
    const int broken = MakeGraphic(16, 16, 0, 0);
    // With its surface deleted, the graphic is a target that neither path can draw into.
    DeleteSurface2D(GetGraphicRecord(broken)->parts[0]);
    const DrawState before = GetDrawState();
    // The call reports 0, but memcmp shows that the state is unchanged.
    EXPECT_EQ(ChooseDrawTargetBody(broken), 0);
    EXPECT_EQ(std::memcmp(&GetDrawState(), &before, sizeof before), 0);
    EXPECT_EQ(GetDrawTargetSurface(), primary);
    EXPECT_EQ(PaintRectangleBody(10, 10, 14, 14, PackRgbColorBody(255, 255, 255), 1), 0);
    FlushCurrentVertexBatch();
    EndSceneIfBegun();
    // The box drawn at (10,10) lands at desktop (110,60) inside the client area, not at raw
    // (10,10); 0xFFFF is white in the 16-bit desktop format.
    EXPECT_EQ(primary->ReadPixel(111, 61), 0xFFFFu);
    EXPECT_EQ(primary->ReadPixel(11, 11), 0u);
    StopDirectDraw();
  }
}

// Erasing the front target clears only the 640x480 client area from (100,50) to (739,529); the
// pixels just outside keep their earlier fill.
TEST_F(DrawStateTest, ErasingTheFrontBufferClearsTheScreenAtTheClientArea) {
  Config().desktop_bits = 16;
  Start(true);
  Surface* primary = GetPrimarySurface();
  primary->Blt(nullptr, nullptr, nullptr, kBltColorFill, 0xFFFF);
  ASSERT_EQ(ChooseDrawTargetBody(KESTO_FRONT_SCREEN), 0);
  ASSERT_EQ(EraseTargetScreenBody(), 0);
  EXPECT_EQ(primary->ReadPixel(100, 50), 0u);
  EXPECT_EQ(primary->ReadPixel(739, 529), 0u);
  EXPECT_EQ(primary->ReadPixel(99, 50), 0xFFFFu);
  EXPECT_EQ(primary->ReadPixel(740, 529), 0xFFFFu);
}

TEST_F(DrawStateTest, BlendModeStoresAClampedParameter) {
  Start(true);
  struct Case {
    int mode, param, stored;
  } cases[] = {{1, 300, 255}, {1, -5, 0}, {2, 128, 128}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseBlendModeBody(c.mode, c.param), 0);
    EXPECT_EQ(GetDrawState().blend_mode, c.mode);
    EXPECT_EQ(GetDrawState().blend_param, c.stored);
  }
  EXPECT_EQ(SetDrawTarget(-2), 0);
}

// Before Start, no target can be chosen and no sub-graphic made.
TEST_F(DrawStateTest, NothingIsSelectedBeforeStartUp) {
  EXPECT_EQ(ChooseDrawTargetBody(KESTO_BACK_SCREEN), -1);
  EXPECT_EQ(MakeSubGraphicBody(0, 0, 1, 1, 0x08000000), -1);
}

}  // namespace
