/*
 * Implements sound buffers whose PCM bytes live in a SampleData that duplicates share, while each
 * buffer keeps its own 32.32 play position, play state, volume, pan and frequency. Play and Stop
 * add and remove the buffer in the mixer's list, and Release removes it there before deleting it.
 * The mixer calls MixLocked with its lock held, and every method that touches the position, gains
 * or shared bytes takes that same lock. Lock hands out a private staging copy, and Unlock writes
 * it back, so the shared bytes change only at Unlock.
 */
#include "platform/audio/sound_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/direct_sound.h"
#include "platform/audio/mixer.h"
#include "platform/memory.h"

namespace platform::audio {

namespace {

// One sample as 16 bits: 8-bit is unsigned, wider formats keep the top bits.
inline int32_t ReadSample(const uint8_t* p, uint32_t bytes) {
  // Samples are little-endian and only the top 16 bits are kept: 24-bit reads bytes 1 and 2,
  // 32-bit reads bytes 2 and 3. For 8-bit, 0x80 gives 0 and 0xFF gives (255 - 128) * 256 = 32512.
  switch (bytes) {
    case 1:
      return (static_cast<int32_t>(p[0]) - 128) * 256;
    case 2:
      return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    case 3:
      return static_cast<int16_t>(static_cast<uint16_t>(p[1] | (p[2] << 8)));
    default:
      return static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8)));
  }
}

// A frame as left and right: mono goes to both sides, more than two channels
// are averaged, even ones to the left and odd ones to the right.
inline void ReadFrame(const SampleData& data, uint32_t frame, int32_t* left, int32_t* right) {
  const uint32_t width = data.format.bits_per_sample / 8;
  const uint8_t* p = data.bytes.data() + static_cast<size_t>(frame) * data.frame_size;
  const uint32_t channels = data.format.channels;
  if (channels == 1) {
    *left = *right = ReadSample(p, width);
  } else if (channels == 2) {
    *left = ReadSample(p, width);
    *right = ReadSample(p + width, width);
  } else {
    // Even channels go to the left sum and odd ones to the right. With 3 channels the left is (c0
    // + c2) / 2 and the right is c1 / 1; with 6 channels each side divides by 3.
    int32_t l = 0, r = 0;
    for (uint32_t c = 0; c < channels; ++c) {
      (c % 2 == 0 ? l : r) += ReadSample(p + c * width, width);
    }
    *left = l / static_cast<int32_t>((channels + 1) / 2);
    *right = r / static_cast<int32_t>(channels / 2);
  }
}

}  // namespace

bool AcceptableBufferFormat(const WaveFormat& format, uint32_t bytes) {
  if (format.format_tag != kFormatPcm) return false;
  const uint32_t bits = format.bits_per_sample;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (format.channels < 1 || format.channels > 8) return false;
  // Block align must equal the frame size exactly, for example 2 channels of 16 bits gives 4. This
  // lets MakeSecondary use block_align as frame_size.
  if (format.block_align != format.channels * bits / 8) return false;
  if (format.samples_per_sec < 1 || format.samples_per_sec > 384000) return false;
  return bytes >= 1 && bytes <= 0x0FFFFFFFu;
}

// A primary buffer has no data_. Position and lock calls on it return kErrInvalidParam, and Play
// returns kOk without mixing.
SoundBuffer* SoundBuffer::MakePrimary() {
  auto* buffer = new SoundBuffer();
  buffer->primary_ = true;
  buffer->flags_ = kBufferPrimary;
  return buffer;
}

Result SoundBuffer::MakeSecondary(const WaveFormat& format, uint32_t bytes, uint32_t flags,
                                  SoundBuffer** out) {
  *out = nullptr;
  if (!AcceptableBufferFormat(format, bytes)) return kErrBadFormat;
  auto data = std::make_shared<SampleData>();
  // *out stays null when allocation fails, and no buffer is created.
  if (!TryAllocate(bytes, [&] { data->bytes.assign(bytes, 0); })) {
    ReportOutOfMemory("a sound buffer of %u bytes", bytes);
    return kErrOutOfMemory;
  }
  auto* buffer = new SoundBuffer();
  *out = buffer;
  buffer->flags_ = flags;
  buffer->data_ = std::move(data);
  buffer->data_->format = format;
  buffer->data_->frame_size = format.block_align;
  // Frames round down. For example, 10 bytes at align 4 give 2 frames, and the last 2 bytes are
  // never mixed.
  buffer->data_->frames = bytes / format.block_align;
  // The gains start from volume 0 and pan 0.
  buffer->Recompute();
  return kOk;
}

SoundBuffer* SoundBuffer::Duplicate() {
  if (primary_ || !data_) return nullptr;
  auto* copy = new SoundBuffer();
  copy->flags_ = flags_;
  // Only the SampleData pointer is shared. Bytes written through either buffer's Unlock are heard
  // by both, but the copy starts stopped, at position 0, with default volume, pan and frequency.
  copy->data_ = data_;
  copy->Recompute();
  return copy;
}

SoundBuffer::~SoundBuffer() = default;

uint32_t SoundBuffer::Release() {
  if (--refs_ > 0) return refs_;
  {
    Mixer& mixer = Mixer::Get();
    std::lock_guard lock(mixer.mutex());
    // The buffer leaves the mixer's list under the lock before the delete, so the mixer thread
    // never mixes a freed buffer.
    mixer.RemoveBufferLocked(this);
  }
  delete this;
  return 0;
}

void SoundBuffer::Recompute() {
  // A positive pan lowers the left side, a negative one the right.
  gain_left_ = GainFromHundredthsDb(volume_ - std::max(pan_, 0));
  // The gains are 16.16 factors, applied in MixLocked with >> 16. For example, volume -500 with
  // pan 2000 gives the left -2500 and the right -500.
  gain_right_ = GainFromHundredthsDb(volume_ + std::min(pan_, 0));
}

Result SoundBuffer::GetStatus(uint32_t* status) {
  if (status == nullptr) return kErrInvalidParam;
  std::lock_guard lock(Mixer::Get().mutex());
  *status = (playing_ ? kStatusPlaying : 0) | (playing_ && looping_ ? kStatusLooping : 0);
  return kOk;
}

Result SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  if (primary_ || !data_) return kErrInvalidParam;
  Mixer& mixer = Mixer::Get();
  std::lock_guard lock(mixer.mutex());
  // Only the whole-frame part of the 32.32 position counts; the fraction is dropped.
  const uint32_t frame = static_cast<uint32_t>(position_ >> 32);
  if (play != nullptr) *play = frame * data_->frame_size;
  if (write != nullptr) {
    // While playing, the write cursor is one mixer period ahead, wrapped around the buffer. For
    // example, 1000 frames, frame 990 and a period of 256 give frame 246.
    const uint64_t ahead = playing_ ? static_cast<uint64_t>(mixer.period_frames()) : 0;
    *write = static_cast<uint32_t>((frame + ahead) % data_->frames) * data_->frame_size;
  }
  return kOk;
}

Result SoundBuffer::SetCurrentPosition(uint32_t offset) {
  if (primary_ || !data_) return kErrInvalidParam;
  std::lock_guard lock(Mixer::Get().mutex());
  const uint32_t frame = offset / data_->frame_size;
  // The offset rounds down to a whole frame, and the fraction is cleared. An offset beyond the
  // last frame restarts the buffer at frame 0.
  position_ = static_cast<uint64_t>(frame < data_->frames ? frame : 0) << 32;
  return kOk;
}

Result SoundBuffer::Play(uint32_t, uint32_t, uint32_t flags) {
  Mixer& mixer = Mixer::Get();
  std::lock_guard lock(mixer.mutex());
  if (primary_) return kOk;
  if (!mixer.is_open()) return kErrUninitialized;
  // The position is not reset, so Play after Stop resumes where the buffer stopped. A new Play
  // also replaces the looping choice.
  playing_ = true;
  looping_ = (flags & kPlayLooping) != 0;
  mixer.AddBufferLocked(this);
  return kOk;
}

Result SoundBuffer::Stop() {
  Mixer& mixer = Mixer::Get();
  std::lock_guard lock(mixer.mutex());
  // The position is kept, so a later Play resumes from it.
  playing_ = false;
  mixer.RemoveBufferLocked(this);
  return kOk;
}

Result SoundBuffer::SetVolume(int32_t volume) {
  if (volume < kVolumeMin || volume > kVolumeMax) return kErrInvalidParam;
  std::lock_guard lock(Mixer::Get().mutex());
  volume_ = volume;
  Recompute();
  return kOk;
}

Result SoundBuffer::GetVolume(int32_t* volume) {
  if (volume == nullptr) return kErrInvalidParam;
  std::lock_guard lock(Mixer::Get().mutex());
  *volume = volume_;
  return kOk;
}

Result SoundBuffer::SetPan(int32_t pan) {
  if (pan < -10000 || pan > 10000) return kErrInvalidParam;
  std::lock_guard lock(Mixer::Get().mutex());
  pan_ = pan;
  Recompute();
  return kOk;
}

Result SoundBuffer::SetFrequency(uint32_t frequency) {
  // 0 means the data's own rate; MixLocked falls back to samples_per_sec.
  if (frequency != 0 && (frequency < 100 || frequency > 200000)) return kErrInvalidParam;
  std::lock_guard lock(Mixer::Get().mutex());
  frequency_ = frequency;
  return kOk;
}

Result SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1,
                         void** region2, uint32_t* bytes2, uint32_t) {
  if (primary_ || !data_ || region1 == nullptr || bytes1 == nullptr) return kErrInvalidParam;
  const size_t size = data_->bytes.size();
  // bytes may not exceed the buffer size, so a range wraps at most once. A second Lock before
  // Unlock is refused.
  if (locked_ || bytes == 0 || offset >= size || bytes > size) return kErrInvalidParam;
  if (FaultSet(Fault::kLock)) return kErrFail;
  // For example, size 1000, offset 900 and 300 bytes give first = 100 and second = 200, taken from
  // the start of the buffer.
  const uint32_t first = static_cast<uint32_t>(std::min<size_t>(bytes, size - offset));
  const uint32_t second = bytes - first;
  if (second > 0 && (region2 == nullptr || bytes2 == nullptr)) return kErrInvalidParam;
  // The copy the caller writes into: as large as the locked stretch.
  if (staging_.size() < bytes &&
      !TryAllocate(bytes, [&] { staging_.resize(bytes); })) {
    ReportOutOfMemory("a locked stretch of a sound buffer (%u bytes)", bytes);
    return kErrOutOfMemory;
  }
  {
    std::lock_guard lock(Mixer::Get().mutex());
    // The copy is taken under the mixer's lock, which also guards the Unlock copies of any buffer
    // sharing these bytes.
    std::memcpy(staging_.data(), data_->bytes.data() + offset, first);
    if (second > 0) std::memcpy(staging_.data() + first, data_->bytes.data(), second);
  }
  locked_ = true;
  lock_offset_ = offset;
  lock_bytes_ = bytes;
  *region1 = staging_.data();
  *bytes1 = first;
  if (region2 != nullptr) *region2 = second > 0 ? staging_.data() + first : nullptr;
  if (bytes2 != nullptr) *bytes2 = second;
  return kOk;
}

Result SoundBuffer::Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) {
  // region1 must be the staging pointer that Lock returned.
  if (!locked_ || region1 != staging_.data()) return kErrInvalidParam;
  if (FaultSet(Fault::kUnlock)) {
    // A failing Unlock still ends the lock, but nothing is written back.
    locked_ = false;
    return kErrFail;
  }
  const size_t size = data_->bytes.size();
  const uint32_t first = static_cast<uint32_t>(std::min<size_t>(lock_bytes_, size - lock_offset_));
  // Lengths are clamped to the stretch that was locked. A smaller bytes1 commits only that prefix,
  // and a null region2 drops the wrapped part.
  bytes1 = std::min(bytes1, first);
  bytes2 = region2 != nullptr ? std::min(bytes2, lock_bytes_ - first) : 0;
  {
    std::lock_guard lock(Mixer::Get().mutex());
    std::memcpy(data_->bytes.data() + lock_offset_, staging_.data(), bytes1);
    if (bytes2 > 0) std::memcpy(data_->bytes.data(), staging_.data() + first, bytes2);
  }
  locked_ = false;
  return kOk;
}

Result SoundBuffer::SetFormat(const WaveFormat* format) {
  if (!primary_ || format == nullptr) return kErrInvalidParam;
  // The format is only stored; it does not change how anything is mixed.
  primary_format_ = *format;
  return kOk;
}

bool SoundBuffer::MixLocked(int32_t* accum, int frames, int device_rate) {
  // A buffer without frames stops at once.
  if (!playing_ || !data_ || data_->frames == 0) {
    playing_ = false;
    return false;
  }
  const SampleData& data = *data_;
  const uint64_t total = data.frames;
  const uint32_t rate = frequency_ != 0 ? frequency_ : data.format.samples_per_sec;
  // step is the source rate over the device rate in 32.32. For example, 22050 into 44100 gives
  // 0x80000000, which is half a frame per output frame.
  const uint64_t step = (static_cast<uint64_t>(rate) << 32) / static_cast<uint64_t>(device_rate);
  const int64_t gl = gain_left_;
  const int64_t gr = gain_right_;
  for (int i = 0; i < frames; ++i) {
    uint64_t frame = position_ >> 32;
    if (frame >= total) {
      // A non-looping buffer stops and rewinds here, and the rest of this period's accum is left
      // untouched. A looping one wraps but keeps the fraction.
      if (!looping_) {
        playing_ = false;
        position_ = 0;
        return false;
      }
      frame %= total;
      position_ = (frame << 32) | (position_ & 0xFFFFFFFFu);
    }
    const uint32_t frac = static_cast<uint32_t>(position_);
    int32_t l0, r0;
    ReadFrame(data, static_cast<uint32_t>(frame), &l0, &r0);
    int64_t l = l0, r = r0;
    // Linear interpolation between this frame and the next. For example, frac 0x40000000 (a
    // quarter), l0 = 1000 and l1 = 2000 give 1250. At the last frame, "next" is frame 0 when
    // looping, or else the same frame.
    if (frac != 0) {
      uint64_t next = frame + 1;
      if (next >= total) next = looping_ ? 0 : frame;
      int32_t l1, r1;
      ReadFrame(data, static_cast<uint32_t>(next), &l1, &r1);
      l += ((static_cast<int64_t>(l1) - l0) * frac) >> 32;
      r += ((static_cast<int64_t>(r1) - r0) * frac) >> 32;
    }
    // The result is added, not stored, so the other buffers mixed into accum are kept. A gain of
    // 65536 leaves the sample unchanged.
    accum[2 * i] += static_cast<int32_t>((l * gl) >> 16);
    accum[2 * i + 1] += static_cast<int32_t>((r * gr) >> 16);
    position_ += step;
  }
  // A buffer that reaches its end exactly at the end of this period stops now instead of on the
  // next call.
  if ((position_ >> 32) >= total && !looping_) {
    playing_ = false;
    position_ = 0;
    return false;
  }
  return true;
}

}  // namespace platform::audio
