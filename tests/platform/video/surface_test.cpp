/*
 * Tests the emulated display's surfaces through the VideoTest fixture. Plain() makes surfaces, and
 * ReadPixel and WritePixel give raw pixel values. It checks pitch, locking, colour fill, keyed and
 * clipped BltFast, stretched Blt, GDI copies, capture to RGB, the null presenter, the video memory
 * budget and PNG output. Three seeded random tests compare Blt, keyed BltFast and capture with
 * simple reference loops, pixel by pixel. The SurfaceMemoryTest cases set a test allocation limit
 * and check that a refused call reports on stderr and changes nothing.
 */
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "platform/memory.h"
#include "support/scoped_temp_dir.h"
#include "video_fixture.h"

namespace platform::video {
namespace {

using SurfaceTest = VideoTest;

// Each expected pitch is the row's byte count rounded up to a multiple of 4, for example 5 × 2
// bytes = 10 → 12 for A4R4G4B4.
TEST_F(SurfaceTest, PitchIsRoundedAndFormatsKeepTheirMasks) {
  struct Case {
    PixelFormat format;
    int width;
    int pitch;
  } cases[] = {{Format565(), 3, 8},       {Format555(), 2, 4},      {FormatX8R8G8B8(), 3, 12},
               {FormatA4R4G4B4(), 5, 12}, {FormatA1R5G5B5(), 1, 4}, {FormatA8R8G8B8(), 1, 4}};
  for (const Case& c : cases) {
    Surface* s = Plain(c.width, 2, c.format);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pitch(), c.pitch);
    EXPECT_TRUE(SameFormat(s->format(), c.format));
    s->Release();
  }
}

TEST_F(SurfaceTest, SecondLockIsRefusedUntilUnlocked) {
  Surface* s = Plain(4, 4, Format565());
  uint8_t* p = nullptr;
  int pitch = 0;
  Rect r{1, 2, 3, 4};
  ASSERT_EQ(s->Lock(&r, kLockWait, &p, &pitch), kOk);
  // The rectangle's top-left is (1, 2), so the pointer is row 2 plus 1 pixel × 2 bytes.
  EXPECT_EQ(p, s->Row(2) + 2);
  // While the lock is held, both a second lock and a blit are refused with kErrSurfaceBusy.
  EXPECT_EQ(s->Lock(nullptr, kLockWait, &p, &pitch), kErrSurfaceBusy);
  EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, kBltColorFill, 1), kErrSurfaceBusy);
  EXPECT_EQ(s->Unlock(), kOk);
  EXPECT_EQ(s->Unlock(), kErrNotLocked);
  Rect outside{0, 0, 5, 4};
  // Right 5 lies past the 4-pixel width, so the lock rectangle is refused instead of clipped.
  EXPECT_EQ(s->Lock(&outside, 0, &p, &pitch), kErrInvalidParams);
  s->Release();
}

TEST_F(SurfaceTest, ColorFillIsClippedAndMaskedToTheBitCount) {
  Surface* s = Plain(4, 3, Format565());
  Rect r{2, 1, 10, 10};
  // The rectangle is clipped to x 2..3, y 1..2, and the 0x1F800F fill is cut to 16 bits, 0x800F.
  ASSERT_EQ(s->Blt(&r, nullptr, nullptr, kBltColorFill | kBltWait, 0x1F800F), kOk);
  EXPECT_EQ(s->ReadPixel(1, 1), 0u);
  EXPECT_EQ(s->ReadPixel(2, 0), 0u);
  EXPECT_EQ(s->ReadPixel(3, 2), 0x800Fu);
  s->Release();
}

TEST_F(SurfaceTest, BltFastHonoursTheSourceKeyUnderTheRgbMasks) {
  Surface* src = Plain(3, 1, FormatX8R8G8B8());
  Surface* dst = Plain(3, 1, FormatX8R8G8B8());
  src->WritePixel(0, 0, 0xFF000000u);  // key colour with the X byte set
  src->WritePixel(1, 0, 0x00123456u);
  src->WritePixel(2, 0, 0x00000000u);
  dst->Blt(nullptr, nullptr, nullptr, kBltColorFill, 0x00ABCDEF);
  // Key 0 to 0 is compared only under the RGB masks, so 0xFF000000, whose set bits are all in the
  // X byte, counts as the key and is skipped.
  src->SetColorKey(0, 0);
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, kBltFastSrcColorKey), kOk);
  EXPECT_EQ(dst->ReadPixel(0, 0), 0x00ABCDEFu);
  EXPECT_EQ(dst->ReadPixel(1, 0), 0x00123456u);
  EXPECT_EQ(dst->ReadPixel(2, 0), 0x00ABCDEFu);
  // Without a key every pixel is copied, X byte included.
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, kBltFastNoColorKey), kOk);
  EXPECT_EQ(dst->ReadPixel(0, 0), 0xFF000000u);
  src->Release();
  dst->Release();
}

TEST_F(SurfaceTest, BltFastClipsAtEveryEdgeAndRefusesOtherFormats) {
  Surface* src = Plain(4, 4, Format565());
  // Each source pixel holds y × 4 + x + 1, so every value is unique and traceable.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src->WritePixel(x, y, static_cast<uint32_t>(y * 4 + x + 1));
  Surface* dst = Plain(4, 4, Format565());
  // Placing the source at (-1, -2) clips its first column and first two rows. Destination (0, 0)
  // gets source (1, 2) = 2 × 4 + 1 + 1 = 10, and destination (3, 3) would need source (4, 5),
  // which does not exist.
  ASSERT_EQ(dst->BltFast(-1, -2, src, nullptr, 0), kOk);
  EXPECT_EQ(dst->ReadPixel(0, 0), 10u);  // source (1, 2)
  EXPECT_EQ(dst->ReadPixel(2, 1), 16u);  // source (3, 3)
  EXPECT_EQ(dst->ReadPixel(3, 3), 0u);
  ASSERT_EQ(dst->BltFast(3, 3, src, nullptr, 0), kOk);
  EXPECT_EQ(dst->ReadPixel(3, 3), 1u);
  Surface* other = Plain(4, 4, Format555());
  // A 5-6-5 source cannot be copied into a 5-5-5 destination with BltFast.
  EXPECT_EQ(other->BltFast(0, 0, src, nullptr, 0), kErrInvalidParams);
  src->Release();
  dst->Release();
  other->Release();
}

TEST_F(SurfaceTest, StretchedBltDoublesEveryPixel) {
  Surface* src = Plain(2, 2, Format565());
  src->WritePixel(0, 0, 1);
  src->WritePixel(1, 0, 2);
  src->WritePixel(0, 1, 3);
  src->WritePixel(1, 1, 4);
  Surface* dst = Plain(6, 5, Format565());
  Rect to{1, 1, 5, 5};
  // A 2 x 2 source into the 4 x 4 rectangle at (1, 1) gives each pixel a 2 x 2 block; the
  // untouched border stays 0.
  ASSERT_EQ(dst->Blt(&to, src, nullptr, kBltWait, 0), kOk);
  const uint32_t expect[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->ReadPixel(x + 1, y + 1), expect[y][x]);
  EXPECT_EQ(dst->ReadPixel(0, 0), 0u);
  EXPECT_EQ(dst->ReadPixel(5, 4), 0u);
  src->Release();
  dst->Release();
}

// Writes one random raw value per pixel. The seeded generator makes every run draw the same
// values.
void FillRandom(Surface* s, std::mt19937& rng) {
  for (int y = 0; y < s->height(); ++y)
    for (int x = 0; x < s->width(); ++x) s->WritePixel(x, y, static_cast<uint32_t>(rng()));
}

std::vector<uint32_t> PixelsOf(const Surface* s) {
  std::vector<uint32_t> v;
  for (int y = 0; y < s->height(); ++y)
    for (int x = 0; x < s->width(); ++x) v.push_back(s->ReadPixel(x, y));
  return v;
}

// Random stretches (whole factors, other enlargements, shrinks, rectangles
// hanging over the edges, copies onto the same surface) against the plain
// rule: destination (x, y) takes source column s.left + (x - d.left) *
// s.width / d.width and the matching row.
TEST_F(SurfaceTest, StretchedBltMatchesThePlainNearestNeighbourRule) {
  std::mt19937 rng(25);
  const PixelFormat formats[] = {Format565(), FormatX8R8G8B8(), FormatA4R4G4B4()};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const PixelFormat& f = formats[round % 3];
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Surface* src = Plain(pick(1, 40), pick(1, 30), f);
    // Every tenth round copies within one surface, so the expected result is built from the
    // snapshot `from` taken before the copy.
    const bool self = round % 10 == 9;
    Surface* dst = self ? src : Plain(pick(1, 90), pick(1, 70), f);
    FillRandom(src, rng);
    if (!self) FillRandom(dst, rng);
    // Both source corners are picked inside the surface, so the source rectangle is never empty.
    Rect s{pick(0, src->width() - 1), pick(0, src->height() - 1), 0, 0};
    s.right = pick(s.left + 1, src->width());
    s.bottom = pick(s.top + 1, src->height());
    const int kind = pick(0, 3);
    auto length = [&](int from) {
      switch (kind) {
        case 0:
          return from * pick(1, 4);  // whole factor
        case 1:
          return pick(1, 3 * from);  // anything
        case 2:
          return std::max(1, from / pick(1, 3));  // shrink
        default:
          return from * 2 + pick(0, 1);  // nearly double
      }
    };
    // The destination may start up to 20 pixels left of or above the surface, so its clipping is
    // exercised too.
    Rect d{pick(-20, dst->width() - 1), pick(-20, dst->height() - 1), 0, 0};
    d.right = d.left + length(s.Width());
    d.bottom = d.top + length(s.Height());
    const std::vector<uint32_t> from = PixelsOf(src);
    std::vector<uint32_t> want = PixelsOf(dst);
    for (int y = std::max(d.top, 0); y < std::min(d.bottom, dst->height()); ++y) {
      // The product is taken in 64 bits. For example, with a source 3 wide drawn 7 wide, x -
      // d.left = 4 gives 4 × 3 / 7 = 1, so column s.left + 1 is used.
      const int sy = s.top + static_cast<int>(int64_t{y - d.top} * s.Height() / d.Height());
      for (int x = std::max(d.left, 0); x < std::min(d.right, dst->width()); ++x) {
        const int sx = s.left + static_cast<int>(int64_t{x - d.left} * s.Width() / d.Width());
        want[static_cast<size_t>(y) * dst->width() + x] =
            from[static_cast<size_t>(sy) * src->width() + sx];
      }
    }
    ASSERT_EQ(dst->Blt(&d, src, &s, kBltWait, 0), kOk);
    ASSERT_EQ(PixelsOf(dst), want);
    // In a self round dst is src, so only one release is made.
    if (!self) dst->Release();
    src->Release();
  }
}

// Random keyed copies (keys among the colours, rectangles hanging over the
// edges) against the plain rule: a source pixel whose colour bits equal the
// key's leaves the destination alone, any other is copied.
TEST_F(SurfaceTest, KeyedBltFastMatchesThePlainRule) {
  std::mt19937 rng(31);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const PixelFormat formats[] = {Format565(), FormatX8R8G8B8(), FormatA1R5G5B5()};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const PixelFormat& f = formats[round % 3];
    Surface* src = Plain(pick(1, 80), pick(1, 20), f);
    Surface* dst = Plain(pick(1, 90), pick(1, 30), f);
    // Few colours, some differing from the key only outside the colour bits.
    const uint32_t colours[] = {static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()),
                                0x80000000u, 0x8000u, 0u};
    for (int y = 0; y < src->height(); ++y)
      for (int x = 0; x < src->width(); ++x) src->WritePixel(x, y, colours[pick(0, 4)]);
    FillRandom(dst, rng);
    const uint32_t key = colours[pick(0, 4)];
    // The key range is a single colour.
    src->SetColorKey(key, key);
    Rect r{pick(0, src->width() - 1), pick(0, src->height() - 1), 0, 0};
    r.right = pick(r.left + 1, src->width());
    r.bottom = pick(r.top + 1, src->height());
    // The position may reach the destination's full width or height, which puts the whole copy off
    // the surface.
    const int x = pick(-10, dst->width()), y = pick(-10, dst->height());
    const uint32_t colour_bits = f.red_mask | f.green_mask | f.blue_mask;
    std::vector<uint32_t> want = PixelsOf(dst);
    for (int sy = r.top; sy < r.bottom; ++sy)
      for (int sx = r.left; sx < r.right; ++sx) {
        const int tx = x + sx - r.left, ty = y + sy - r.top;
        if (tx < 0 || ty < 0 || tx >= dst->width() || ty >= dst->height()) continue;
        // The source is read directly, because a copy into another surface leaves it unchanged.
        const uint32_t v = src->ReadPixel(sx, sy);
        if ((v & colour_bits) != (key & colour_bits))
          want[static_cast<size_t>(ty) * dst->width() + tx] = v;
      }
    ASSERT_EQ(dst->BltFast(x, y, src, &r, kBltFastSrcColorKey), kOk);
    ASSERT_EQ(PixelsOf(dst), want);
    src->Release();
    dst->Release();
  }
}

// Random pixels of every format converted to RGB against the plain rule:
// channel value × 255 / channel maximum.
TEST_F(SurfaceTest, CapturedFrameMatchesThePlainChannelRule) {
  std::mt19937 rng(7);
  const PixelFormat formats[] = {Format565(),      Format555(),      FormatX8R8G8B8(),
                                 FormatA4R4G4B4(), FormatA1R5G5B5(), FormatA8R8G8B8()};
  auto channel = [](uint32_t v, uint32_t mask) -> uint32_t {
    // The shift is the mask's lowest set bit; every format here has nonzero channel masks, since
    // __builtin_ctz of 0 is undefined.
    const int shift = __builtin_ctz(mask);
    // For 5-6-5 red (mask 0xF800, shift 11, maximum 31), a value of 16 gives 16 × 255 / 31 = 131.
    return ((v & mask) >> shift) * 255u / (mask >> shift);
  };
  for (const PixelFormat& f : formats) {
    Surface* s = Plain(37, 11, f);
    FillRandom(s, rng);
    const Rect r{3, 2, 40, 9};  // hangs over the right edge
    CapturedFrame frame;
    // The 5-byte buffer checks that CaptureRectInto resizes the frame to fit instead of keeping
    // old contents.
    frame.rgb.assign(5, 0xEE);  // a reused buffer of the wrong size
    CaptureRectInto(*s, r, &frame);
    // Width 34 is 37 - 3 once right 40 is clipped to the 37-pixel surface, and height 7 is 9 - 2.
    ASSERT_EQ(frame.width, 34);
    ASSERT_EQ(frame.height, 7);
    ASSERT_EQ(frame.rgb.size(), 34u * 7u * 3u);
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const uint32_t v = s->ReadPixel(x + 3, y + 2);
        const uint32_t want = (channel(v, f.red_mask) << 16) | (channel(v, f.green_mask) << 8) |
                              channel(v, f.blue_mask);
        ASSERT_EQ(frame.PixelRgb(x, y), want) << "bits " << f.bits << " at " << x << "," << y;
      }
    }
    s->Release();
  }
}

// The null presenter keeps what was shown, not what the surface holds later,
// and converts a frame of any format the same way a capture does.
TEST_F(SurfaceTest, NullPresenterKeepsTheShownPixels) {
  std::mt19937 rng(3);
  NullPresenter presenter;
  // Before any Show the kept frame is empty.
  EXPECT_EQ(presenter.last_frame().width, 0);
  Surface* a = Plain(20, 10, Format565());
  Surface* b = Plain(9, 7, FormatX8R8G8B8());
  FillRandom(a, rng);
  FillRandom(b, rng);
  const Rect part{2, 1, 30, 8};
  presenter.Show(*a, part);
  // The reference is captured before the surface is cleared, so the presenter must hold its own
  // copy of the shown pixels.
  const CapturedFrame want_a = CaptureRect(*a, part);
  a->Blt(nullptr, nullptr, nullptr, kBltColorFill, 0);
  // The 20-pixel surface clips the part's 2..30 span to 18 columns.
  EXPECT_EQ(presenter.last_frame().width, 18);
  EXPECT_EQ(presenter.last_frame().rgb, want_a.rgb);
  presenter.Show(*b, part);
  EXPECT_EQ(presenter.last_frame().rgb, CaptureRect(*b, part).rgb);
  // shown() counts the Show calls.
  EXPECT_EQ(presenter.shown(), 2u);
  a->Release();
  b->Release();
}

TEST_F(SurfaceTest, VideoMemoryBudgetRefusesAndSystemMemoryStillWorks) {
  // The budget is exactly one 64 x 64 5-6-5 surface, 8192 bytes.
  Config().video_memory_bytes = 64 * 64 * 2;
  Surface* fits = Plain(64, 64, Format565(), 0);
  ASSERT_NE(fits, nullptr);
  EXPECT_TRUE(fits->caps() & kCapsVideoMemory);
  SurfaceDesc d;
  d.caps = kCapsOffscreenPlain;
  d.width = 8;
  d.height = 8;
  Surface* s = nullptr;
  // The budget is used up and the surface is refused, with the output pointer left null.
  EXPECT_EQ(dd_->CreateSurface(d, &s), kErrOutOfVideoMemory);
  EXPECT_EQ(s, nullptr);
  // System memory is not charged to the video budget.
  d.caps |= kCapsSystemMemory;
  ASSERT_EQ(dd_->CreateSurface(d, &s), kOk);
  EXPECT_TRUE(s->caps() & kCapsSystemMemory);
  uint32_t total = 0, free = 1;
  dd_->GetAvailableVidMem(&total, &free);
  EXPECT_EQ(total, 64u * 64u * 2u);
  EXPECT_EQ(free, 0u);
  fits->Release();
  dd_->GetAvailableVidMem(&total, &free);
  // Releasing the surface gives its 8192 bytes back to the budget.
  EXPECT_EQ(free, total);
  s->Release();
}

TEST_F(SurfaceTest, OverlaysAndFourCcSurfacesAreRefused) {
  SurfaceDesc d;
  d.caps = kCapsOverlay | kCapsVideoMemory;
  d.width = d.height = 16;
  d.has_format = true;
  d.format = Format565();
  Surface* s = nullptr;
  // In this fixture both the overlay and the FourCC offscreen surface are refused, and s stays
  // null.
  EXPECT_TRUE(Failed(dd_->CreateSurface(d, &s)));
  d.caps = kCapsOffscreenPlain;
  d.format = PixelFormat{kPfFourCC, FourCC('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0};
  EXPECT_TRUE(Failed(dd_->CreateSurface(d, &s)));
  EXPECT_EQ(s, nullptr);
}

TEST_F(SurfaceTest, GdiCopyConvertsBetweenFormats) {
  Surface* src = Plain(2, 1, Format565());
  Surface* dst = Plain(2, 1, FormatX8R8G8B8());
  src->WritePixel(0, 0, 0xF800);
  src->WritePixel(1, 0, 0x07E0);
  // Full 5-6-5 red and green become full 8-bit channels.
  ASSERT_EQ(GdiCopy(dst, 0, 0, 2, 1, src, 0, 0), kOk);
  EXPECT_EQ(dst->ReadPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(dst->ReadPixel(1, 0), 0x00FF00u);
  src->Release();
  dst->Release();
}

TEST_F(SurfaceTest, CapturedFrameIsWrittenAsPng) {
  ScopedTempDir dir;
  Surface* s = Plain(3, 2, Format565());
  s->WritePixel(1, 1, 0xF800);
  CapturedFrame f = CaptureRect(*s, Rect{0, 0, 3, 2});
  EXPECT_EQ(f.PixelRgb(1, 1), 0xFF0000u);
  const auto path = dir.path() / "frame.png";
  ASSERT_TRUE(WritePng(f, path.string()));
  unsigned char magic[8] = {};
  FILE* in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(std::fread(magic, 1, 8, in), 8u);
  std::fclose(in);
  // The first 8 bytes must be the standard PNG file signature.
  EXPECT_EQ(std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
  // A write into a directory that does not exist fails and does not create that directory.
  EXPECT_FALSE(WritePng(f, (dir.path() / "missing" / "x.png").string()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
  s->Release();
}

// Pixels, snapshots and stretch tables that cannot be allocated: the call
// fails with out of memory, said on stderr, and nothing changes.
class SurfaceMemoryTest : public VideoTest {
 protected:
  // The limit is lifted first so that the fixture's own teardown runs with allocations allowed.
  void TearDown() override {
    ResetAllocationFailuresForTesting();
    VideoTest::TearDown();
  }
};

TEST_F(SurfaceMemoryTest, ASurfaceWhosePixelsCannotBeAllocatedIsRefused) {
  uint32_t total = 0, free_before = 0, free_after = 0;
  dd_->GetAvailableVidMem(&total, &free_before);
  // The limit equals the 64 x 64 5-6-5 pixel size, so that request fails while the later 32 x 32
  // one (2048 bytes) does not.
  FailAllocationsFromForTesting(64 * 64 * 2);
  SurfaceDesc d;
  d.caps = kCapsOffscreenPlain;
  d.width = d.height = 64;
  d.has_format = true;
  d.format = Format565();
  Surface* s = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dd_->CreateSurface(d, &s), kErrOutOfMemory);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kesto: memory ran out: a 64x64 surface (8192 bytes)\n");
  EXPECT_EQ(s, nullptr);
  dd_->GetAvailableVidMem(&total, &free_after);
  // A surface whose pixels failed to allocate must leave the video memory budget uncharged.
  EXPECT_EQ(free_after, free_before) << "the refused surface holds video memory";
  d.width = d.height = 32;
  ASSERT_EQ(dd_->CreateSurface(d, &s), kOk);
  s->Release();
}

TEST_F(SurfaceMemoryTest, CopiesThatNeedRoomOfTheirOwnAreRefusedAndChangeNothing) {
  Surface* a = Plain(64, 64, Format565());
  Surface* b = Plain(64, 64, Format565());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) a->WritePixel(x, y, static_cast<uint32_t>(x * 64 + y));
  // Taken before any limit is set, since capturing allocates too.
  const CapturedFrame before = CaptureRect(*a, Rect{0, 0, 64, 64});
  const Rect left{0, 0, 32, 64}, right{32, 0, 64, 64}, wide{0, 0, 64, 64}, narrow{0, 0, 21, 64};
  struct Case {
    const char* what;
    std::function<Result()> copy;
  } cases[] = {
      {"Blt onto itself", [&] { return a->Blt(&right, a, &left, 0, 0); }},
      {"BltFast onto itself", [&] { return a->BltFast(32, 0, a, &left, 0); }},
      {"Blt stretched by 64/21", [&] { return a->Blt(&wide, b, &narrow, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Below the surface's 8192 bytes and a column table of 64.
    FailAllocationsFromForTesting(200);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.copy(), kErrOutOfMemory);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("kesto: memory ran out: "),
              std::string::npos);
    // The limit is lifted before the comparison, because the capture itself allocates.
    ResetAllocationFailuresForTesting();
    EXPECT_EQ(CaptureRect(*a, Rect{0, 0, 64, 64}).rgb, before.rgb);
  }
  a->Release();
  b->Release();
}

// A frame the display cannot keep is left out; the program goes on.
TEST_F(SurfaceMemoryTest, AFrameThatCannotBeKeptOrCapturedIsLeftOut) {
  Surface* s = Plain(20, 10, Format565());
  NullPresenter presenter;
  // Both the 400-byte shown frame and the 600-byte captured frame reported below are over this
  // limit.
  FailAllocationsFromForTesting(100);
  ::testing::internal::CaptureStderr();
  presenter.Show(*s, Rect{0, 0, 20, 10});
  const CapturedFrame f = CaptureRect(*s, Rect{0, 0, 20, 10});
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The Show call is still counted, but no frame is kept.
  EXPECT_EQ(presenter.shown(), 1u);
  EXPECT_EQ(presenter.last_frame().width, 0);
  EXPECT_EQ(f.width, 0);
  EXPECT_TRUE(f.rgb.empty());
  EXPECT_NE(err.find("kesto: memory ran out: a shown 20x10 frame (400 bytes)"), std::string::npos);
  EXPECT_NE(err.find("kesto: memory ran out: a captured 20x10 frame (600 bytes)"),
            std::string::npos);
  s->Release();
}

}  // namespace
}  // namespace platform::video
