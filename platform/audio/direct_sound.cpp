/*
 * Emulates the sound device interface over the shared Mixer, with one fault switch per entry point
 * that makes chosen calls fail. Initialize opens the mixer, and the last Release of an initialized
 * object closes it. Creating buffers, setting the cooperative level and reading caps all fail
 * until Initialize succeeds. Device listing is reached by loading a module and resolving one
 * function name, and it includes SDL's output devices when SDL audio is running.
 */
#include "platform/audio/direct_sound.h"

#include <SDL.h>

#include <array>
#include <cstring>

#include "platform/audio/mixer.h"

namespace platform::audio {

namespace {

// One switch per Fault value, all off at start.
std::array<bool, static_cast<size_t>(Fault::kCount)> g_faults{};
int g_live_direct_sound = 0;

Caps DefaultCaps() {
  Caps caps;
  caps.flags = kCapsPrimaryMono | kCapsPrimaryStereo | kCapsPrimary8Bit | kCapsPrimary16Bit |
               kCapsSecondaryMono | kCapsSecondaryStereo | kCapsSecondary8Bit |
               kCapsSecondary16Bit;
  caps.min_secondary_rate = 100;
  caps.max_secondary_rate = 200000;
  return caps;
}

// ReportedCaps can change it; ClearFaults restores the defaults along with the switches.
Caps g_caps = DefaultCaps();

}  // namespace

void SetFault(Fault fault, bool on) { g_faults[static_cast<size_t>(fault)] = on; }
bool FaultSet(Fault fault) { return g_faults[static_cast<size_t>(fault)]; }
void ClearFaults() {
  g_faults.fill(false);
  g_caps = DefaultCaps();
}

Caps& ReportedCaps() { return g_caps; }

Result CreateDirectSound(DirectSound** out) {
  if (out == nullptr) return kErrInvalidParam;
  *out = nullptr;
  if (FaultSet(Fault::kCreateDirectSound)) return kErrNoInterface;
  *out = new DirectSound();
  ++g_live_direct_sound;
  return kOk;
}

int LiveDirectSoundCount() { return g_live_direct_sound; }

uint32_t DirectSound::Release() {
  // Each Release drops one reference; only the last one closes the mixer, and only if Initialize
  // had opened it.
  if (--refs_ > 0) return refs_;
  if (initialized_) Mixer::Get().Close();
  --g_live_direct_sound;
  delete this;
  return 0;
}

Result DirectSound::Initialize(const void*) {
  // A second Initialize fails without opening the mixer again.
  if (initialized_) return kErrAlreadyInitialized;
  if (FaultSet(Fault::kInitialize)) return kErrNoDriver;
  const Result r = Mixer::Get().Open();
  if (Failed(r)) return r;
  initialized_ = true;
  return kOk;
}

Result DirectSound::SetCooperativeLevel(WindowId, uint32_t) {
  if (!initialized_) return kErrUninitialized;
  return FaultSet(Fault::kCooperativeLevel) ? kErrFail : kOk;
}

Result DirectSound::CreateSoundBuffer(const BufferDesc* desc, SoundBuffer** out, void*) {
  if (desc == nullptr || out == nullptr) return kErrInvalidParam;
  *out = nullptr;
  if (!initialized_) return kErrUninitialized;
  // A primary buffer uses neither the format nor the size from the request.
  if (desc->flags & kBufferPrimary) {
    if (FaultSet(Fault::kPrimaryBuffer)) return kErrFail;
    *out = SoundBuffer::MakePrimary();
    return kOk;
  }
  if (FaultSet(Fault::kCreateBuffer)) return kErrFail;
  // This switch fails only requests that ask for frequency control.
  if (FaultSet(Fault::kCreateBufferFull) && (desc->flags & kBufferCtrlFrequency)) return kErrFail;
  if (desc->format == nullptr) return kErrInvalidParam;
  return SoundBuffer::MakeSecondary(*desc->format, desc->buffer_bytes, desc->flags, out);
}

Result DirectSound::DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) {
  if (original == nullptr || out == nullptr) return kErrInvalidParam;
  *out = nullptr;
  if (FaultSet(Fault::kDuplicateBuffer)) return kErrFail;
  SoundBuffer* copy = original->Duplicate();
  if (copy == nullptr) return kErrInvalidParam;
  *out = copy;
  return kOk;
}

Result DirectSound::GetCaps(Caps* caps) {
  // The size field must be exactly 96 on entry, and the whole record is then overwritten by the
  // reported caps.
  if (caps == nullptr || caps->size != 96) return kErrInvalidParam;
  if (!initialized_) return kErrUninitialized;
  *caps = g_caps;
  return kOk;
}

struct AudioModule {
  int unused = 0;
};

AudioModule* LoadAudioModule(const char* name) {
  if (FaultSet(Fault::kLoadAudioModule) || name == nullptr) return nullptr;
  return new AudioModule();
}

namespace {

Result EnumerateDevices(EnumerateCallback callback, void* context) {
  if (callback == nullptr) return kErrInvalidParam;
  // The primary entry, with a null id, always comes first; a zero return from the callback ends
  // the listing.
  if (callback(nullptr, "Primary Sound Driver", "", context) == 0) return kOk;
  const OutputKind kind = CurrentOutputKind();
  // Devices come from SDL's playback list (capture flag 0), and only while SDL's audio subsystem
  // is up.
  if (kind == OutputKind::kSdl && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    const char* driver = SDL_GetCurrentAudioDriver();
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
      const char* name = SDL_GetAudioDeviceName(i, 0);
      if (callback(nullptr, name != nullptr ? name : "", driver != nullptr ? driver : "", context) == 0) {
        break;
      }
    }
  } else if (kind == OutputKind::kManual) {
    callback(nullptr, "Manual output", "manual", context);
  }
  return kOk;
}

}  // namespace

EnumerateFunction FindEnumerateFunction(AudioModule* module, const char* name) {
  if (module == nullptr || name == nullptr || FaultSet(Fault::kFindEnumerate)) return nullptr;
  // Only this name resolves; any other gives null.
  if (std::strcmp(name, "DirectSoundEnumerateA") != 0) return nullptr;
  return EnumerateDevices;
}

void FreeAudioModule(AudioModule* module) { delete module; }

}  // namespace platform::audio
