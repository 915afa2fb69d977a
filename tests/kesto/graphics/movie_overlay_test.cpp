// Movies on the display's overlay: taken only where the display has overlays
// in a format it accepts; such a movie makes a plain 2D graphic, and drawing
// it places the overlay over the client area (clipped, trimmed and aligned)
// instead of drawing, so presented frames show it where it was drawn, after
// the window moves and after a lost display, until its graphic goes.
#include <climits>

#include "device3d_fixture.h"
#include "graphics/draw_dispatch.h"
#include "graphics/graphics_manager.h"
#include "graphics/image_load.h"
#include "graphics/movies.h"
#include "graphics/present.h"
#include "platform/media/media_fixtures.h"
#include "support/scoped_temp_dir.h"

namespace {

using namespace platform::video;

// Passed as the last argument of the load to ask for the movie on an overlay. Whether it gets one
// still depends on the display, as the first case shows.
constexpr int kMovieOnOverlay = 1;

// Each case writes a 64 x 48 movie, and its teardown checks that no movie record or stream
// outlives the case.
class MovieOverlayTest : public Direct3DGraphicsTest {
 protected:
  void SetUp() override {
    Direct3DGraphicsTest::SetUp();
    // Cleared so that Logged sees only lines written after this point.
    ClearGfxLogLines();
    // Twelve 64 x 48 frames at ten a second, each saying its number.
    ASSERT_TRUE(media_encoder::WriteMovie(
        movie_, media_fixtures::CountingMovie("avi", "mjpeg", 64, 48, 12, 10)));
  }
  void TearDown() override {
    Direct3DGraphicsTest::TearDown();
    // Checked after the base teardown has stopped the display, so a graphic left undeleted, or a
    // movie its deletion failed to free, shows up here.
    EXPECT_EQ(MovieTable().count(), 0);
    EXPECT_EQ(platform::media::LiveMovieStreamCount(), 0);
  }
  // In a window at (100, 50), drawing into the back buffer.
  void StartWindowed(bool with_3d) {
    if (with_3d) {
      StartWith3D(true);
    } else {
      Start(true);
    }
    // The erase leaves the back buffer black, which the zero pixel checks after an overlay draw
    // rely on.
    ASSERT_EQ(ChooseDrawTargetBody(-2), 0);
    ASSERT_EQ(EraseTargetScreenBody(), 0);
    // Presents do not wait for the blank.
    SetFlipVsyncFlag(0);
  }
  int LoadOnOverlay() { return LoadImageFileToGraphicBody(movie_.c_str(), 1, 0, kMovieOnOverlay); }
  static const MovieRecord* MovieOf(int graphic) {
    return GetMovieRecord(GetGraphicRecord(graphic)->movie);
  }
  // The frame number the last presented frame shows for a movie drawn at
  // (x, y) of the client area.
  int ShownAt(int x, int y) const {
    // Samples the left and right halves of the 64 x 48 frame at mid-height in the last presented
    // frame. For a movie drawn at (40, 30), that is (56, 54) and (88, 54). A result of -1 means
    // neither shows a number.
    const CapturedFrame& f = presenter_->last_frame();
    return media_fixtures::IndexOf(f.PixelRgb(x + 16, y + 24), f.PixelRgb(x + 48, y + 24));
  }
  static void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
  }

  ScopedTempDir dir_;
  std::string movie_ = dir_.file("m.avi");
};

TEST_F(MovieOverlayTest, TheDisplaysOverlaysDecideWhetherAMovieGoesOnOne) {
  const struct {
    bool available;
    std::vector<PixelFormat> formats;
    uint32_t min_stretch, max_stretch;
    bool windowed;
    int width, height;
    const char* format;  // the accepted overlay format, or null
    const char* line;
    int surface_mode;
  } cases[] = {
      {false,
       {Format555(), Format565()},
       0,
       0,
       false,
       640,
       480,
       nullptr,
       "オーバーレイサーフェスは使用しません",
       2},
      {true,
       {Format555(), Format565()},
       0,
       0,
       false,
       640,
       480,
       " 16-bit RGB 5:5:5 ",
       "オーバーレイサーフェスを使用します　　　 16-bit RGB 5:5:5 ",
       1},
      {true,
       {Format565()},
       0,
       0,
       false,
       640,
       480,
       " 16-bit RGB 5:6:5 ",
       "オーバーレイサーフェスを使用します　　　 16-bit RGB 5:6:5 ",
       1},
      {true,
       {Format565()},
       1000,
       2000,
       false,
       640,
       480,
       nullptr,
       "オーバーレイサーフェスは使用しません",
       2},
      {true,
       {Format565()},
       1000,
       1999,
       false,
       640,
       480,
       " 16-bit RGB 5:6:5 ",
       "オーバーレイサーフェスを使用します　　　 16-bit RGB 5:6:5 ",
       1},
      // Too small a screen for overlays; a 32-bit desktop gets the stream's
      // own frame surface.
      {true,
       {Format555()},
       0,
       0,
       true,
       320,
       240,
       nullptr,
       "オーバーレイサーフェスを使用します　　　 16-bit RGB 5:5:5 ",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.available << " " << c.formats.size() << " "
                                    << c.max_stretch << " " << c.width);
    OverlayConfig& o = Config().overlay;
    // Every field goes back to its default, so one case's overlay settings never leak into the
    // next.
    o = OverlayConfig{};
    o.available = c.available;
    o.formats = c.formats;
    o.min_stretch = c.min_stretch;
    o.max_stretch = c.max_stretch;
    ClearGfxLogLines();
    // Each case starts afresh and stops at its end, so the log line and overlay row come from this
    // case's start only.
    Start(c.windowed, c.width, c.height, 16);
    EXPECT_TRUE(Logged(c.line));
    const OverlayFormatRow* row = GetOverlayFormat();
    // A null row stands for "no accepted overlay format".
    EXPECT_EQ(row ? std::string(row->name) : "none", c.format ? c.format : "none");
    const int g = LoadOnOverlay();
    ASSERT_NE(g, -1);
    EXPECT_EQ(MovieOf(g)->surface_mode, c.surface_mode);
    // The sample surface has overlay caps in surface mode 1 only.
    EXPECT_EQ((MovieOf(g)->sample_surface->caps() & kCapsOverlay) != 0, c.surface_mode == 1);
    ASSERT_EQ(DeleteGraphic(g, 0), 0);
    StopDirectDraw();
  }
}

TEST_F(MovieOverlayTest, AnOverlayMovieIsShownWhereDrawnFollowsTheWindowAndGoesWithItsGraphic) {
  Config().overlay.available = true;
  StartWindowed(true);
  ASSERT_GE(GetCurrentDevice3D(), 0);
  const int g = LoadOnOverlay();
  ASSERT_NE(g, -1);
  // A plain 2D graphic beside the device, which the next loads still use.
  EXPECT_EQ(GetGraphicRecord(g)->texture, 0);
  EXPECT_EQ(GetDrawState().use_3d, 1);
  const Surface* overlay = MovieOf(g)->sample_surface;
  ASSERT_TRUE(overlay->caps() & kCapsOverlay);

  // The display shows the frame; the draw puts nothing into the back buffer.
  EXPECT_EQ(BlitGraphicAtBody(40, 30, g, 0), -1);
  EXPECT_EQ(BackRgb(56, 54), 0u);
  ASSERT_EQ(PresentBackScreenBody(), 0);
  EXPECT_EQ(ShownAt(40, 30), 0);
  // At ten frames a second, 300 ms advances the movie from frame 0 to frame 3. The overlay lies at
  // client (100, 50) plus (40, 30): (140, 80) to (204, 128).
  clock_.AdvanceMilliseconds(300);
  EXPECT_EQ(BlitGraphicAtBody(40, 30, g, 0), -1);
  ASSERT_EQ(PresentBackScreenBody(), 0);
  EXPECT_EQ(ShownAt(40, 30), 3);
  ExpectRect(overlay->overlay_dest(), Rect{140, 80, 204, 128});

  // With the window moved to (300, 200), the same draw places the overlay at (340, 230) to (404,
  // 278). The 100 ms step brings frame 4.
  client_ = Rect{300, 200, 940, 680};
  clock_.AdvanceMilliseconds(100);
  EXPECT_EQ(BlitGraphicAtBody(40, 30, g, 0), -1);
  ASSERT_EQ(PresentBackScreenBody(), 0);
  ExpectRect(overlay->overlay_dest(), Rect{340, 230, 404, 278});
  EXPECT_EQ(ShownAt(40, 30), 4);

  // Once the graphic is deleted, the next present shows black at the frame's place and no frame
  // number.
  ASSERT_EQ(DeleteGraphic(g, 0), 0);
  ASSERT_EQ(PresentBackScreenBody(), 0);
  EXPECT_EQ(presenter_->last_frame().PixelRgb(56, 54), 0u);
  EXPECT_EQ(ShownAt(40, 30), -1);
}

TEST_F(MovieOverlayTest, AnOverlayMovieComesBackAtItsTimeAfterALostDisplay) {
  Config().overlay.available = true;
  // Without Direct3D this time.
  StartWindowed(false);
  const int g = LoadOnOverlay();
  clock_.AdvanceMilliseconds(300);
  EXPECT_EQ(BlitGraphicAtBody(40, 30, g, 0), -1);
  const Surface* before = MovieOf(g)->sample_surface;
  SimulateDisplayLoss();
  EndDisplayLoss();
  // Recovery makes a new overlay surface. The clock has not moved since the draw, so the movie
  // still shows frame 3.
  ASSERT_EQ(RecoverGraphicsDevice(), 0);
  const Surface* after = MovieOf(g)->sample_surface;
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_TRUE(after->caps() & kCapsOverlay);
  EXPECT_EQ(BlitGraphicAtBody(40, 30, g, 0), -1);
  ASSERT_EQ(PresentBackScreenBody(), 0);
  EXPECT_EQ(ShownAt(40, 30), 3);
  ASSERT_EQ(DeleteGraphic(g, 0), 0);
}

// The client area is (100, 50) to (740, 530); the frame is 64 x 48.
TEST_F(MovieOverlayTest, TheOverlayIsClippedToTheClientAreaTrimmedAndAligned) {
  const struct {
    const char* what;
    uint32_t source_boundary, source_size, dest_boundary, dest_size;
    bool stretched;
    int x1, y1, x2, y2;
    bool shown;
    Rect src, dst;
  } cases[] = {
      // clang-format off
      {"inside", 0, 0, 0, 0, false, 10, 20, 0, 0, true, {0, 0, 64, 48}, {110, 70, 174, 118}},
      {"cut right and bottom", 0, 0, 0, 0, false, 600, 450, 0, 0, true, {0, 0, 40, 30}, {700, 500, 740, 530}},
      {"cut left and top", 0, 0, 0, 0, false, -10, -6, 0, 0, true, {10, 6, 64, 48}, {100, 50, 154, 92}},
      {"twice, cut", 0, 0, 0, 0, true, -10, -6, 118, 90, true, {5, 3, 64, 48}, {100, 50, 218, 140}},
      {"three times, cut short of a pixel", 0, 0, 0, 0, true, -4, 0, 188, 144, true, {1, 0, 64, 48}, {100, 50, 288, 194}},
      {"whole steps only", 0, 0, 0, 0, true, 10, 20, 100, 70, true, {0, 0, 64, 48}, {110, 70, 174, 118}},
      {"destination aligned", 2, 4, 4, 8, false, 5, 20, 0, 0, true, {0, 0, 64, 48}, {104, 70, 160, 118}},
      {"source aligned", 4, 4, 0, 0, false, -7, 0, 0, 0, true, {4, 0, 56, 48}, {100, 50, 157, 98}},
      {"far apart", 0, 0, 0, 0, true, INT_MIN, 0, INT_MAX, 0, true, {32, 0, 33, 1}, {100, 50, 740, 530}},
      {"outside", 0, 0, 0, 0, false, 640, 0, 0, 0, false, {}, {}},
      {"far outside", 0, 0, 0, 0, false, INT_MAX - 4, INT_MIN, 0, 0, false, {}, {}},
      {"mirrored", 0, 0, 0, 0, true, 10, 20, -54, 68, false, {}, {}},
      {"smaller than the frame", 0, 0, 0, 0, true, 10, 20, 50, 68, false, {}, {}},
      {"aligned away", 0, 0, 0, 8, false, 637, 0, 0, 0, false, {}, {}},
      // clang-format on
  };
  // Worked example: "cut right and bottom" draws at (600, 450). Its destination, (700, 500) to
  // (764, 548), is clipped to the client's (740, 530). That leaves a 40 x 30 source. "twice, cut"
  // stretches 128 x 96 from (-10, -6). The 10 and 6 destination pixels cut off are 5 and 3 source
  // pixels. "aligned away" leaves only 3 destination pixels, (737 to 740). No width that is a
  // multiple of 8 fits in them, so the overlay is hidden. "far apart" spans INT_MIN to INT_MAX,
  // and its source narrows to a single column.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OverlayConfig& o = Config().overlay;
    o = OverlayConfig{};
    o.available = true;
    o.align_source_boundary = c.source_boundary;
    o.align_source_size = c.source_size;
    o.align_dest_boundary = c.dest_boundary;
    o.align_dest_size = c.dest_size;
    StartWindowed(false);
    const int g = LoadOnOverlay();
    const Surface* overlay = MovieOf(g)->sample_surface;
    // This first draw shows the overlay. A case that expects it hidden therefore proves that the
    // second draw hides an overlay that was shown.
    ASSERT_EQ(BlitGraphicAtBody(10, 20, g, 0), -1);
    ASSERT_TRUE(overlay->overlay_shown());
    EXPECT_EQ(c.stretched ? BlitGraphicStretchedBody(c.x1, c.y1, c.x2, c.y2, g, 0)
                          : BlitGraphicAtBody(c.x1, c.y1, g, 0),
              -1);
    EXPECT_EQ(overlay->overlay_shown(), c.shown);
    if (c.shown) {
      ExpectRect(overlay->overlay_source(), c.src);
      ExpectRect(overlay->overlay_dest(), c.dst);
    }
    // Each case deletes its graphic and stops the display, so the next case's Start takes its own
    // overlay settings.
    ASSERT_EQ(DeleteGraphic(g, 0), 0);
    StopDirectDraw();
  }
}

}  // namespace
