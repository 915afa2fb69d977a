// The music channel: MP3 through the filter graph with its end-of-stream
// loop, MIDI through the sequencer and DirectMusic with their timing and
// notifications, stopping, volume, and the path helpers.
#include "sound/music.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "kesto/sound/sound_fixture.h"
#include "platform/audio/midi_file.h"
#include "platform/file_system.h"
#include "sound/music_handles.h"
#include "support/scoped_temp_dir.h"

namespace sound_test {
namespace {

// A one-track MIDI file: `ticks` at 96 per quarter, tempo `tempo` us per
// quarter, one note from tick 0 to the end.
std::vector<uint8_t> Midi(uint32_t ticks, uint32_t tempo) {
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16),
                                static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo), 0x00, 0x90, 60, 100};
  // Delta time as a variable-length quantity.
  std::vector<uint8_t> delta;
  uint32_t t = ticks;
  delta.push_back(static_cast<uint8_t>(t & 0x7F));
  while (t >>= 7) delta.insert(delta.begin(), static_cast<uint8_t>(0x80 | (t & 0x7F)));
  track.insert(track.end(), delta.begin(), delta.end());
  track.insert(track.end(), {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(track.size());
  v.insert(v.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                     static_cast<uint8_t>(n)});
  v.insert(v.end(), track.begin(), track.end());
  return v;
}

// With KESTO_SOUND_LISTEN naming a folder, what a test mixed is kept there
// as a WAVE file for a developer to listen to.
void KeepForListening(const std::string& name, const std::vector<int16_t>& stereo) {
  const char* folder = std::getenv("KESTO_SOUND_LISTEN");
  if (folder == nullptr) return;
  std::vector<uint8_t> fmt = PcmFmt(2, 44100, 16);
  std::vector<uint8_t> image = Wave(fmt, Samples16(stereo));
  std::ofstream(std::string(folder) + "/" + name + ".wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

class MusicTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    WriteFile("bgm/tone.mp3", ReadFixture("tone.mp3"));
    WriteFile("bgm/half.mid", Midi(96, 500000));  // half a second
    WriteFile("bgm/text.mp3", {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'});
  }
  void Start(int engine) {
    MusicEngine = engine;
    ASSERT_EQ(0, InitializeSoundSystem());
    log_.clear();
  }
  // Rendered frames pass as pump passes would let them: the output in
  // pump-sized pieces with each pass's messages between them.
  std::vector<int16_t> Play(int passes) {
    std::vector<int16_t> all;
    for (int i = 0; i < passes; ++i) {
      std::vector<int16_t> piece = Render(frames_per_pump_);
      all.insert(all.end(), piece.begin(), piece.end());
      const int saved = frames_per_pump_;
      frames_per_pump_ = 0;
      Pump();
      frames_per_pump_ = saved;
    }
    return all;
  }
  static int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
  }
  ScopedTempDir dir_{true};
};

TEST_F(MusicTest, LoopingMp3RewindsAtEachEndOnEitherEngine) {
  for (int engine : {0, 1}) {
    Start(engine);
    ASSERT_EQ(0, PlayMusicFile("bgm/tone.mp3", 3));
    EXPECT_NE(nullptr, g_music.graph) << engine;
    EXPECT_EQ(1, IsMusicPlaying());
    // About 1.4 s: the 0.3 s track plays four times over.
    const std::vector<int16_t> out = Play(80);
    KeepForListening("music_loop_engine" + std::to_string(engine), out);
    EXPECT_EQ(1, IsMusicPlaying());
    // Sound in every tenth of a second: each loop follows the last within a
    // pump pass.
    const size_t tenth = 2 * 4410;
    for (size_t at = 0; at + tenth <= out.size(); at += tenth) {
      EXPECT_GT(Peak(out, at, at + tenth), 4000) << "engine " << engine << " at " << at / 2;
    }
    EXPECT_EQ(0, StopMusicPlayback());
    EXPECT_EQ(0, IsMusicPlaying());
    EXPECT_EQ(0, platform::audio::LiveFilterGraphCount());
    EXPECT_EQ(0, Peak(Render(100), 0, 200));
    ShutdownSoundSystem();
  }
}

TEST_F(MusicTest, PlayOnceReleasesTheGraphAtTheEndAndWaitingReturns) {
  Start(1);
  ASSERT_EQ(0, PlayMusicFile("bgm/tone.mp3", 1));
  Play(40);
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_EQ(0, platform::audio::LiveFilterGraphCount());
  pumps_ = 0;
  ASSERT_EQ(0, PlayMusicFile("bgm/tone.mp3", 0));
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_NEAR(0.33 * 60, pumps_, 3);
}

TEST_F(MusicTest, FilesNoPlayerTakesFailWithTheirPath) {
  Start(1);
  EXPECT_EQ(-1, PlayMusicFile("bgm/text.mp3", 3));
  const std::string full = std::filesystem::current_path().string() + "\\bgm\\text.mp3";
  EXPECT_EQ("ミュージックファイル " + full + " の演奏に失敗しました\n", log_);
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_EQ(0, platform::audio::LiveFilterGraphCount());
  log_.clear();
  EXPECT_EQ(-1, PlayMusicFile("bgm//a.mp3", 3));
  EXPECT_EQ("ミュージックファイル bgm//a.mp3 の演奏に失敗しました\n", log_);
  platform::audio::SetFault(platform::audio::Fault::kCreateFilterGraph, true);
  EXPECT_EQ(-1, PlayMusicFile("bgm/tone.mp3", 3));
}

// Linux paths: an absolute one, and relative ones from a run folder deeper
// than a Windows path may be.
TEST_F(MusicTest, AbsolutePathsAndDeepFoldersPlayOnEitherEngine) {
  const std::string home = std::filesystem::current_path().string();
  const std::string deep = home + "/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/" +
                           std::string(120, 'f');
  WriteFile(deep + "/bgm/tone.mp3", ReadFixture("tone.mp3"));
  WriteFile(deep + "/bgm/half.mid", Midi(96, 500000));
  for (int engine : {0, 1}) {
    SCOPED_TRACE(engine);
    Start(engine);
    ASSERT_EQ(0, PlayMusicFile((home + "/bgm/tone.mp3").c_str(), 3));
    EXPECT_NE(nullptr, g_music.graph);
    EXPECT_GT(Peak(Play(10), 0, 2 * 4410), 4000);
    // The MIDI players take the directory and the name apart.
    ASSERT_EQ(0, PlayMusicFile((home + "/bgm/half.mid").c_str(), 3));
    EXPECT_EQ(nullptr, g_music.graph);
    EXPECT_EQ(1, IsMusicPlaying());
    std::filesystem::current_path(deep);
    EXPECT_EQ(0, PlayMusicFile("bgm/tone.mp3", 3));
    EXPECT_NE(nullptr, g_music.graph);
    EXPECT_EQ(0, PlayMusicFile("bgm/half.mid", 3));
    EXPECT_EQ(1, IsMusicPlaying());
    std::filesystem::current_path(home);
    EXPECT_EQ(std::string::npos, log_.find("失敗")) << log_;
    StopMusicPlayback();
    ShutdownSoundSystem();
  }
}

TEST_F(MusicTest, ATrackThatCannotBeReadFailsItsStartAndTheNextTrackPlays) {
  // A folder or a FIFO named like a track, and a disk failing
  // part-way through a good track: each a failed start, never a crash, a
  // wait or a read without end.
  std::filesystem::create_directories("bgm/folder.mp3");
  ASSERT_EQ(0, mkfifo("bgm/fifo.mp3", 0644));
  WriteFile("bgm/failing.mp3", ReadFixture("tone.mp3"));
  platform::FailReadsForTesting("failing.mp3", 100);
  ::alarm(60);
  for (int engine : {0, 1}) {
    Start(engine);
    for (const char* track : {"bgm/folder.mp3", "bgm/fifo.mp3", "bgm/failing.mp3"}) {
      log_.clear();
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(-1, PlayMusicFile(track, 3)) << track;
      const std::string said = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(log_.find("の演奏に失敗しました"), std::string::npos) << track;
      EXPECT_NE(said.find("cannot be read"), std::string::npos) << track << ": " << said;
      EXPECT_EQ(0, IsMusicPlaying()) << track;
      EXPECT_EQ(0, platform::audio::LiveFilterGraphCount()) << track;
    }
    ASSERT_EQ(0, PlayMusicFile("bgm/tone.mp3", 3));
    EXPECT_GT(Peak(Play(10), 0, 2 * 4410), 4000);
    StopMusicPlayback();
    ShutdownSoundSystem();
  }
  ::alarm(0);
  platform::FailReadsForTesting("", 0);
}

TEST_F(MusicTest, SequencerReplaysALoopOnEveryNotification) {
  Start(0);
  ASSERT_EQ(0, PlayMusicFile("bgm/half.mid", 3));
  EXPECT_EQ(nullptr, g_music.graph);
  EXPECT_EQ(1, platform::audio::OpenMciDeviceCount());
  const uint32_t device = g_music.sequencer_device;
  // Three half-second plays in 1.6 s: three notifications, three replays.
  int notified = 0;
  for (int i = 0; i < 96; ++i) {
    platform::audio::Mixer::Get().Advance(735);
    for (const auto& n : platform::audio::TakeNotifications()) {
      EXPECT_EQ(platform::audio::kMessageMciNotify, n.message);
      EXPECT_EQ(&window_, n.window);
      EXPECT_EQ(static_cast<intptr_t>(device), n.lparam);
      ++notified;
      HandleMciMusicNotify();
    }
  }
  EXPECT_EQ(3, notified);
  EXPECT_EQ(1, IsMusicPlaying());
  // An abort notification replays too while the loop flag is set.
  platform::audio::PostNotification({&window_, platform::audio::kMessageMciNotify, platform::audio::kMciNotifyAborted, 0});
  Pump();
  EXPECT_EQ(1, IsMusicPlaying());
  EXPECT_EQ(0, StopMusicPlayback());
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_EQ(0, platform::audio::OpenMciDeviceCount());
}

TEST_F(MusicTest, SequencerPlayOnceClosesAtItsEnd) {
  Start(0);
  // Stopping what an earlier case may have left playing pumps passes of its
  // own, which must not count here.
  ASSERT_EQ(0, StopMusicPlayback());
  frames_per_pump_ = 735;
  pumps_ = 0;
  ASSERT_EQ(0, PlayMusicFile("bgm/half.mid", 0));
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_NEAR(31, pumps_, 2);
  EXPECT_EQ(0, platform::audio::OpenMciDeviceCount());
}

// Music on engine 1 leaves nothing behind for engine 0 once stopped: a
// restart on engine 0 reports no music and its first piece is not held up
// by stopping a sequencer that never played.
TEST_F(MusicTest, MusicOnEngineOneLeavesNothingForEngineZero) {
  Start(1);
  ASSERT_EQ(0, PlayMusicFile("bgm/half.mid", 3));
  ASSERT_EQ(0, StopMusicPlayback());
  ShutdownSoundSystem();
  Start(0);
  EXPECT_EQ(0, IsMusicPlaying());
  pumps_ = 0;
  ASSERT_EQ(0, PlayMusicFile("bgm/half.mid", 0));
  EXPECT_NEAR(31, pumps_, 2);
}

TEST_F(MusicTest, DirectMusicSegmentsRepeatOrEnd) {
  Start(1);
  ASSERT_EQ(0, PlayMusicFile("bgm/half.mid", 1));
  ASSERT_NE(nullptr, g_music.segment);
  EXPECT_EQ(1, IsMusicPlaying());
  Play(31);
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_NE(nullptr, g_music.segment);  // stays loaded until stopped
  ASSERT_EQ(0, PlayMusicFile("bgm/half.mid", 3));
  Play(200);
  EXPECT_EQ(1, IsMusicPlaying());
  EXPECT_EQ(0, StopMusicPlayback());
  EXPECT_EQ(nullptr, g_music.segment);
  EXPECT_EQ(0, IsMusicPlaying());
  EXPECT_EQ(0, StopMusicPlayback());  // nothing plays: nothing changes
}

TEST_F(MusicTest, Volumes) {
  Start(1);
  MasterMusicVolume = -1200;
  ASSERT_EQ(0, PlayMusicFile("bgm/tone.mp3", 3));
  const struct {
    int volume;
    int32_t graph, master;
  } cases[] = {{255, 0, -1200}, {0, -10000, -10000}, {128, -5000, -5600}, {254, -78, -1269}};
  for (const auto& c : cases) {
    ASSERT_EQ(0, SetMusicVolume(c.volume));
    EXPECT_EQ(c.graph, g_music.audio->volume()) << c.volume;
    int32_t master = 0;
    g_sound_system.music_performance->GetMasterVolume(&master);
    EXPECT_EQ(c.master, master) << c.volume;
  }
  ShutdownSoundSystem();
  EXPECT_EQ(-1, SetMusicVolume(255));
}

TEST(MusicPathTest, ConvertFullPath) {
  const struct {
    const char* path;
    const char* base;
    int result;
    const char* full;
  } cases[] = {
      {"bgm/a.mp3", "C:\\app", 0, "C:\\app\\bgm\\a.mp3"},
      {"..\\b.mid", "C:\\app\\x", 0, "C:\\app\\b.mid"},
      {"\\m.mid", "D:\\y", 0, "D:\\m.mid"},
      {"E:\\z\\.\\m.mid", "C:\\app", 0, "E:\\z\\m.mid"},
      {"..\\..\\..\\m.mid", "C:\\a", 0, "C:\\m.mid"},
      {"bgm/a.mp3", "/home/player/halcyris/", 0, "/home/player/halcyris\\bgm\\a.mp3"},
      // A leading separator starts at the root: of the base's drive, or of a
      // Linux file system when the base names no drive.
      {"/home/player/song.ogg", "/work/run", 0, "\\home\\player\\song.ogg"},
      {"\\m.mid", "/home/player", 0, "\\m.mid"},
      {"/a/../b.mid", "C:\\app", 0, "C:\\b.mid"},
      {"a//b", "C:\\app", -1, nullptr},
      {"//a", "/run", -1, nullptr},
  };
  for (const auto& c : cases) {
    char out[kMusicPathSize];
    EXPECT_EQ(c.result, ConvertFullPath(c.path, c.base, out)) << c.path;
    if (c.full != nullptr) {
      EXPECT_STREQ(c.full, out) << c.path;
    }
  }
  // A base deeper than a Windows path is taken whole.
  const std::string deep_base = "/" + std::string(300, 'b');
  char out[kMusicPathSize];
  EXPECT_EQ(0, ConvertFullPath("a.mp3", deep_base.c_str(), out));
  EXPECT_EQ(deep_base + "\\a.mp3", out);
  // Too long for any path: refused, and the destination stays a string.
  std::string deep(kMusicPathSize + 40, 'a');
  EXPECT_EQ(-1, ConvertFullPath(deep.c_str(), "C:\\", out));
  EXPECT_LT(std::strlen(out), kMusicPathSize);
}

TEST(MusicPathTest, SplitFilePath) {
  const struct {
    const char* path;
    const char* name;
    const char* directory;
  } cases[] = {
      {"C:\\app\\bgm\\a.mp3", "a.mp3", "C:\\app\\bgm"},
      {"a.mp3", "a.mp3", ""},
      {"C:a.mp3", "a.mp3", "C"},
      // A double-byte character whose second byte is a backslash code.
      {"\x95\\\\b.mid", "b.mid", "\x95\\"},
  };
  for (const auto& c : cases) {
    char name[kMusicPathSize], directory[kMusicPathSize];
    EXPECT_EQ(0, SplitFilePath(c.path, name, directory));
    EXPECT_STREQ(c.name, name);
    EXPECT_STREQ(c.directory, directory);
  }
}

TEST(MidiFileTest, LengthFollowsTempoChangesAndRefusesOtherFiles) {
  double seconds = 0;
  std::vector<uint8_t> slow = Midi(192, 1000000);
  ASSERT_TRUE(platform::audio::MidiFileLength(slow.data(), slow.size(), &seconds));
  EXPECT_DOUBLE_EQ(2.0, seconds);
  std::vector<uint8_t> rmid = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
  std::vector<uint8_t> smf = Midi(96, 500000);
  const uint32_t n = static_cast<uint32_t>(smf.size());
  rmid.insert(rmid.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0, 0});
  rmid.insert(rmid.end(), smf.begin(), smf.end());
  ASSERT_TRUE(platform::audio::MidiFileLength(rmid.data(), rmid.size(), &seconds));
  EXPECT_DOUBLE_EQ(0.5, seconds);
  const std::vector<uint8_t> mp3 = ReadFixture("tone.mp3");
  EXPECT_FALSE(platform::audio::MidiFileLength(mp3.data(), mp3.size(), &seconds));
  // A track cut in the middle of an event ends there.
  const std::vector<uint8_t> whole = Midi(96, 500000);
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 6);
  EXPECT_TRUE(platform::audio::MidiFileLength(cut.data(), cut.size(), &seconds));
}

// Music handles: nothing in the library makes one, so the tests put records
// into the table as a maker would.
class MusicHandleTest : public MusicTest {
 protected:
  int AddRecord(int slot, uint32_t serial, platform::audio::MusicSegment* segment = nullptr) {
    auto* r = static_cast<MusicRecord*>(SoundAlloc(sizeof(MusicRecord), __LINE__));
    *r = MusicRecord{serial, 1, 0, SoundAlloc(16, __LINE__), segment};
    g_music_table.slots[slot] = r;
    ++g_music_table.count;
    g_music_table.next_index = std::max(g_music_table.next_index, slot + 1);
    return static_cast<int>(((serial | 0x5800u) << 16) | static_cast<uint32_t>(slot));
  }
};

TEST_F(MusicHandleTest, OnlyAHandleOfItsOwnRecordIsTaken) {
  Start(1);
  EXPECT_EQ(0, PollMusicHandles());  // an empty table
  EXPECT_EQ(0, DeleteAllMusicHandles());
  const int h = AddRecord(7, 5);
  const struct {
    const char* what;
    int handle;
  } bad[] = {
      {"stale serial", h ^ (1 << 16)},
      {"slot 256", (h & ~0xFFFF) | 256},
      {"empty slot", (h & ~0xFFFF) | 8},
      {"another kind", (h & ~0x78000000) | 0x10000000},
      {"negative", -1},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(-1, StopMusicHandle(b.handle));
    EXPECT_EQ(-1, IsMusicHandlePlaying(b.handle));
    EXPECT_EQ(-1, DeleteMusicHandle(b.handle));
  }
  EXPECT_EQ(1, IsMusicHandlePlaying(h));
  EXPECT_EQ(0, StopMusicHandle(h));
  EXPECT_EQ(0, IsMusicHandlePlaying(h));
  // Engine 0 asks the music channel instead.
  MusicEngine = 0;
  EXPECT_EQ(IsMusicPlaying(), IsMusicHandlePlaying(h));
  MusicEngine = 1;
  ShutdownSoundSystem();
  // Without sound every operation refuses.
  EXPECT_EQ(-1, PollMusicHandles());
  EXPECT_EQ(-1, DeleteAllMusicHandles());
  EXPECT_EQ(-1, IsMusicHandlePlaying(h));
}

TEST_F(MusicHandleTest, DeletingTheHighestRecordLowersTheNextIndex) {
  Start(1);
  const int a = AddRecord(1, 0), b = AddRecord(5, 1), c = AddRecord(9, 2);
  const struct {
    int handle;
    int count, next_index;
  } steps[] = {{c, 2, 6}, {a, 1, 6}, {b, 0, 0}};
  for (const auto& s : steps) {
    EXPECT_EQ(0, DeleteMusicHandle(s.handle));
    EXPECT_EQ(-1, DeleteMusicHandle(s.handle));
    EXPECT_EQ(s.count, g_music_table.count);
    EXPECT_EQ(s.next_index, g_music_table.next_index);
  }
  // Delete-all takes whatever is left, data blocks included (the fixture
  // counts the blocks).
  AddRecord(0, 3);
  AddRecord(255, 4);
  EXPECT_EQ(0, DeleteAllMusicHandles());
  EXPECT_EQ(0, g_music_table.count);
  EXPECT_EQ(0, g_music_table.next_index);
}

// A segment counts as playing from its start request until the performance,
// having once reported it playing, reports it stopped.
TEST_F(MusicHandleTest, ThePollFollowsTheSegmentOnceItHasStarted) {
  Start(1);
  platform::audio::MusicSegment* segment = nullptr;
  g_sound_system.music_loader->SetSearchDirectory(nullptr, "bgm", 0);
  ASSERT_EQ(platform::audio::kOk,
            g_sound_system.music_loader->LoadObjectFromFile("half.mid", &segment));
  segment->Download(g_sound_system.music_performance);
  const int h = AddRecord(3, 9, segment);
  MusicRecord* r = g_music_table.slots[3];
  Pump();  // requested, not yet playing
  EXPECT_EQ(1, r->playing);
  EXPECT_EQ(0, r->started);
  g_sound_system.music_performance->PlaySegmentEx(segment, 0x40, 0);
  Pump();
  EXPECT_EQ(1, r->started);
  EXPECT_EQ(1, IsMusicHandlePlaying(h));
  Play(40);  // half a second and more
  EXPECT_EQ(0, IsMusicHandlePlaying(h));
  // Engine 0 polls nothing.
  r->playing = 1;
  MusicEngine = 0;
  Pump();
  EXPECT_EQ(1, r->playing);
  MusicEngine = 1;
  EXPECT_EQ(0, DeleteMusicHandle(h));  // stops, unloads and releases the segment
}

}  // namespace
}  // namespace sound_test
