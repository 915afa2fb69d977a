// Overlay planes of the display: off unless configured; when on, the display
// reports its alignments, makes overlay surfaces in the formats it takes, and
// composites shown overlays into presented frames without touching the
// primary's pixels.
#include "platform/video/display.h"
#include "video_fixture.h"

namespace platform::video {
namespace {

class OverlayTest : public VideoTest {
 protected:
  SurfaceDesc OverlayDesc(const PixelFormat& format, int w = 8, int h = 4) {
    SurfaceDesc d;
    d.caps = kCapsOverlay | kCapsVideoMemory;
    d.width = w;
    d.height = h;
    d.has_format = true;
    d.format = format;
    return d;
  }
  Surface* Overlay(const PixelFormat& format, int w = 8, int h = 4) {
    Surface* s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(OverlayDesc(format, w, h), &s), kOk);
    return s;
  }
  // A windowed primary on a 32-bit desktop, shown through a client area at
  // (100, 50) of 320 x 240.
  Surface* WindowedPrimary() {
    SetClientRectProvider([](WindowId, Rect* r) {
      *r = Rect{100, 50, 420, 290};
      return true;
    });
    EXPECT_EQ(dd_->SetCooperativeLevel(window(), kCoopNormal), kOk);
    SurfaceDesc d;
    d.caps = kCapsPrimary;
    Surface* primary = nullptr;
    EXPECT_EQ(dd_->CreateSurface(d, &primary), kOk);
    Clipper* clipper = nullptr;
    EXPECT_EQ(dd_->CreateClipper(&clipper), kOk);
    clipper->SetWindow(window());
    primary->SetClipper(clipper);
    clipper->Release();
    return primary;
  }
  // Shows the primary as a present does, and the shown pixel at desktop
  // (x, y) as RGB.
  uint32_t Shown(Surface* primary, int x, int y) {
    EXPECT_EQ(primary->Blt(&kNothing, nullptr, nullptr, kBltColorFill, 0), kOk);
    return presenter_->last_frame().PixelRgb(x - 100, y - 50);
  }
  static constexpr Rect kNothing{0, 0, 0, 0};
};

TEST_F(OverlayTest, TheDisplayHasOverlaysOnlyWhenConfiguredAndTakesItsFormats) {
  DisplayCaps caps;
  ASSERT_EQ(dd_->GetCaps(&caps), kOk);
  EXPECT_EQ(caps.flags, 0u);
  Surface* s = nullptr;
  EXPECT_EQ(dd_->CreateSurface(OverlayDesc(Format555()), &s), kErrNoOverlayHardware);

  OverlayConfig& o = Config().overlay;
  o.available = true;
  o.align_source_size = 4;
  o.align_dest_boundary = 8;
  o.min_stretch = 500;
  o.max_stretch = 4000;
  ASSERT_EQ(dd_->GetCaps(&caps), kOk);
  EXPECT_EQ(caps.flags, kDisplayOverlay | kDisplayAlignSourceSize | kDisplayAlignDestBoundary);
  EXPECT_EQ(caps.align_source_size, 4u);
  EXPECT_EQ(caps.align_dest_boundary, 8u);
  EXPECT_EQ(caps.align_source_boundary, 0u);
  EXPECT_EQ(caps.min_overlay_stretch, 500u);
  EXPECT_EQ(caps.max_overlay_stretch, 4000u);

  const PixelFormat yuy2{kPfFourCC, FourCC('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0};
  const struct {
    PixelFormat format;
    uint32_t extra_caps;
    Result result;
  } cases[] = {{Format555(), 0, kOk},
               {Format565(), 0, kOk},
               {FormatX8R8G8B8(), 0, kErrUnsupported},
               {yuy2, 0, kErrUnsupported},
               {Format565(), kCapsSystemMemory, kErrInvalidParams},
               {Format565(), kCapsTexture, kErrInvalidParams}};
  for (const auto& c : cases) {
    SurfaceDesc d = OverlayDesc(c.format);
    d.caps |= c.extra_caps;
    s = nullptr;
    EXPECT_EQ(dd_->CreateSurface(d, &s), c.result) << c.format.bits << " " << c.extra_caps;
    if (!s) continue;
    EXPECT_EQ(s->caps() & (kCapsOverlay | kCapsVideoMemory), kCapsOverlay | kCapsVideoMemory);
    EXPECT_EQ(VideoMemoryUsed(), 8u * 4u * 2u);
    s->Release();
  }
  o.formats = {Format565()};
  EXPECT_EQ(dd_->CreateSurface(OverlayDesc(Format555()), &s), kErrUnsupported);
}

TEST_F(OverlayTest, AShownOverlayIsCompositedIntoPresentedFramesOnly) {
  Config().overlay.available = true;
  Surface* primary = WindowedPrimary();
  ASSERT_EQ(primary->Blt(nullptr, nullptr, nullptr, kBltColorFill, 0x000040), kOk);
  // Left half red, right half green, in 5:5:5.
  Surface* movie = Overlay(Format555());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) movie->WritePixel(x, y, x < 4 ? 0x7C00 : 0x03E0);
  const Rect src{2, 0, 6, 4};  // two red and two green columns
  const Rect dst{200, 100, 216, 108};
  ASSERT_EQ(movie->PlaceOverlay(&src, primary, &dst, kOverlayShow), kOk);
  EXPECT_TRUE(movie->overlay_shown());
  EXPECT_TRUE(primary->primary_dirty());  // the next blank shows it

  // Enlarged four times across and twice down, over the primary's pixels;
  // the primary itself keeps what was drawn into it.
  EXPECT_EQ(Shown(primary, 200, 100), 0xFF0000u);
  EXPECT_EQ(Shown(primary, 207, 107), 0xFF0000u);
  EXPECT_EQ(Shown(primary, 208, 100), 0x00FF00u);
  EXPECT_EQ(Shown(primary, 215, 107), 0x00FF00u);
  EXPECT_EQ(Shown(primary, 216, 100), 0x000040u);
  EXPECT_EQ(Shown(primary, 200, 108), 0x000040u);
  EXPECT_EQ(primary->ReadPixel(200, 100), 0x000040u);

  // A later overlay lies on top; hiding or releasing one takes it away.
  Surface* top = Overlay(Format565(), 2, 2);
  top->Blt(nullptr, nullptr, nullptr, kBltColorFill, 0x001F);
  const Rect corner{196, 96, 202, 102};
  ASSERT_EQ(top->PlaceOverlay(nullptr, primary, &corner, kOverlayShow), kOk);
  EXPECT_EQ(Shown(primary, 201, 101), 0x0000FFu);
  EXPECT_EQ(Shown(primary, 202, 102), 0xFF0000u);
  ASSERT_EQ(top->PlaceOverlay(nullptr, primary, nullptr, kOverlayHide), kOk);
  EXPECT_FALSE(top->overlay_shown());
  EXPECT_EQ(Shown(primary, 201, 101), 0xFF0000u);
  movie->Release();
  EXPECT_EQ(Shown(primary, 200, 100), 0x000040u);
  // Shown again over a primary that goes first: nothing is left pointing at it.
  ASSERT_EQ(top->PlaceOverlay(nullptr, primary, &corner, kOverlayShow), kOk);
  primary->Release();
  EXPECT_FALSE(top->overlay_shown());
  top->Release();
}

TEST_F(OverlayTest, PlacementsAreCheckedAgainstTheSurfacesAndTheDisplaysAlignments) {
  OverlayConfig& o = Config().overlay;
  o.available = true;
  o.align_source_boundary = 2;
  o.align_source_size = 4;
  o.align_dest_boundary = 4;
  o.align_dest_size = 8;
  Surface* primary = WindowedPrimary();
  Surface* movie = Overlay(Format565(), 16, 8);
  Surface* plain = Plain(16, 8, Format565(), kCapsVideoMemory);
  const struct {
    Surface* overlay;
    Surface* target;
    Rect src, dst;
    uint32_t flags;
    Result result;
  } cases[] = {
      {movie, primary, {2, 0, 10, 8}, {-4, 0, 12, 8}, kOverlayShow, kOk},
      {movie, primary, {1, 0, 9, 8}, {4, 0, 12, 8}, kOverlayShow, kErrOverlayAlignment},
      {movie, primary, {2, 0, 8, 8}, {4, 0, 12, 8}, kOverlayShow, kErrOverlayAlignment},
      {movie, primary, {0, 0, 8, 8}, {6, 0, 14, 8}, kOverlayShow, kErrOverlayAlignment},
      {movie, primary, {0, 0, 8, 8}, {4, 0, 8, 8}, kOverlayShow, kErrOverlayAlignment},
      {movie, primary, {0, 0, 20, 8}, {0, 0, 8, 8}, kOverlayShow, kErrInvalidParams},
      {movie, primary, {0, 0, 0, 8}, {0, 0, 8, 8}, kOverlayShow, kErrInvalidParams},
      {movie, primary, {0, 0, 8, 8}, {0, 0, 8, 8}, kOverlayShow | kOverlayHide, kErrInvalidParams},
      {movie, primary, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, kErrInvalidParams},
      {movie, plain, {0, 0, 8, 8}, {0, 0, 8, 8}, kOverlayShow, kErrInvalidParams},
      {plain, primary, {0, 0, 8, 8}, {0, 0, 8, 8}, kOverlayShow, kErrNotOverlaySurface},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.src.left << "," << c.src.right << " -> " << c.dst.left
                                    << "," << c.dst.right << " flags " << c.flags);
    EXPECT_EQ(c.overlay->PlaceOverlay(&c.src, c.target, &c.dst, c.flags), c.result);
  }
  // Refused placements keep the last one that was taken.
  EXPECT_TRUE(movie->overlay_shown());
  EXPECT_EQ(movie->overlay_source().left, 2);
  EXPECT_EQ(movie->overlay_dest().left, -4);
  // A lost plane takes no placement until restored.
  SimulateDisplayLoss();
  EXPECT_EQ(movie->PlaceOverlay(nullptr, primary, nullptr, kOverlayHide), kErrSurfaceLost);
  plain->Release();
  movie->Release();
  primary->Release();
}

}  // namespace
}  // namespace platform::video
