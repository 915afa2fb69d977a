// Sound when memory runs out: a load or a piece of music that cannot get
// its buffers fails with its own log lines and a line on stderr, and the
// sound layer goes on with what it has.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kesto/sound/sound_fixture.h"
#include "platform/memory.h"
#include "sound/sound_system.h"
#include "support/scoped_temp_dir.h"

namespace sound_test {
namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SoundMemoryTest : public SoundTest {
 protected:
  void TearDown() override {
    platform::ResetAllocationFailuresForTesting();
    SoundDataMode = 0;
    SoundTest::TearDown();
  }
  bool Logged(const std::string& text) const { return log_.find(text) != std::string::npos; }

  ScopedTempDir dir_{true};
};

TEST_F(SoundMemoryTest, AnEffectWhosePcmCannotBeAllocatedFailsItsLoadAndPlayGoesOn) {
  StartEngine0();
  // 4 KB of Ogg Vorbis that decode to more PCM than may be had.
  WriteFile("se/tone.ogg", ReadFixture("tone.ogg"));
  // Its decoder's buffer holds a second: 8000 bytes.
  WriteFile("se/click.wav", Wave(PcmFmt(1, 8000, 8), std::vector<uint8_t>(100, 0xC0)));
  platform::FailAllocationsFromForTesting(16384);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(-1, LoadSoundFile("se/tone.ogg", 1));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Logged("音声ファイルを格納するメモリ領域の確保に失敗しました")) << log_;
  EXPECT_TRUE(Logged("右記の音声ファイルのロードに失敗しました_2：se/tone.ogg")) << log_;
  EXPECT_NE(err.find("kesto: memory ran out: a block of "), std::string::npos) << err;
  EXPECT_NE(err.find("(KsSound, line 5781)\n"), std::string::npos) << err;
  EXPECT_EQ(fatal_, "");
  // What fits still loads and sounds.
  const int click = LoadSoundFile("se/click.wav", 1);
  ASSERT_NE(-1, click);
  ASSERT_EQ(0, PlaySoundHandle(click, 1, 1));
  EXPECT_EQ((0xC0 - 128) * 256, Render(1)[0]);
}

TEST_F(SoundMemoryTest, AStreamWhoseDecoderCannotGetItsBufferFailsItsLoad) {
  StartEngine0();
  SoundDataMode = 2;
  // A second of 16-bit stereo in its work buffer: 176400 bytes.
  const std::vector<uint8_t> image = Wave(PcmFmt(2, 44100, 16), std::vector<uint8_t>(4000, 1));
  platform::FailAllocationsFromForTesting(100000);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(-1, LoadImage(image));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Logged("音声データのオープンに失敗しました")) << log_;
  EXPECT_TRUE(Logged("ＷＡＶファイルのストリームイメージのセットアップに失敗しました")) << log_;
  EXPECT_NE(err.find("kesto: memory ran out: a block of 176400 bytes (KsSound, line 5588)\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(fatal_, "");
}

TEST_F(SoundMemoryTest, MusicThatDoesNotFitFailsItsStartAndPlaysOnceMemoryIsBack) {
  MusicEngine = 1;
  ASSERT_EQ(0, InitializeSoundSystem());
  log_.clear();
  WriteFile("bgm/tone.mp3", ReadFixture("tone.mp3"));  // 2298 bytes
  platform::FailAllocationsFromForTesting(2000);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(-1, PlayMusicFile("bgm/tone.mp3", 3));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Logged("tone.mp3 の演奏に失敗しました")) << log_;
  EXPECT_NE(err.find("kesto: memory ran out: the music file "), std::string::npos) << err;
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_EQ(0, platform::audio::LiveFilterGraphCount());
  platform::ResetAllocationFailuresForTesting();
  ASSERT_EQ(0, PlayMusicFile("bgm/tone.mp3", 3));
  EXPECT_EQ(1, IsMusicPlaying());
  EXPECT_EQ(fatal_, "");
}

}  // namespace
}  // namespace sound_test
