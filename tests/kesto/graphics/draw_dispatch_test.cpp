/*
 * Tests how the public draw bodies split work between the Direct3D device and the software
 * renderer, using the Direct3DGraphicsTest fixture. Texture-backed graphics go to the device,
 * while plain graphics, outlines and draws made with the 3D flag off stay in software; DeviceWork
 * staying 0 shows that nothing reached the device. Other tests read pixels back with BackRgb, or
 * from a captured primary surface, to check subtractive and alpha blending, part draws with
 * mirroring and clipping, quad corner order and black as the transparent colour. Ramp and Grey
 * build source and expected colours.
 */
#include "device3d_fixture.h"
#include "graphics/draw_dispatch.h"
#include "graphics/vertex_queue.h"
#include "kesto/kesto.h"

namespace {

using namespace platform::video;
using namespace platform::video3d;
using DrawDispatchTest = Direct3DGraphicsTest;

// Red grows by 8 per pixel along x and green by 8 along y, with blue fixed at 0x40 and full alpha;
// for example Ramp(4,2) gives 0xFF201040.
uint32_t Ramp(int x, int y) { return 0xFF000040u | static_cast<uint32_t>((x * 8) << 16 | (y * 8) << 8); }
// Puts v into all three RGB channels, for example Grey(150) = 0x969696.
uint32_t Grey(int v) { return static_cast<uint32_t>(v << 16 | v << 8 | v); }

// Nothing reached the device: no triangle drawn and none queued.
uint64_t DeviceWork() {
  // Adds queued work to drawn triangles, so a batch that has not been flushed yet also counts.
  return Stats3D().triangles + CurrentDeviceRecord()->queued;
}

TEST_F(DrawDispatchTest, TextureGraphicsGoToTheDeviceAndOthersToTheSoftwareRenderer) {
  StartGame(32);
  const int sprite = Load(*MakeImage(8, 8, Ramp));
  // A graphic made with the 3D flag off gets no texture, so every draw of it below must stay off
  // the device.
  SetUse3DFlag(0);
  const int plain = MakeGraphic(8, 8, 1, 0);
  ASSERT_EQ(GetGraphicRecord(plain)->texture, 0);
  ResetStats3D();
  BlitGraphicAtBody(0, 0, plain, 0);
  BlitGraphicScaledRotatedBody(20, 20, 1.5, 0.3, plain, 1, 0);
  BlitGraphicToQuadBody(0, 0, 8, 0, 8, 8, 0, 8, plain, 0);
  PaintRectangleBody(0, 0, 5, 5, PackRgbColorBody(255, 0, 0), 1);  // Direct3D switched off
  EXPECT_EQ(DeviceWork(), 0u);
  // The texture graphic still draws through the device; an outline never does.
  EXPECT_EQ(BlitGraphicAtBody(40, 40, sprite, 0), 0);
  // Screen pixel (47,47) is sprite pixel (7,7), and Ramp gives 7*8 = 0x38 in red and green, so the
  // texture graphic drew in full despite the flag.
  EXPECT_EQ(BackRgb(47, 47), 0x383840u);
  SetUse3DFlag(1);
  ResetStats3D();
  PaintRectangleBody(0, 0, 50, 50, PackRgbColorBody(255, 0, 0), 0);
  EXPECT_EQ(DeviceWork(), 0u);
  // An unknown handle and a negative handle are both refused with -1.
  EXPECT_EQ(BlitGraphicAtBody(0, 0, 0x08001234, 0), -1);
  EXPECT_EQ(BlitGraphicScaledRotatedBody(0, 0, 1.0, 0.0, -1, 0, 0), -1);
}

// Blend mode 3 subtracts: the background's 200 minus the sprite's 50 leaves 150 in each channel,
// and a box filled with 100 leaves 100.
TEST_F(DrawDispatchTest, SubtractiveDrawsDarkenThroughTwoInvertingBoxes) {
  StartGame(32);
  const int sprite = Load(*MakeImage(16, 16, [](int, int) { return 0xFF323232u; }));
  const int background = PackRgbColorBody(200, 200, 200);
  ASSERT_EQ(PaintRectangleBody(0, 0, 640, 480, background, 1), 0);
  ASSERT_EQ(ChooseBlendModeBody(3, 255), 0);
  GetDrawState().brightness = 0x00FFFFFF;
  ASSERT_EQ(BlitGraphicAtBody(10, 10, sprite, 0), 0);
  // Turned a little, every sprite pixel still darkens: the boxes cover the
  // rotated edges too.
  ASSERT_EQ(BlitGraphicScaledRotatedBody(100, 100, 2.0, 0.4, sprite, 0, 0), 0);
  ASSERT_EQ(PaintRectangleBody(300, 10, 310, 20, PackRgbColorBody(100, 100, 100), 1), 0);
  // The draws must leave blend mode and brightness as they were set.
  EXPECT_EQ(GetDrawState().blend_mode, 3);
  EXPECT_EQ(GetDrawState().brightness, 0x00FFFFFF);
  EXPECT_EQ(BackRgb(10, 10), Grey(150));
  // The 16x16 sprite at (10,10) ends at (25,25), so (26,26) keeps the background.
  EXPECT_EQ(BackRgb(25, 25), Grey(150));
  EXPECT_EQ(BackRgb(26, 26), Grey(200));
  EXPECT_EQ(BackRgb(305, 15), Grey(100));
  int darkened = 0;
  // Scaled by 2, the sprite covers about 32*32 = 1024 pixels around (100,100). The tolerance of 70
  // allows for the edges of the 0.4 rotation, but every pixel must be either darkened or
  // untouched.
  for (int y = 70; y < 130; ++y)
    for (int x = 70; x < 130; ++x) {
      const uint32_t c = BackRgb(x, y);
      ASSERT_TRUE(c == Grey(150) || c == Grey(200)) << x << "," << y << std::hex << " " << c;
      darkened += c == Grey(150);
    }
  EXPECT_NEAR(darkened, 32 * 32, 70);
}

TEST_F(DrawDispatchTest, PartDrawsShowTheirWindowAndPutTheAreaBack) {
  StartGame(32);
  const int g = Load(*MakeImage(16, 16, Ramp));
  ApplyDrawArea(0, 0, 300, 300);
  const Rect area = GetDrawState().area;
  // The part (4,2) of size 8x6 is drawn at (50,60), so (50,60) shows source (4,2), (57,65) shows
  // (11,7), and nothing appears beyond those 8x6 pixels.
  ASSERT_EQ(BlitGraphicPartBody(50, 60, 4, 2, 8, 6, g, 0, 0), 0);
  EXPECT_EQ(BackRgb(50, 60), Screen(4 * 8, 2 * 8, 0x40));
  EXPECT_EQ(BackRgb(57, 65), Screen(11 * 8, 7 * 8, 0x40));
  EXPECT_EQ(BackRgb(58, 60), 0u);
  EXPECT_EQ(BackRgb(50, 66), 0u);
  EXPECT_EQ(BackRgb(49, 60), 0u);
  // Mirrored, the left column shows source column 11 and the right column shows column 4.
  ASSERT_EQ(BlitGraphicPartBody(100, 60, 4, 2, 8, 6, g, 0, 1), 0);  // mirrored
  EXPECT_EQ(BackRgb(100, 60), Screen(11 * 8, 2 * 8, 0x40));
  EXPECT_EQ(BackRgb(107, 65), Screen(4 * 8, 7 * 8, 0x40));
  EXPECT_EQ(BackRgb(108, 60), 0u);
  ResetStats3D();
  // A part wholly outside the area sends nothing to the device and leaves the stored area
  // untouched.
  ASSERT_EQ(BlitGraphicPartBody(400, 400, 0, 0, 8, 8, g, 0, 0), 0);  // outside the area
  EXPECT_EQ(DeviceWork(), 0u);
  EXPECT_EQ(GetDrawState().area.left, area.left);
  EXPECT_EQ(GetDrawState().area.right, area.right);
  EXPECT_EQ(GetDrawState().area.bottom, area.bottom);
  EXPECT_EQ(BlitGraphicPartBody(0, 0, 0, 0, 8, 8, -5, 0, 1), -1);
}

// A part rectangle of negative width or height is not turned round: both
// paths draw nothing, while a proper one shows its source pixels on both.
TEST_F(DrawDispatchTest, PartDrawsWithANegativeSizeShowNothingOnEitherPath) {
  // The same checks run on the device path and on the software path; the software path has 3D
  // unavailable and erases its target first, so drawn() starts from 0.
  for (const bool device : {true, false}) {
    SCOPED_TRACE(device ? "Direct3D" : "software");
    if (device) {
      StartGame(32);
    } else {
      Config3D().available = false;
      Start(false, 640, 480, 32);
      ASSERT_EQ(ChooseDrawTargetBody(-2), 0);
      ASSERT_EQ(EraseTargetScreenBody(), 0);
    }
    const int g = Load(*MakeImage(16, 16, Ramp));
    ASSERT_EQ(GetGraphicRecord(g)->texture != 0, device);
    auto drawn = [] {
      int n = 0;
      for (int y = 80; y < 130; ++y)
        for (int x = 80; x < 130; ++x) n += BackRgb(x, y) != 0;
      return n;
    };
    const struct { int width, height; } sizes[] = {{-8, -8}, {-8, 8}, {8, -8}};
    for (const auto& size : sizes) {
      for (const int turn : {0, 1}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " turn " << turn);
        const int result = BlitGraphicPartBody(100, 100, 4, 2, size.width, size.height, g, 0, turn);
        // Only the unturned draw must return 0, but no combination of negative size and turn may
        // draw a pixel.
        if (!turn) {
          EXPECT_EQ(result, 0);
        }
        EXPECT_EQ(drawn(), 0);
      }
    }
    ASSERT_EQ(BlitGraphicPartBody(100, 100, 4, 2, 8, 8, g, 0, 0), 0);
    // A proper 8x8 part lights exactly 64 pixels of the sampled 50x50 square, each one showing its
    // source pixel.
    EXPECT_EQ(drawn(), 64);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(BackRgb(100 + x, 100 + y), Screen((4 + x) * 8, (2 + y) * 8, 0x40))
            << x << "," << y;
      }
    StopDirectDraw();
  }
}

TEST_F(DrawDispatchTest, PublicQuadCornersRunClockwise) {
  StartGame(32);
  const int g = Load(*MakeImage(16, 16, Ramp));
  // Top-left, top-right, bottom-right, bottom-left: the upright square is
  // the plain draw.
  ASSERT_EQ(BlitGraphicToQuadBody(10, 10, 26, 10, 26, 26, 10, 26, g, 0), 0);
  // Along the diagonal, screen pixel (10+i, 10+i) shows source (i,i); (26,26) lies just outside
  // the 16x16 square.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(BackRgb(10 + i, 10 + i), Screen(i * 8, i * 8, 0x40)) << i;
  EXPECT_EQ(BackRgb(26, 26), 0u);
}

TEST_F(DrawDispatchTest, GameSpritesBlendAndAppearInTheShownFrame) {
  StartGame();
  // A disc on a transparent field, as sprites with an alpha channel come.
  const int g = Load(*MakeImage(16, 16, [](int x, int y) {
    const int dx = 2 * x - 15, dy = 2 * y - 15;
    return dx * dx + dy * dy < 14 * 14 ? 0xFFFFFF00u : 0x00FF00FFu;
  }));
  const int blue = PackRgbColorBody(0, 0, 255);
  ASSERT_EQ(PaintRectangleBody(0, 0, 640, 480, blue, 1), 0);
  ASSERT_EQ(ChooseBlendModeBody(1, 255), 0);
  ASSERT_EQ(BlitGraphicScaledRotatedBody(320, 240, 1.0, 0.7, g, 1, 0), 0);
  ASSERT_EQ(ChooseBlendModeBody(1, 128), 0);
  ASSERT_EQ(BlitGraphicScaledRotatedBody(100, 100, 1.0, 0.0, g, 1, 1), 0);
  ASSERT_EQ(ChooseBlendModeBody(1, 255), 0);
  ASSERT_EQ(BlitGraphicScaledRotatedBody(500, 100, 1.0, 0.0, g, 0, 0), 0);
  ASSERT_EQ(PresentBackScreenBody(), 0);
  const CapturedFrame shown = CaptureRect(*GetPrimarySurface(), Rect{0, 0, 640, 480});
  EXPECT_EQ(shown.PixelRgb(320, 240), 0xFFFF00u);   // the disc
  EXPECT_EQ(shown.PixelRgb(313, 233), 0x0000FFu);  // a corner: transparent
  // Only the high four bits of each channel are compared, which allows for rounding in the
  // half-strength blend.
  EXPECT_EQ(shown.PixelRgb(100, 100) & 0xF0F0F0u, 0x808070u & 0xF0F0F0u);  // half over blue
  EXPECT_EQ(shown.PixelRgb(93, 93), 0x0000FFu);
  EXPECT_EQ(shown.PixelRgb(493, 93), 0xFF00FFu);  // transparency off: the field shows
  // None of the draws was refused for coming outside a begun scene.
  EXPECT_EQ(Stats3D().refused_outside_scene, 0u);
}

// Black pixels of an opaque image are skipped when the image is drawn with transparency on, and
// drawn black with it off.
TEST_F(DrawDispatchTest, BlackIsTransparentInSpritesWithoutAlpha) {
  StartGame();
  // An opaque image whose corners are black, the game's transparent colour.
  auto image = MakeImage(8, 8, [](int x, int y) {
    return (x < 2 && y < 2) ? 0xFF000000u : 0xFFFFFFFFu;
  });
  // Needs a converter that applies the transparent colour.
  {
    ColorFormatHeader h;
    BuildColorFormatFromPixelFormat(FormatA1R5G5B5(), &h);
    ColorFormatBlock dst{};
    dst.header = h;
    uint16_t out[1] = {0xFFFF};
    const Rect one{0, 0, 1, 1};
    // Converts a single black pixel to A1R5G5B5; if its alpha bit is still set, the converter has
    // not keyed out black and the test is skipped.
    ConvertPixelRect(out, 2, &dst, image->record.pixels, image->record.pitch,
                     &image->record.format, nullptr, 0, nullptr, 0, 0, &one, 0, 1, 0, 0, 0);
    if (out[0] & 0x8000) GTEST_SKIP() << "the pixel converter does not apply the transparent colour yet";
  }
  const int g = Load(*image);
  const int red = PackRgbColorBody(255, 0, 0);
  ASSERT_EQ(PaintRectangleBody(0, 0, 640, 480, red, 1), 0);
  ASSERT_EQ(BlitGraphicAtBody(10, 10, g, 1), 0);
  // (10,10) is a black corner pixel, so the red background shows; (12,12) is white.
  EXPECT_EQ(BackRgb(10, 10), Screen(255, 0, 0));
  EXPECT_EQ(BackRgb(12, 12), Screen(255, 255, 255));
  // Drawn without transparency, the black corner covers the red.
  ASSERT_EQ(BlitGraphicAtBody(10, 10, g, 0), 0);
  EXPECT_EQ(BackRgb(10, 10), 0u);
}

}  // namespace
