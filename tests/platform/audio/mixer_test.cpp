// The mixer and its buffers on the manual output: exact copies, gains,
// cursors, loops and ends, duplicates, locks at the ring end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/direct_sound.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_buffer.h"
#include "platform/memory.h"

namespace platform::audio {
namespace {

// Builds a PCM format and derives block_align and the byte rate from it. Pcm(2, 44100, 16) has 4
// bytes per frame and 176400 bytes per second; 12 bits in stereo gives 3 bytes per frame.
WaveFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormat f{};
  f.format_tag = kFormatPcm;
  f.channels = channels;
  f.samples_per_sec = rate;
  f.bits_per_sample = bits;
  f.block_align = static_cast<uint16_t>(channels * bits / 8);
  f.avg_bytes_per_sec = rate * f.block_align;
  return f;
}

// Every test runs on the manual output, where nothing mixes until Render is called on the test's
// own thread. TearDown releases all made buffers before the DirectSound, then expects none to be
// left alive.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOutputKindForTesting(OutputKind::kManual);
    ClearFaults();
    ASSERT_EQ(kOk, CreateDirectSound(&ds_));
    ASSERT_EQ(kOk, ds_->Initialize(nullptr));
  }
  void TearDown() override {
    for (SoundBuffer* b : made_) b->Release();
    ds_->Release();
    EXPECT_EQ(0, LiveDirectSoundCount());
  }

  // Creates a buffer exactly the size of bytes and fills it through one lock of the whole buffer
  // from 0, so the second piece is never used. The buffer is kept in made_ for TearDown.
  SoundBuffer* Make(const WaveFormat& f, const std::vector<uint8_t>& bytes) {
    BufferDesc desc;
    desc.flags = 0x80E2;
    desc.buffer_bytes = static_cast<uint32_t>(bytes.size());
    desc.format = &f;
    SoundBuffer* b = nullptr;
    EXPECT_EQ(kOk, ds_->CreateSoundBuffer(&desc, &b, nullptr));
    void *p1, *p2;
    uint32_t n1, n2;
    EXPECT_EQ(kOk, b->Lock(0, desc.buffer_bytes, &p1, &n1, &p2, &n2, 0));
    std::memcpy(p1, bytes.data(), n1);
    EXPECT_EQ(kOk, b->Unlock(p1, n1, p2, n2));
    made_.push_back(b);
    return b;
  }

  // Mixes the given number of output frames into interleaved stereo 16-bit samples, left then
  // right.
  static std::vector<int16_t> Render(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    Mixer::Get().Render(out.data(), frames);
    return out;
  }

  DirectSound* ds_ = nullptr;
  std::vector<SoundBuffer*> made_;
};

// Copies the samples' bytes in host order; despite the name, it serves mono buffers as well.
std::vector<uint8_t> Stereo16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

TEST_F(MixerTest, RateEqualCopyIsExactAndANonLoopingEndStopsAndRewinds) {
  std::vector<int16_t> s = {100, -100, 32767, -32768, 5, 7};
  SoundBuffer* b = Make(Pcm(2, 44100, 16), Stereo16(s));
  ASSERT_EQ(kOk, b->Play(0, 0, 0));
  // Three frames of data in five rendered frames: the last two frames come out silent.
  std::vector<int16_t> out = Render(5);
  EXPECT_EQ(std::vector<int16_t>({100, -100, 32767, -32768, 5, 7, 0, 0, 0, 0}), out);
  uint32_t status = 9, play = 9;
  EXPECT_EQ(kOk, b->GetStatus(&status));
  // A non-looping buffer that reached its end reports no status bits, sits back at position 0 and
  // no longer counts as a voice.
  EXPECT_EQ(0u, status);
  EXPECT_EQ(kOk, b->GetCurrentPosition(&play, nullptr));
  EXPECT_EQ(0u, play);
  EXPECT_EQ(0u, Mixer::Get().voice_count());
}

TEST_F(MixerTest, FormatsWidenToSixteenBitsAndMonoFeedsBothSides) {
  struct Case {
    WaveFormat format;
    std::vector<uint8_t> frame;
    int16_t left, right;
  };
  // 8-bit bytes map as (b - 128) * 256, so 0xFF gives 127 * 256 and 0x00 gives -32768. 24 and 32
  // bits keep their two top bytes, so 0xEDCC22 becomes 0xEDCC, which is -0x1234. With four
  // channels, left is the mean of channels 0 and 2 (2 and 6 give 4) and right the mean of 1 and 3
  // (4 and 8 give 6).
  const Case cases[] = {
      {Pcm(1, 44100, 8), {0xFF}, 127 * 256, 127 * 256},
      {Pcm(1, 44100, 8), {0x00}, -32768, -32768},
      {Pcm(1, 44100, 16), {0x34, 0x12}, 0x1234, 0x1234},
      {Pcm(2, 44100, 24), {0x11, 0x34, 0x12, 0x22, 0xCC, 0xED}, 0x1234, -0x1234},
      {Pcm(1, 44100, 32), {0, 0, 0x00, 0x80}, -32768, -32768},
      {Pcm(4, 44100, 16), {2, 0, 4, 0, 6, 0, 8, 0}, 4, 6},
  };
  for (const Case& c : cases) {
    SoundBuffer* b = Make(c.format, c.frame);
    ASSERT_EQ(kOk, b->Play(0, 0, 0));
    std::vector<int16_t> out = Render(1);
    EXPECT_EQ(c.left, out[0]) << c.format.bits_per_sample << " bits";
    EXPECT_EQ(c.right, out[1]) << c.format.bits_per_sample << " bits";
  }
}

TEST_F(MixerTest, VolumeAndPanGainsWithinOneStep) {
  struct Case {
    int32_t volume, pan;
    double left_db, right_db;
  };
  // Volume is in hundredths of a decibel. A positive pan lowers the left side by pan / 100 dB and
  // a negative pan lowers the right, so -300 with -2500 gives -3 dB left and -28 dB right. -10000
  // is silence.
  const Case cases[] = {{-600, 0, -6, -6}, {-2000, 0, -20, -20}, {0, 1000, -10, 0},
                        {-300, -2500, -3, -28}, {-10000, 0, -1000, -1000}};
  for (const Case& c : cases) {
    SoundBuffer* b = Make(Pcm(2, 44100, 16), Stereo16({20000, 20000}));
    ASSERT_EQ(kOk, b->SetVolume(c.volume));
    ASSERT_EQ(kOk, b->SetPan(c.pan));
    ASSERT_EQ(kOk, b->Play(0, 0, 0));
    std::vector<int16_t> out = Render(1);
    // Gains of -100 dB or less are expected as 0. -6 dB gives 20000 * 10^-0.3, about 10024, and
    // each side must land within one step of it.
    const double l = c.left_db <= -100 ? 0 : 20000 * std::pow(10.0, c.left_db / 20);
    const double r = c.right_db <= -100 ? 0 : 20000 * std::pow(10.0, c.right_db / 20);
    EXPECT_NEAR(l, out[0], 1.0) << c.volume << "/" << c.pan;
    EXPECT_NEAR(r, out[1], 1.0) << c.volume << "/" << c.pan;
  }
  SoundBuffer* b = made_.back();
  // Volume accepts only the range -10000..0.
  EXPECT_EQ(kErrInvalidParam, b->SetVolume(1));
  EXPECT_EQ(kErrInvalidParam, b->SetVolume(-10001));
}

TEST_F(MixerTest, LoopWrapsWithoutGapAndSumsSaturate) {
  SoundBuffer* a = Make(Pcm(1, 44100, 16), Stereo16({1, 2, 3}));
  SoundBuffer* loud = Make(Pcm(1, 44100, 16), Stereo16({30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000}));
  ASSERT_EQ(kOk, a->Play(0, 0, kPlayLooping));
  std::vector<int16_t> out = Render(7);
  // The three mono frames repeat with no gap, each sample fed to both sides.
  EXPECT_EQ(std::vector<int16_t>({1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1}), out);
  uint32_t status = 0, play = 0;
  a->GetStatus(&status);
  EXPECT_EQ(kStatusPlaying | kStatusLooping, status);
  a->GetCurrentPosition(&play, nullptr);
  // 7 frames into a 3-frame loop leave the cursor at frame 1, which is byte 2.
  EXPECT_EQ(2u, play);  // frame 1 of 3
  ASSERT_EQ(kOk, loud->Play(0, 0, 0));
  out = Render(1);
  EXPECT_EQ(30002, out[0]);  // the loud one plus frame 1 of the loop
  a->Stop();
  // loud has played one of its eight frames, so this second 30000 adds to it, and the sum of 60000
  // saturates to 32767.
  Make(Pcm(1, 44100, 16), Stereo16({30000}))->Play(0, 0, 0);
  out = Render(1);
  EXPECT_EQ(32767, out[0]);
}

TEST_F(MixerTest, StopKeepsThePositionAndDuplicatesShareDataNotCursors) {
  SoundBuffer* b = Make(Pcm(1, 44100, 16), Stereo16({10, 20, 30, 40}));
  SoundBuffer* d = nullptr;
  // The duplicate shares b's data but has a cursor of its own.
  ASSERT_EQ(kOk, ds_->DuplicateSoundBuffer(b, &d));
  made_.push_back(d);
  ASSERT_EQ(kOk, b->Play(0, 0, 0));
  Render(2);
  b->Stop();
  uint32_t pb = 0, pd = 9;
  b->GetCurrentPosition(&pb, nullptr);
  d->GetCurrentPosition(&pd, nullptr);
  // After 2 frames of 16-bit mono, the stopped cursor stays at byte 4; the duplicate never played
  // and is still at 0.
  EXPECT_EQ(4u, pb);
  EXPECT_EQ(0u, pd);
  ASSERT_EQ(kOk, d->Play(0, 0, 0));
  ASSERT_EQ(kOk, b->Play(0, 0, 0));
  std::vector<int16_t> out = Render(2);
  // d starts at frame 0 and b resumes at frame 2, so their samples sum frame by frame: 10 + 30
  // first, then 20 + 40 at out[2], the next frame's left.
  EXPECT_EQ(10 + 30, out[0]);
  EXPECT_EQ(20 + 40, out[2]);
}

TEST_F(MixerTest, HalfRateInterpolatesAndCursorFollowsTheRatio) {
  SoundBuffer* b = Make(Pcm(1, 22050, 16), Stereo16({0, 100, 200, 300}));
  ASSERT_EQ(kOk, b->Play(0, 0, 0));
  // At half the output rate each source frame lasts two output frames, and the frames in between
  // are interpolated: 0, 50, 100, 150.
  std::vector<int16_t> out = Render(4);
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ(50, out[2]);
  EXPECT_EQ(100, out[4]);
  EXPECT_EQ(150, out[6]);
  uint32_t play = 0;
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(4u, play);  // two source frames
  // At 88200 each output frame steps two source frames. The next frame sounds frame 2 (200), and
  // the cursor reaches frame 4, the end.
  ASSERT_EQ(kOk, b->SetFrequency(88200));
  out = Render(1);
  EXPECT_EQ(200, out[0]);
  b->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(0u, play);  // 4 frames reached: ended and rewound
}

TEST_F(MixerTest, LockSplitsAtTheRingEndAndRefusesBadRanges) {
  SoundBuffer* b = Make(Pcm(1, 44100, 8), std::vector<uint8_t>(8, 0x80));
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // Locking 4 bytes from 6 in an 8-byte buffer gives 2 bytes up to the end and 2 more from the
  // start.
  ASSERT_EQ(kOk, b->Lock(6, 4, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(2u, n1);
  EXPECT_EQ(2u, n2);
  ASSERT_NE(nullptr, p2);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  ASSERT_EQ(kOk, b->Unlock(p1, n1, p2, n2));
  ASSERT_EQ(kOk, b->Lock(0, 8, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(nullptr, p2);
  const uint8_t* bytes = static_cast<const uint8_t*>(p1);
  // The 1s landed at offsets 6 and 7 and the 2s at 0 and 1.
  EXPECT_EQ(std::vector<uint8_t>({2, 2, 0x80, 0x80, 0x80, 0x80, 1, 1}), std::vector<uint8_t>(bytes, bytes + 8));
  EXPECT_EQ(kErrInvalidParam, b->Lock(0, 1, &p1, &n1, &p2, &n2, 0));  // already locked
  ASSERT_EQ(kOk, b->Unlock(p1, n1, p2, n2));
  // A zero length, a start at the end and a length over the size are all refused.
  EXPECT_EQ(kErrInvalidParam, b->Lock(0, 0, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(kErrInvalidParam, b->Lock(8, 1, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(kErrInvalidParam, b->Lock(0, 9, &p1, &n1, &p2, &n2, 0));
}

TEST_F(MixerTest, RefusedFormatsAndTheWriteCursor) {
  // No channels, a zero rate and 12 bits are each refused, and the out pointer is left null.
  const WaveFormat bad[] = {Pcm(0, 44100, 16), Pcm(2, 0, 16), Pcm(2, 44100, 12)};
  for (const WaveFormat& f : bad) {
    BufferDesc desc;
    desc.buffer_bytes = 16;
    desc.format = &f;
    SoundBuffer* b = nullptr;
    EXPECT_TRUE(Failed(ds_->CreateSoundBuffer(&desc, &b, nullptr)));
    EXPECT_EQ(nullptr, b);
  }
  WaveFormat odd = Pcm(2, 44100, 16);
  // A block_align of 3 disagrees with 2 channels of 16 bits, which need 4 bytes per frame.
  odd.block_align = 3;
  EXPECT_FALSE(AcceptableBufferFormat(odd, 16));
  EXPECT_FALSE(AcceptableBufferFormat(Pcm(2, 44100, 16), 0));
  // A size that is not whole frames: the tail byte is never read.
  SoundBuffer* b = Make(Pcm(1, 44100, 16), {1, 0, 2, 0, 0x7F});
  ASSERT_EQ(kOk, b->Play(0, 0, kPlayLooping));
  std::vector<int16_t> out = Render(3);
  // Looping over two frames, the third rendered frame is frame 0 again, with value 1.
  EXPECT_EQ(1, out[4]);
  uint32_t play = 0, write = 0;
  b->GetCurrentPosition(&play, &write);
  EXPECT_EQ(2u, play);
  // The write cursor is the play frame 1 plus a lead of 512 frames, wrapped to the two frames and
  // counted in bytes: (1 + 512) % 2 * 2 = 2.
  EXPECT_EQ((1 + 512) % 2 * 2u, write);
}

// Buffers and mixes that cannot get their memory. The mix runs on the
// output's own thread, where an exception would end the program: without
// memory it is silence, said once, and the next mix tries again.
class MixerMemoryTest : public MixerTest {
 protected:
  // Failure injection is reset first, so the base TearDown runs with allocations working again.
  void TearDown() override {
    ResetAllocationFailuresForTesting();
    MixerTest::TearDown();
  }
  // Renders on a thread of its own, as the output does.
  static std::vector<int16_t> RenderOnAThread(int frames) {
    // The output starts filled with 0x5555, so a silent mix must write its zeros rather than leave
    // the buffer alone.
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0x5555);
    std::thread([&] { Mixer::Get().Render(out.data(), frames); }).join();
    return out;
  }
};

TEST_F(MixerMemoryTest, BufferDataAndLockCopiesThatCannotBeAllocatedAreRefused) {
  const WaveFormat f = Pcm(2, 44100, 16);
  BufferDesc desc;
  desc.flags = 0x80E2;
  desc.buffer_bytes = 1000;
  desc.format = &f;
  SoundBuffer* small = nullptr;
  // The small buffer is made before any failure is injected.
  ASSERT_EQ(ds_->CreateSoundBuffer(&desc, &small, nullptr), kOk);
  made_.push_back(small);
  // With allocations failing from 4000 bytes, a 4000-byte buffer cannot be created.
  FailAllocationsFromForTesting(4000);
  desc.buffer_bytes = 4000;
  // b starts non-null so the test can see the failed call set it to null.
  SoundBuffer* b = reinterpret_cast<SoundBuffer*>(1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), kErrOutOfMemory);
  EXPECT_EQ(b, nullptr);
  // Its first lock needs a copy of the stretch locked.
  FailAllocationsFromForTesting(500);
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  EXPECT_EQ(small->Lock(0, 1000, &p1, &n1, &p2, &n2, 0), kErrOutOfMemory);
  // Unlock after the refused lock must fail, which shows the lock was not left held.
  EXPECT_NE(small->Unlock(p1, n1, p2, n2), kOk) << "a refused lock left the buffer locked";
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("kesto: memory ran out: a sound buffer of 4000 bytes\n"), std::string::npos);
  EXPECT_NE(err.find("kesto: memory ran out: a locked stretch of a sound buffer (1000 bytes)\n"),
            std::string::npos);
}

TEST_F(MixerMemoryTest, AMixWithoutMemoryOnTheOutputsThreadIsSilenceSaidOnce) {
  SoundBuffer* b = Make(Pcm(2, 44100, 16), Stereo16(std::vector<int16_t>(2048, 1000)));
  ASSERT_EQ(kOk, b->Play(0, 0, kPlayLooping));
  // The mix sums 1024 frames in 8192 bytes.
  FailAllocationsFromForTesting(8192);
  ::testing::internal::CaptureStderr();
  // Two failing mixes in a row are both silent, and only one line is written for the pair.
  EXPECT_EQ(RenderOnAThread(1024), std::vector<int16_t>(2048, 0));
  EXPECT_EQ(RenderOnAThread(1024), std::vector<int16_t>(2048, 0));
  ResetAllocationFailuresForTesting();
  // With memory back, the next mix sounds again; a later failure writes a second line.
  EXPECT_EQ(RenderOnAThread(1024), std::vector<int16_t>(2048, 1000)) << "the sound came back";
  FailAllocationsFromForTesting(8192);
  RenderOnAThread(1024);
  const std::string line = "kesto: memory ran out: the sound mix; silence until memory is back\n";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + line)
      << "once for each time memory ran out";
}

// A voice whose own decoding cannot get memory is left out of that mix;
// the others sound and it is asked again the next time.
TEST_F(MixerMemoryTest, AVoiceThatRunsOutOfMemoryIsLeftOutOfThatMixOnly) {
  // Throws bad_alloc on its first mix and adds 7 to every sample after that.
  struct Starved : PullSource {
    int asked = 0;
    bool MixInto(int32_t* accum, int frames, int) override {
      if (++asked == 1) throw std::bad_alloc();
      for (int i = 0; i < 2 * frames; ++i) accum[i] += 7;
      return true;
    }
  } starved;
  SoundBuffer* b = Make(Pcm(2, 44100, 16), Stereo16(std::vector<int16_t>(2048, 1000)));
  ASSERT_EQ(kOk, b->Play(0, 0, kPlayLooping));
  {
    // Sources are added and removed under the mixer's mutex. starved lives on the stack, so it is
    // removed before the test returns.
    std::lock_guard lock(Mixer::Get().mutex());
    Mixer::Get().AddSourceLocked(&starved);
  }
  ::testing::internal::CaptureStderr();
  // The first mix leaves the starved source out and sounds the buffer alone; the second mix adds
  // its 7.
  EXPECT_EQ(RenderOnAThread(64), std::vector<int16_t>(128, 1000));
  EXPECT_EQ(RenderOnAThread(64), std::vector<int16_t>(128, 1007));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kesto: memory ran out: a voice of the sound mix; silence until memory is back\n");
  EXPECT_EQ(starved.asked, 2);
  std::lock_guard lock(Mixer::Get().mutex());
  Mixer::Get().RemoveSourceLocked(&starved);
}

}  // namespace
}  // namespace platform::audio
