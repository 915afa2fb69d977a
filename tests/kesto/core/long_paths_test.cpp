// Any file a Linux program can open, the library opens by its absolute name:
// pictures, movies, sound effects, streamed sounds and music of every kind
// load from a folder more than 1,000 bytes deep, the log is written in a
// start folder deeper still, and a file that is missing there is named whole
// in the log line that says so. A download is saved under such a name too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kesto/graphics/image_fixtures.h"
#include "kesto/kesto.h"
#include "kesto/library_fixture.h"
#include "network_fixture.h"
#include "platform/media/media_fixtures.h"
#include "sound/sound_state.h"
#include "support/media_encoder.h"

namespace {

namespace fs = std::filesystem;

// Folders of 200 characters each (a name may hold 255): five of them put a
// file more than 1,000 bytes from the root.
std::string DeepFolderUnder(const fs::path& root) {
  fs::path deep = root;
  for (char c = 'a'; c <= 'e'; ++c) deep /= std::string(200, c);
  fs::create_directories(deep);
  return deep.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Written in the fixture's own folder by the usual writers, then moved into
// the deep folder: the writers are not what is tested.
void Place(const std::string& made, const std::string& path) { fs::rename(made, path); }

// A format 0 piece of one note, a tenth of a second long.
std::vector<uint8_t> Midi() {
  return {'M',  'T',  'h',  'd',  0,    0,    0,    6,  0, 0, 0, 1, 0x01, 0xE0,  //
          'M',  'T',  'r',  'k',  0,    0,    0,    19,                          //
          0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                              //
          0x00, 0x90, 60,   100,  0x30, 0x80, 60,   0,                           //
          0x00, 0xFF, 0x2F, 0x00};
}

// Music paths are made whole in the library's own form before they open.
std::string BackslashForm(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class LongPathTest : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    setenv("KESTO_AUDIO_OUTPUT", "manual", 1);
    deep_ = DeepFolderUnder(dir_.path());
    // The start folder, where the log goes, lies deeper again; it holds none
    // of the files, so a name cut to its last part finds nothing there.
    log_folder_ = deep_ + "/" + std::string(200, 'l');
    fs::create_directories(log_folder_);
  }
  void TearDown() override {
    if (CoreState().library_started) StopLibrary();
    MusicEngine = 0;
    unsetenv("KESTO_AUDIO_OUTPUT");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    std::error_code ec;
    fs::remove_all(dir_.path() / std::string(200, 'a'), ec);
    LibraryFixture::TearDown();
  }

  std::string deep_;
  std::string log_folder_;
};

TEST_F(LongPathTest, EveryKindOfFileOpensByAnAbsoluteNameOfOver1000Bytes) {
  ASSERT_GE(deep_.size(), 1000u);
  const auto graphic = [](const char* p) { return LoadImageFileToGraphic(p) != -1; };
  const auto sound = [](const char* p) { return LoadSoundFileToHandle(p) != -1; };
  const auto streamed = [](const char* p) {
    SoundDataMode = 3;  // the file stays open and is read as it plays
    const int handle = LoadSoundFileToHandle(p);
    SoundDataMode = 0;
    return handle != -1;
  };
  const auto music = [](const char* p) {
    const bool playing = StartMusicFile(p, 1) == 0 && IsMusicRunning() == 1;
    HaltMusic();
    return playing;
  };
  const auto graphic_missing = [](const std::string& p) {
    return "グラフィックファイル " + p + " がありません";
  };
  const auto music_missing = [](const std::string& p) {
    return "ミュージックファイル " + BackslashForm(p) + " の演奏に失敗しました";
  };
  const std::string data = std::string(KESTO_SOURCE_DIR_PATH) + "/tests/kesto/sound/data/";
  const std::vector<int16_t> tone = media_fixtures::Sweep(4410);
  const struct {
    const char* what;
    const char* name;
    std::function<bool(const std::string& made)> make;
    int engine;
    std::function<bool(const char*)> open;
    std::function<std::string(const std::string&)> missing_line;
  } cases[] = {
      {"picture", "p.bmp",
       [](const std::string& made) {
         fixtures::BmpFields bmp;
         bmp.width = bmp.height = 2;
         bmp.data = fixtures::Rows24({{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}, false);
         fixtures::WriteFile(made, fixtures::Bmp(bmp));
         return true;
       },
       0, graphic, graphic_missing},
      {"movie", "m.avi",
       [](const std::string& made) {
         return media_encoder::WriteMovie(
             made, media_fixtures::CountingMovie("avi", "mjpeg", 64, 48, 3, 10));
       },
       0, graphic, graphic_missing},
      {"sound effect", "s.wav",
       [&](const std::string& made) {
         return media_encoder::WriteAudio(made, "wav", "pcm_s16le", tone, 44100);
       },
       0, sound,
       [](const std::string& p) { return "右記のファイルのオープンに失敗しました：" + p; }},
      {"streamed sound", "s.ogg",
       [&](const std::string& made) { return fs::copy_file(data + "tone.ogg", made); }, 0, streamed,
       [](const std::string& p) {
         return "右記のＷＡＶファイルのロードに失敗しました：" + p + " ";
       }},
      {"WAVE music", "w.wav",
       [&](const std::string& made) {
         return media_encoder::WriteAudio(made, "wav", "pcm_s16le", tone, 44100);
       },
       0, music, music_missing},
      {"Ogg music", "o.ogg",
       [&](const std::string& made) { return fs::copy_file(data + "tone.ogg", made); }, 0, music,
       music_missing},
      {"MP3 music", "m.mp3",
       [&](const std::string& made) { return fs::copy_file(data + "tone.mp3", made); }, 0, music,
       music_missing},
      {"FLAC music", "f.flac",
       [&](const std::string& made) {
         return media_encoder::WriteAudio(made, "flac", "flac", tone, 44100);
       },
       0, music, music_missing},
      {"MIDI music, sequencer", "q.mid",
       [](const std::string& made) {
         fixtures::WriteFile(made, Midi());
         return true;
       },
       0, music, music_missing},
      {"MIDI music, segment", "g.mid",
       [](const std::string& made) {
         fixtures::WriteFile(made, Midi());
         return true;
       },
       1, music, music_missing},
  };

  ASSERT_EQ(chdir(log_folder_.c_str()), 0);
  ASSERT_EQ(StartLibrary(), 0);
  // The log went to the start folder.
  EXPECT_TRUE(fs::exists(log_folder_ + "/AppLog.txt"));
  std::vector<std::string> lines;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string made = dir_.file(c.name);
    ASSERT_TRUE(c.make(made));
    const std::string path = deep_ + "/" + c.name;
    Place(made, path);
    ASSERT_EQ(ChooseMusicEngine(c.engine), 0);
    EXPECT_TRUE(c.open(path.c_str()));
    const std::string missing = deep_ + "/missing-" + c.name;
    EXPECT_FALSE(c.open(missing.c_str()));
    lines.push_back(c.missing_line(missing));
  }
  // The stop goes back to the start folder, wherever the program went.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  ASSERT_EQ(StopLibrary(), 0);
  EXPECT_EQ(fs::current_path().string(), log_folder_);
  const std::string log = ReadFile(log_folder_ + "/AppLog.txt");
  EXPECT_EQ(log.find("ログフォルダに戻れませんでした"), std::string::npos);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(log.find(lines[i]), std::string::npos) << cases[i].what << ": " << lines[i];
  }
}

// A download goes under its name of any length, and a name that cannot be
// made is logged whole.
class LongPathDownloadTest : public NetworkFixture {};

TEST_F(LongPathDownloadTest, ABodyIsSavedUnderAnAbsoluteNameOfOver1000Bytes) {
  const std::string deep = DeepFolderUnder(dir_.path());
  const std::string saved = deep + "/page.txt";
  const std::string unmade = deep + "/no-such-folder/page.txt";
  ASSERT_GE(saved.size(), 1000u);
  int port = 0;
  const int listener = PeerListen(&port);
  for (const std::string& file : {saved, unmade}) {
    SCOPED_TRACE(file == saved ? "saved" : "unmade");
    const int t = HttpGet("127.0.0.1", port, "/page.txt", file.c_str(), nullptr);
    ASSERT_GE(t, 0);
    const int conn = PeerAccept(listener);
    ASSERT_GE(conn, 0);
    PeerSend(conn, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    ::shutdown(conn, SHUT_WR);
    ASSERT_TRUE(
        PumpUntil([&] { return GetHttpTransferResult(t, nullptr, nullptr, nullptr) != -1; }));
    EXPECT_EQ(GetHttpTransferResult(t, nullptr, nullptr, nullptr), file == saved ? 0 : 2);
    EXPECT_EQ(ReleaseHttpTransfer(t), 0);
  }
  EXPECT_EQ(ReadFile(saved), "hello");
  EXPECT_NE(Log().find("ファイル " + unmade + " を作成できませんでした"), std::string::npos);
}

}  // namespace
