#include "platform/audio/mixer.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/audio/sound_buffer.h"
#include "platform/memory.h"

namespace platform::audio {

namespace {

bool g_kind_forced = false;
OutputKind g_forced_kind = OutputKind::kSdl;

void SdlCallback(void* user, Uint8* stream, int len) {
  // SDL's audio thread: an exception leaving here would end the program.
  try {
    static_cast<Mixer*>(user)->Render(reinterpret_cast<int16_t*>(stream), len / 4);
  } catch (...) {
    std::memset(stream, 0, static_cast<size_t>(std::max(len, 0)));
  }
}

// Without a sound device the program plays on silently; the log says so in
// its own words, and this tells the player. Once a process: the library
// opens the output again each time its sound layer restarts.
void SayThereIsNoSound() {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "kesto: no sound: %s; the game goes on without it\n", SDL_GetError());
}

}  // namespace

void SetOutputKindForTesting(OutputKind kind) {
  g_kind_forced = true;
  g_forced_kind = kind;
}

OutputKind CurrentOutputKind() {
  if (g_kind_forced) return g_forced_kind;
  const char* env = std::getenv("KESTO_AUDIO_OUTPUT");
  if (env != nullptr && std::strcmp(env, "manual") == 0) return OutputKind::kManual;
  if (env != nullptr && std::strcmp(env, "none") == 0) return OutputKind::kFailing;
  return OutputKind::kSdl;
}

int32_t GainFromHundredthsDb(int32_t volume) {
  if (volume <= kVolumeMin) return 0;
  if (volume >= 0) return 65536;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, volume / 2000.0)));
}

Mixer& Mixer::Get() {
  static Mixer* mixer = [] {
    auto* m = new Mixer();
    // A forked child (a death test) has no output thread: the mixer's lock
    // must not be left held by it, and the child must not wait for it.
    pthread_atfork([] { Get().mutex_.lock(); }, [] { Get().mutex_.unlock(); },
                   [] {
                     Get().mutex_.unlock();
                     Get().forked_child_ = true;
                   });
    return m;
  }();
  return *mixer;
}

Result Mixer::Open() {
  if (open_count_ > 0) {
    ++open_count_;
    return kOk;
  }
  kind_ = CurrentOutputKind();
  switch (kind_) {
    case OutputKind::kFailing:
      return kErrNoDriver;
    case OutputKind::kManual:
      rate_ = 44100;
      period_ = 512;
      break;
    case OutputKind::kSdl: {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayThereIsNoSound();
        return kErrNoDriver;
      }
      SDL_AudioSpec want{};
      SDL_AudioSpec have{};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 2;
      want.samples = 1024;
      want.callback = SdlCallback;
      want.userdata = this;
      sdl_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (sdl_device_ == 0) {
        SayThereIsNoSound();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return kErrNoDriver;
      }
      rate_ = have.freq;
      period_ = have.samples;
      SDL_PauseAudioDevice(sdl_device_, 0);
      break;
    }
  }
  open_count_ = 1;
  return kOk;
}

void Mixer::Close() {
  if (open_count_ == 0) return;
  if (--open_count_ > 0) return;
  if (kind_ == OutputKind::kSdl && sdl_device_ != 0 && !forked_child_) {
    SDL_CloseAudioDevice(sdl_device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  sdl_device_ = 0;
  std::lock_guard lock(mutex_);
  buffers_.clear();
  sources_.clear();
  short_of_memory_ = false;  // a new output says it again
}

bool Mixer::is_open() const { return open_count_ > 0; }
int Mixer::rate() const { return rate_; }
int Mixer::period_frames() const { return period_; }

void Mixer::Render(int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  bool mixed = false;
  try {
    mixed = RenderLocked(out, frames);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  if (mixed) return;
  // The output's thread must go on: without memory for the mix it plays
  // silence, and the next period tries again.
  std::memset(out, 0, 2 * static_cast<size_t>(frames) * sizeof(int16_t));
  NoteShortOfMemory("the sound mix");
}

void Mixer::Advance(int frames) {
  int16_t scratch[2 * 4096];
  while (frames > 0) {
    const int n = std::min(frames, 4096);
    Render(scratch, n);
    frames -= n;
  }
}

void Mixer::NoteShortOfMemory(const char* what) {
  // Once until a mix goes through whole again: the output asks dozens of
  // times a second.
  if (!short_of_memory_) ReportOutOfMemory("%s; silence until memory is back", what);
  short_of_memory_ = true;
}

bool Mixer::RenderLocked(int16_t* out, int frames) {
  const size_t samples = 2 * static_cast<size_t>(frames);
  // Voices that finish remove themselves from the lists while we walk
  // copies; the copies and the sum keep their room from one mix to the next.
  const bool room = TryAllocate(samples * sizeof(int32_t), [&] {
    accum_.assign(samples, 0);
    walk_buffers_ = buffers_;
    walk_sources_ = sources_;
  });
  if (!room) return false;
  bool short_now = false;
  for (SoundBuffer* buffer : walk_buffers_) {
    if (!buffer->MixLocked(accum_.data(), frames, rate_)) RemoveBufferLocked(buffer);
  }
  for (PullSource* source : walk_sources_) {
    bool more = true;
    try {
      more = source->MixInto(accum_.data(), frames, rate_);
    } catch (const std::bad_alloc&) {
      // This voice is silent this time and asked again next time.
      NoteShortOfMemory("a voice of the sound mix");
      short_now = true;
    } catch (const std::length_error&) {
      NoteShortOfMemory("a voice of the sound mix");
      short_now = true;
    }
    if (!more) RemoveSourceLocked(source);
  }
  for (size_t i = 0; i < samples; ++i) {
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(accum_[i], -32768, 32767));
  }
  if (!short_now) short_of_memory_ = false;
  return true;
}

void Mixer::AddBufferLocked(SoundBuffer* buffer) {
  if (std::find(buffers_.begin(), buffers_.end(), buffer) == buffers_.end())
    buffers_.push_back(buffer);
}

void Mixer::RemoveBufferLocked(SoundBuffer* buffer) {
  buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

void Mixer::AddSourceLocked(PullSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void Mixer::RemoveSourceLocked(PullSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

size_t Mixer::voice_count() {
  std::lock_guard lock(mutex_);
  return buffers_.size() + sources_.size();
}

}  // namespace platform::audio
