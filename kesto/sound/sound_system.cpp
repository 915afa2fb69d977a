/*
 * Starts and stops the sound device for whichever music engine MusicEngine selects. With engine 1,
 * a music loader and performance are created, and the performance's audio set-up produces the
 * sound device; if the loader cannot be created, the engine drops to 0 and start-up runs again.
 * Engine 0 creates the device itself, with a primary buffer whose format follows the device caps.
 * Either way a looping silent buffer is started, the device is reported to the log and sound
 * handles are cleared. Shutdown releases everything in reverse order, and an engine change
 * restarts the system only while it runs.
 */
#include "sound/sound_system.h"

#include <cstring>

#include "core/entry_bodies.h"
#include "sound/music.h"
#include "sound/music_handles.h"
#include "sound/sound_decoder.h"
#include "sound/sound_handles.h"
#include "sound/sound_host.h"
#include "sound/sound_state.h"

namespace audio = platform::audio;

SoundSystemState g_sound_system;
int MusicEngine = 0;
int MasterMusicVolume = 0;
int SoundDataMode = 0;

namespace {

// The port list of the start-up report (engine 1).
bool LogMusicPorts() {
  audio::DirectMusic* music = nullptr;
  if (audio::Failed(audio::CreateDirectMusic(&music))) {
    SoundLog("DirectMusic オブジェクトの取得に失敗しました\n");
    return false;
  }
  audio::DirectMusic* music8 = nullptr;
  if (audio::Failed(music->QueryInterface8(&music8))) {
    music->Release();
    SoundLog("DirectMusic8 オブジェクトの取得に失敗しました\n");
    return false;
  }
  // Enumeration stops at the first index that does not return kOk, so ports are logged in index
  // order until the list runs out.
  for (uint32_t index = 0;; ++index) {
    audio::PortCaps caps;
    if (music8->EnumPort(index, &caps) != audio::kOk) break;
    // The description is plain ASCII in this stand-in; other characters
    // become '?' rather than bytes of another code page.
    char description[256];
    size_t n = 0;
    // At most 255 characters are copied, so the terminator always fits. Copying stops at the
    // shorter array or at the source's own terminator.
    for (; n + 1 < sizeof(description) && n < std::size(caps.description) && caps.description[n] != 0; ++n) {
      description[n] = caps.description[n] < 0x80 ? static_cast<char>(caps.description[n]) : '?';
    }
    description[n] = '\0';
    SoundLogFormat("%s  Device%d:%s ", caps.port_class == audio::kPortOutputClass ? "出力ポート" : "入力ポート",
                   static_cast<int>(index), description);
  }
  music8->Release();
  music->Release();
  return true;
}

// Returns 1 for each device, the DirectSoundEnumerate callback value for going on, so every device
// gets logged.
int LogSoundDeviceCallback(const void*, const char* description, const char* module, void*) {
  SoundLogFormat("モジュール名:%15s  ドライバ記述:%s ", module, description);
  return 1;
}

// Makes a small static buffer of zeros and plays it looping. 16-bit stereo is 4 bytes a frame, so
// 400 bytes is 100 frames, and 44100 frames a second gives 176400 bytes a second. A failure is
// only logged, and start-up goes on without the buffer.
void MakeSilentBuffer() {
  WaveFormat format{};
  format.format_tag = audio::kFormatPcm;
  format.channels = 2;
  format.samples_per_sec = 44100;
  format.bits_per_sample = 16;
  format.block_align = 4;
  format.avg_bytes_per_sec = 176400;
  audio::BufferDesc desc;
  desc.size = 36;
  desc.flags = audio::kBufferStatic | audio::kBufferGlobalFocus;
  desc.buffer_bytes = 400;
  desc.format = &format;
  audio::SoundBuffer* silent = nullptr;
  if (audio::Failed(g_sound_system.direct_sound->CreateSoundBuffer(&desc, &silent, nullptr))) {
    SoundLog("無音バッファの作成に失敗しました");
    return;
  }
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (silent->Lock(0, 400, &p1, &n1, &p2, &n2, 0) != audio::kOk) {
    SoundLog("無音バッファのロックに失敗しました");
    silent->Release();
    return;
  }
  std::memset(p1, 0, n1);
  // A lock can come back as two regions; the second is cleared only when it exists.
  if (p2 != nullptr) std::memset(p2, 0, n2);
  silent->Unlock(p1, n1, p2, n2);
  silent->Play(0, 0, audio::kPlayLooping);
  // Stored only after a successful lock, so shutdown can stop and release it. When the lock fails,
  // the buffer is released above instead.
  g_sound_system.silent_buffer = silent;
}

// The report goes two levels deeper in the log. Every exit undoes both, either in one -2 step or
// through the -1 after enumeration and the -1 at the end.
void LogDeviceReport() {
  SoundLogIndent(1);
  audio::Caps caps;
  g_sound_system.direct_sound->GetCaps(&caps);
  SoundLog("DirectSound デバイスを列挙します\n");
  SoundLogIndent(1);
  audio::AudioModule* module = audio::LoadAudioModule("DSOUND.DLL");
  if (module == nullptr) {
    SoundLog("DSOUND.DLL のロードに失敗しました\n");
    SoundLogIndent(-2);
    return;
  }
  audio::EnumerateFunction enumerate = audio::FindEnumerateFunction(module, "DirectSoundEnumerateA");
  if (enumerate == nullptr) {
    audio::FreeAudioModule(module);
    SoundLog("DirectSound デバイスの列挙用関数のポインタ取得に失敗しました\n");
    SoundLogIndent(-2);
    return;
  }
  enumerate(LogSoundDeviceCallback, nullptr);
  SoundLogIndent(-1);
  auto ok = [&caps](uint32_t bit) { return (caps.flags & bit) ? "OK" : "NO"; };
  // Rates are in hertz and scaled by 0.001, so 44100 prints as 44.10. Memory sizes are divided by
  // 1024 to print in kilobytes.
  SoundLogFormat("最大サンプリングレート:%.2fKHz 最小サンプリングレート:%.2fKHz ",
                 caps.max_secondary_rate * 0.001, caps.min_secondary_rate * 0.001);
  SoundLogFormat("総サウンドメモリ領域:%.2fKB 空きサウンドメモリ領域:%.2fKB \n", caps.total_hw_mem_bytes / 1024.0,
                 caps.free_hw_mem_bytes / 1024.0);
  SoundLog("利用可能サンプリング精度\n");
  SoundLogFormat(" プライマリ １６bit = %s  ８bit = %s ", ok(audio::kCapsPrimary16Bit), ok(audio::kCapsPrimary8Bit));
  SoundLogFormat(" セカンダリ １６bit = %s  ８bit = %s \n", ok(audio::kCapsSecondary16Bit),
                 ok(audio::kCapsSecondary8Bit));
  SoundLog("利用可能チャンネル\n");
  SoundLogFormat(" プライマリ MONO = %s  STEREO = %s ", ok(audio::kCapsPrimaryMono), ok(audio::kCapsPrimaryStereo));
  SoundLogFormat(" セカンダリ MONO = %s  STEREO = %s \n", ok(audio::kCapsSecondaryMono),
                 ok(audio::kCapsSecondaryStereo));
  SoundLogIndent(-1);
  audio::FreeAudioModule(module);
}

void ReleaseMusicObjects() {
  if (g_sound_system.music_performance != nullptr) g_sound_system.music_performance->Release();
  if (g_sound_system.music_loader != nullptr) g_sound_system.music_loader->Release();
  g_sound_system.music_performance = nullptr;
  g_sound_system.music_loader = nullptr;
}

int StartEngine1() {
  SoundLog("DirectSound8 の初期化を行います\n");
  if (audio::Failed(audio::CreateMusicLoader(&g_sound_system.music_loader))) {
    g_sound_system.music_loader = nullptr;
    SoundLog("DirectMusicLoader8 オブジェクトの作成に失敗しました\n");
    SoundLog("前バージョンでの初期化処理に移ります\n");
    // Falls back by storing engine 0 and running InitializeSoundSystem again, which goes through
    // StartEngine0 and the rest of start-up. The outer call sees the changed MusicEngine and
    // returns that result instead of repeating those steps.
    MusicEngine = 0;
    return InitializeSoundSystem();
  }
  if (audio::Failed(audio::CreateMusicPerformance(&g_sound_system.music_performance))) {
    g_sound_system.music_performance = nullptr;
    SoundLog("DirectMusicPerformance オブジェクトの作成に失敗しました\n");
    ReleaseMusicObjects();
    return -1;
  }
  if (!LogMusicPorts()) {
    ReleaseMusicObjects();
    return -1;
  }
  // Cleared so that InitAudio fills it with the device the performance creates. On failure it is
  // cleared again, so nothing half-made is kept.
  g_sound_system.direct_sound = nullptr;
  audio::DirectMusic* music = nullptr;
  audio::AudioParams params;
  params.size = 40;
  params.init_now = 1;
  params.valid_data = 5;
  params.features = 0x3F;
  params.sample_rate = 44100;
  if (audio::Failed(g_sound_system.music_performance->InitAudio(&music, &g_sound_system.direct_sound, nullptr, 1, 64,
                                                               0x3F, &params))) {
    g_sound_system.direct_sound = nullptr;
    SoundLog("DirectMusicPerformanceオブジェクトの初期化に失敗しました\n");
    ReleaseMusicObjects();
    return -1;
  }
  // The performance's master volume is read once here and kept in MasterMusicVolume.
  int32_t master = 0;
  g_sound_system.music_performance->GetMasterVolume(&master);
  MasterMusicVolume = master;
  return 0;
}

int StartEngine0() {
  SoundLog("DirectSound の初期化を行います\n");
  SoundLog("DirectSound インターフェースの取得を行います....  ");
  if (audio::Failed(audio::CreateDirectSound(&g_sound_system.direct_sound))) {
    g_sound_system.direct_sound = nullptr;
    SoundLog("DirectSoundインターフェースの作成に失敗しました\n");
    return -1;
  }
  SoundLog("成功\n");
  SoundLog("引き続きインターフェースの初期化処理...  ");
  // Shared exit for failures after the device exists: it releases the device, clears the pointer
  // and yields -1 for the caller to return.
  auto drop = [] {
    g_sound_system.direct_sound->Release();
    g_sound_system.direct_sound = nullptr;
    return -1;
  };
  if (audio::Failed(g_sound_system.direct_sound->Initialize(nullptr))) {
    SoundLog("初期化に失敗しました\n");
    return drop();
  }
  SoundLog("成功\n");
  if (audio::Failed(g_sound_system.direct_sound->SetCooperativeLevel(nullptr, audio::kCoopPriority))) {
    SoundLog("DirectSoundの協調レベルの設定に失敗しました\n");
    return drop();
  }
  audio::BufferDesc desc;
  desc.size = 36;
  desc.flags = audio::kBufferPrimary;
  if (audio::Failed(g_sound_system.direct_sound->CreateSoundBuffer(&desc, &g_sound_system.primary_buffer, nullptr))) {
    g_sound_system.primary_buffer = nullptr;
    SoundLog("DirectSoundのプライマリサウンドバッファの作成に失敗しました\n");
    return drop();
  }
  audio::Caps caps;
  g_sound_system.direct_sound->GetCaps(&caps);
  WaveFormat format{};
  format.format_tag = audio::kFormatPcm;
  // The format follows the caps. Stereo 16-bit caps with a top rate of 48000 give 2 channels, 16
  // bits and 44100 Hz, so block_align is 2*2=4 and 176400 bytes a second. Mono 8-bit caps capped
  // at 22050 give block_align 1 and 22050 bytes a second.
  format.channels = (caps.flags & audio::kCapsPrimaryStereo) ? 2 : 1;
  format.bits_per_sample = (caps.flags & audio::kCapsPrimary16Bit) ? 16 : 8;
  format.samples_per_sec = caps.max_secondary_rate < 44100 ? caps.max_secondary_rate : 44100;
  format.block_align = static_cast<uint16_t>(format.bits_per_sample / 8 * format.channels);
  format.avg_bytes_per_sec = format.block_align * format.samples_per_sec;
  // A format failure, whether real or forced through the fault hook, is only logged. Start-up
  // still returns 0, and the primary buffer keeps its default format.
  if (audio::FaultSet(audio::Fault::kPrimaryFormat) ||
      audio::Failed(g_sound_system.primary_buffer->SetFormat(&format))) {
    SoundLog("DirectSoundのプライマリサウンドバッファのフォーマット設定に失敗しました\n");
  }
  return 0;
}

}  // namespace

// Returns -1 when sound already runs or the engine cannot start; otherwise it returns 0 after the
// shared steps below.
int InitializeSoundSystem() {
  if (SoundRunning()) return -1;
  g_music.silent_midi_noted = 0;
  if (MusicEngine == 1) {
    const int r = StartEngine1();
    if (r != 0 || MusicEngine != 1) return r;  // failed, or fell back and finished
  } else {
    if (StartEngine0() != 0) return -1;
  }
  MakeSilentBuffer();
  SoundDataMode = 0;
  // Every start sets this back to 2 bytes a sample.
  OggBytesPerSample = 2;
  if (SoundRunning()) LogDeviceReport();
  SoundLog("DirectSound の初期化は正常に終了しました\n");
  // Every successful start ends by deleting all sound handles.
  DeleteAllSoundHandles();
  return 0;
}

// Returns -1 when nothing runs. Handles go first, before the objects their buffers come from. The
// performance is stopped and closed down before release, each buffer is stopped before release,
// and the device goes last.
int ShutdownSoundSystem() {
  if (!SoundRunning()) return -1;
  DeleteAllSoundHandles();
  DeleteAllMusicHandles();
  // Whatever the engine reads now: a change of engine stores the new value
  // before it shuts the old one down.
  if (g_sound_system.music_performance != nullptr) {
    g_sound_system.music_performance->Stop();
    g_sound_system.music_performance->CloseDown();
  }
  ReleaseMusicObjects();
  if (g_sound_system.primary_buffer != nullptr) {
    g_sound_system.primary_buffer->Stop();
    g_sound_system.primary_buffer->Release();
    g_sound_system.primary_buffer = nullptr;
  }
  if (g_sound_system.silent_buffer != nullptr) {
    g_sound_system.silent_buffer->Stop();
    g_sound_system.silent_buffer->Release();
    g_sound_system.silent_buffer = nullptr;
  }
  if (g_sound_system.direct_sound != nullptr) {
    g_sound_system.direct_sound->Release();
    g_sound_system.direct_sound = nullptr;
  }
  SoundLog("DirectSound の終了処理は正常に終了しました\n");
  return 0;
}

// Choosing the current engine does nothing. While sound is stopped, only the choice is stored for
// the next start. Otherwise the system restarts and returns InitializeSoundSystem's result; after
// a fallback that can leave MusicEngine at 0.
int SelectMusicEngine(int engine) {
  if (engine == MusicEngine) return 0;
  MusicEngine = engine;
  if (!SoundRunning()) return 0;
  ShutdownSoundSystem();
  return InitializeSoundSystem();
}

// Each entry body passes its arguments unchanged, in the order given, to the sound function that
// does the work.
int LoadSoundFileToHandleBody(const char* path) { return LoadSoundFileSingle(path); }
int StartSoundHandleBody(int sound, int play_type, int restart) { return PlaySoundHandle(sound, play_type, restart); }
int AdjustSoundHandleVolumeBody(int volume, int sound) { return SetSoundHandleVolume(volume, sound); }
int StartMusicFileBody(const char* path, int play_type) { return PlayMusicFile(path, play_type); }
int HaltMusicBody() { return StopMusicPlayback(); }
int IsMusicRunningBody() { return IsMusicPlaying(); }
int ChooseMusicEngineBody(int engine) { return SelectMusicEngine(engine); }
