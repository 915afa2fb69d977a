/*
 * Checks UploadImagesToGraphic on 2D surfaces. Pixels from an ImageRecord are read from a given
 * origin in the image and converted into the screen's format. Alpha comes from a companion image's
 * blue byte, or else from the image's own alpha mask. Image24 builds unpacked 24-bit sources, and
 * RecordOf reaches a graphic's surface record through its first part, where results are read back.
 * Cut-outs share their sheet's surface and alpha buffer, and an upload into one must touch only
 * its rectangle. Too-small sources are refused with -1 without writing, as are a null image and a
 * bad handle.
 */
#include <algorithm>
#include <vector>

#include "graphics/graphic_table.h"
#include "graphics/surface_2d.h"
#include "graphics/surface_upload.h"
#include "graphics_fixture.h"

namespace {

using namespace platform::video;
using UploadTest = GraphicsTest;

// A 24-bit image whose pixel (x, y) is (x * 16, y * 16, 0x80).
struct Image24 {
  std::vector<uint8_t> pixels;
  ImageRecord record{};
  // When grey is below 0, blue is fixed at 0x80; otherwise blue is grey + x, which the alpha tests
  // use as a known alpha.
  Image24(int w, int h, int grey = -1) {
    SetRgb24ColorFormat(&record.format.header);
    record.width = w;
    record.height = h;
    // The extra byte per row makes the pitch differ from w * 3, so an upload that assumed packed
    // rows would read skewed pixels.
    record.pitch = w * 3 + 1;  // rows need not be packed
    pixels.assign(static_cast<size_t>(record.pitch) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Bytes run blue, green, red, so a read-back pixel masked to 24 bits is red x * 16, green
        // y * 16 and then the blue byte.
        uint8_t* p = &pixels[static_cast<size_t>(y) * record.pitch + x * 3];
        p[0] = grey >= 0 ? static_cast<uint8_t>(grey + x) : 0x80;  // blue
        p[1] = static_cast<uint8_t>(y * 16);
        p[2] = static_cast<uint8_t>(x * 16);
      }
    record.pixels = pixels.data();
  }
};

SurfaceRecord* RecordOf(int graphic) {
  const GraphicRecord* g = GetGraphicRecord(graphic);
  // The graphic's first part is a 2D surface whose surface_record names the shared record that the
  // tests read.
  return GetSurfaceRecord(GetSurface2D(g->parts[0])->surface_record);
}

TEST_F(UploadTest, ImagePixelsLandInTheScreenFormatFromTheOrigin) {
  Config().desktop_bits = 32;
  Start(true);
  Image24 image(8, 8);
  const int g = MakeGraphic(4, 4, 1, 0);
  ASSERT_EQ(UploadImagesToGraphic(0, 0, 0, "bmp/x.dat", 0, &image.record, nullptr, 2, 3, g, 0),
            0);
  Surface* s = RecordOf(g)->surface;
  EXPECT_EQ(s->ReadPixel(0, 0) & 0xFFFFFF, 0x203080u);  // image (2, 3)
  EXPECT_EQ(s->ReadPixel(3, 3) & 0xFFFFFF, 0x506080u);  // image (5, 6)
  EXPECT_STREQ(GetGraphicRecord(g)->name, "bmp/x.dat");
  EXPECT_EQ(GetGraphicRecord(g)->origin_x, 2);
  // A cut-out's surface is shared: uploading at its origin rewrites its part only.
  const int cut = CreateSubGraphic(1, 1, 2, 2, g);
  Image24 other(8, 8, 0);
  ASSERT_EQ(UploadImagesToGraphic(0, 0, 0, nullptr, 0, &other.record, nullptr, 0, 0, cut, 0), 0);
  EXPECT_EQ(s->ReadPixel(1, 1) & 0xFFFFFF, 0x000000u);
  // Sheet (2, 2) is image (1, 1) of other: red 0x10, green 0x10, blue 0 + 1.
  EXPECT_EQ(s->ReadPixel(2, 2) & 0xFFFFFF, 0x101001u);
  EXPECT_EQ(s->ReadPixel(3, 3) & 0xFFFFFF, 0x506080u);
}

TEST_F(UploadTest, ImagesTooSmallForTheGraphicAreRefusedWithoutWriting) {
  Config().desktop_bits = 16;
  Start(true);
  Image24 image(4, 4);
  const int g = MakeGraphic(4, 4, 1, 0);
  FillGraphic(g, 255, 255, 255, 255);
  // Origin x 1 needs image columns 1 to 4 of a 4-wide image, so the upload is refused and the
  // white pixel stays 0xFFFF in 16 bits.
  EXPECT_EQ(UploadImagesToGraphic(0, 0, 0, nullptr, 0, &image.record, nullptr, 1, 0, g, 0), -1);
  EXPECT_EQ(RecordOf(g)->surface->ReadPixel(0, 0), 0xFFFFu);
  // A null image is refused, and the handle g + 1 below is refused too.
  EXPECT_EQ(UploadImagesToGraphic(0, 0, 0, nullptr, 0, nullptr, nullptr, 0, 0, g, 0), -1);
  EXPECT_EQ(UploadImagesToGraphic(0, 0, 0, nullptr, 0, &image.record, nullptr, 0, 0, g + 1, 0),
            -1);
}

TEST_F(UploadTest, AlphaChannelComesFromTheCompanionOrTheImage) {
  Start(true);
  Image24 image(4, 4);
  Image24 companion(4, 4, 100);  // blue byte 100 + x
  // The last argument 1 gives the graphic an alpha buffer, as the next line checks.
  const int g = MakeGraphic(4, 4, 1, 1);
  ASSERT_NE(RecordOf(g)->alpha_buffer, nullptr);
  ASSERT_EQ(UploadImagesToGraphic(0, 0, 0, nullptr, 0, &image.record, &companion.record, 0, 0, g,
                                  0),
            0);
  const SurfaceRecord* r = RecordOf(g);
  // The companion's blue byte, 100 + x, becomes alpha: 100 at x 0 and 103 at (3, 3).
  EXPECT_EQ(r->alpha_buffer[0], 100);
  EXPECT_EQ(r->alpha_buffer[3 * r->alpha_pitch + 3], 103);
  // An image with its own alpha channel.
  std::vector<uint32_t> argb(16, 0x40FF0000u);
  ImageRecord own{};
  // Masks for a 32-bit pixel with alpha in the top byte; 16 bytes per row is four packed pixels.
  BuildColorFormatFromMasks(&own.format.header, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
  own.width = own.height = 4;
  own.pitch = 16;
  own.pixels = reinterpret_cast<uint8_t*>(argb.data());
  ASSERT_EQ(UploadImagesToGraphic(0, 0, 0, nullptr, 0, &own, nullptr, 0, 0, g, 0), 0);
  // With no companion, the alpha comes from the image's top byte, 0x40.
  EXPECT_EQ(r->alpha_buffer[5], 0x40);
}

// The reload of a cut-out after a lost display: its companion's alpha lands
// in its own columns of the sheet's alpha buffer and nowhere else.
TEST_F(UploadTest, ACutOutsCompanionAlphaStaysInsideItsPart) {
  Start(true);
  const int sheet = MakeGraphic(8, 4, 1, 1);
  SurfaceRecord* r = RecordOf(sheet);
  ASSERT_NE(r->alpha_buffer, nullptr);
  // 0xEE marks every alpha byte, so any write outside the cut-out shows.
  std::fill_n(r->alpha_buffer, static_cast<size_t>(r->alpha_pitch) * 4, 0xEE);
  const int cut = CreateSubGraphic(2, 0, 2, 4, sheet);
  Image24 image(8, 4);
  Image24 companion(8, 4, 100);  // blue byte 100 + x
  // Origin 2 matches the cut-out's column, so image columns 2 and 3 land on sheet columns 2 and 3,
  // and the alpha there is 100 + x.
  ASSERT_EQ(UploadImagesToGraphic(0, 0, 0, "bmp/sheet.dat", 0, &image.record, &companion.record, 2,
                                  0, cut, 0),
            0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const int expected = x == 2 || x == 3 ? 100 + x : 0xEE;
      EXPECT_EQ(r->alpha_buffer[static_cast<size_t>(y) * r->alpha_pitch + x], expected)
          << x << "," << y;
    }
}

}  // namespace
