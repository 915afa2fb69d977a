// Pictures and movies when memory runs out. A picture or movie that cannot
// be decoded or get its frame surface fails its load as an unreadable file
// does; a picture whose own surface cannot be made ends the program through
// the library's fatal exit, with its log lines, a line on stderr and
// status 255, never by an abort.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/entry_bodies.h"
#include "graphics/graphic_table.h"
#include "graphics/image_load.h"
#include "graphics_fixture.h"
#include "image_fixtures.h"
#include "kesto/kesto.h"
#include "kesto/library_fixture.h"
#include "platform/media/media_fixtures.h"
#include "platform/memory.h"
#include "support/scoped_temp_dir.h"

namespace {

using ::testing::HasSubstr;

// A 64 x 64 picture of 8-bit palette indices: 4096 bytes to decode, 8192
// for a 16-bit surface.
fixtures::Bytes PaletteBmp() {
  fixtures::BmpFields f;
  f.width = f.height = 64;
  f.bits = 8;
  for (uint32_t i = 0; i < 256; ++i) f.palette.push_back(i * 0x010101u);
  for (int i = 0; i < 64 * 64; ++i) f.data.push_back(static_cast<uint8_t>(i));
  return fixtures::Bmp(f);
}

class GraphicsMemoryTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::filesystem::create_directory("bmp");
    Start(true);
    ClearGfxLogLines();
  }
  void TearDown() override {
    platform::ResetAllocationFailuresForTesting();
    GraphicsTest::TearDown();
  }
  ScopedTempDir dir_{true};
};

TEST_F(GraphicsMemoryTest, APictureOrMovieWithoutMemoryForItsPixelsFailsItsLoad) {
  const struct {
    const char* what;
    std::function<void()> write;
    size_t fail_from;  // the first request size refused
    const char* said;
  } cases[] = {
      // Refused by its decoder, then tried as a movie, whose frame
      // surface cannot be had either.
      {"a BMP picture", [] { fixtures::WriteFile("bmp/pic.dat", PaletteBmp()); }, 4000,
       "kesto: memory ran out: the pixels of a BMP file (4096 bytes)\n"},
      {"a movie",
       [] {
         ASSERT_TRUE(media_encoder::WriteMovie(
             "bmp/pic.dat", media_fixtures::CountingMovie("avi", "mjpeg", 64, 48, 12, 10)));
       },
       5000,  // above its 4 KB record
       "kesto: memory ran out: a 64x48 surface (12288 bytes)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    const int graphics = GraphicTable().count();
    platform::FailAllocationsFromForTesting(c.fail_from);
    ::testing::internal::CaptureStderr();
    int g = 0;
    EXPECT_NO_THROW(g = LoadImageFileToGraphicBody("bmp/pic.dat"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g, -1);
    EXPECT_THAT(err, HasSubstr(c.said));
    EXPECT_TRUE(Logged("右記のグラフィックファイルのロードに失敗しました：bmp/pic.dat"));
    EXPECT_EQ(GraphicTable().count(), graphics);
    // With the memory back the same file loads.
    platform::ResetAllocationFailuresForTesting();
    ClearGfxLogLines();
    g = LoadImageFileToGraphicBody("bmp/pic.dat");
    EXPECT_NE(g, -1);
    DeleteGraphic(g, 0);
  }
}

class PictureMemoryExitTest : public LibraryFixture {
 protected:
  void TearDown() override {
    platform::ResetAllocationFailuresForTesting();
    LibraryFixture::TearDown();
  }
  // The log's lines without their time stamps.
  std::vector<std::string> LogLines() const {
    std::ifstream f(dir_.file("AppLog.txt"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t colon = line.find(':');
      if (colon != std::string::npos) line.erase(0, colon + 1);
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(PictureMemoryExitTest, APictureWhoseSurfaceCannotBeMadeEndsTheProgramThroughTheFatalExit) {
  std::filesystem::create_directory(dir_.file("bmp"));
  fixtures::WriteFile(dir_.file("bmp/pic.dat"), PaletteBmp());
  ASSERT_EQ(StartLibrary(), 0);
  // Room to decode the picture, none for its 8192-byte surface.
  platform::FailAllocationsFromForTesting(6000);
  EXPECT_EXIT(LoadImageFileToGraphic("bmp/pic.dat"), ::testing::ExitedWithCode(255),
              HasSubstr("kesto: memory ran out: a 64x64 surface (8192 bytes)\n"));
  const std::vector<std::string> lines = LogLines();
  const auto made = std::find(lines.begin(), lines.end(), "グラフィックの作成に失敗しました終了します");
  ASSERT_NE(made, lines.end());
  EXPECT_NE(std::find(made, lines.end(), "ソフトをエラー終了します"), lines.end());
}

}  // namespace
