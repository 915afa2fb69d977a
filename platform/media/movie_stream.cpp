/*
 * Plays a movie file by decoding its video into a surface and feeding its sound to the mixer, on a
 * stream clock in 100 ns units that runs on the library's clock. MovieStream owns an Impl holding
 * the video decoder, the optional MovieAudio source and the clock state. A StreamSample ties the
 * stream to one surface rectangle, and each Update asks Impl::Advance to write the newest due
 * frame there. The calls go in this order: AddVideoStream, and AddDefaultAudio if wanted, before
 * OpenFile, then CreateSample, SetState(kRun) and Update. A pending FrameEvent and its
 * StreamSample point at each other, and each side clears the other's pointer when it is destroyed
 * or replaced.
 */
#include "platform/media/movie_stream.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/clock.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/video_decoder.h"

namespace platform::media {

namespace video = platform::video;
namespace audio = platform::audio;

namespace {

// Raised by each constructor and lowered by each destructor; LiveMovieStreamCount reports it.
int g_live_streams = 0;

// A stream that has fallen this far behind its clock jumps to it instead
// of decoding every frame in between.
constexpr int64_t kCatchUpLimit = 2 * kTimeUnitsPerSecond;
// Bounds the loop in Advance, so a stream with stalled frame times cannot hold one update forever.
constexpr int kMaxFramesPerUpdate = 120;

// The movie's sound, decoded on the output's thread under the mixer's lock.
class MovieAudio : public audio::PullSource {
 public:
  explicit MovieAudio(std::unique_ptr<AudioDecoder> decoder) : decoder_(std::move(decoder)) {}
  // `frames` counts stereo frames, so scratch holds two interleaved samples per frame. With frames
  // = 512, scratch has 1024 samples; if Read gives only 300 frames, just the first 600 accumulator
  // slots are added to. The result turns false once the decoder reports its end.
  bool MixInto(int32_t* accum, int frames, int) override {
    scratch_.resize(2 * static_cast<size_t>(frames));
    const int got = decoder_->Read(scratch_.data(), frames, false, nullptr);
    for (int i = 0; i < 2 * got; ++i) accum[i] += scratch_[static_cast<size_t>(i)];
    return !decoder_->ended();
  }
  AudioDecoder& decoder() { return *decoder_; }

 private:
  std::unique_ptr<AudioDecoder> decoder_;
  std::vector<int16_t> scratch_;
};

uint64_t NowNs() { return platform::CurrentClock().NowNanoseconds(); }

}  // namespace

struct MovieStream::Impl {
  video::DirectDraw* object = nullptr;
  bool want_audio = false;
  bool mixer_open = false;
  bool opened = false;
  std::unique_ptr<VideoDecoder> video;
  bool lookahead = false;  // the decoder holds a frame not yet shown
  std::unique_ptr<MovieAudio> sound;
  bool running = false;
  // Stream time at the last stop or seek; while stopped, Now returns exactly this.
  int64_t base_time = 0;
  // Library-clock time at which base_time was true; only meaningful while running.
  uint64_t run_start_ns = 0;

  int64_t Now() const {
    if (!running) return base_time;
    // With base_time 5,000,000 (0.5 s) and 30,000,000 ns elapsed, this gives 5,000,000 + 300,000,
    // which is 0.53 s.
    return base_time + static_cast<int64_t>((NowNs() - run_start_ns) / 100);
  }

  void StartSound() {
    if (!sound) return;
    audio::Mixer& mixer = audio::Mixer::Get();
    std::lock_guard lock(mixer.mutex());
    // A soundtrack that has already ended is not added again on a later run.
    if (!sound->decoder().ended()) mixer.AddSourceLocked(sound.get());
  }
  void StopSound() {
    if (!sound) return;
    audio::Mixer& mixer = audio::Mixer::Get();
    std::lock_guard lock(mixer.mutex());
    // Called before `sound` is reset, so the mixer never keeps a pointer to a freed MovieAudio.
    mixer.RemoveSourceLocked(sound.get());
  }

  void Write(video::Surface* surface, const video::Rect& rect) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    // A surface lost with its display takes no frame; the stream goes on.
    if (Failed(surface->Lock(&rect, video::kLockWait | video::kLockWriteOnly, &pixels, &pitch)))
      return;
    // Converts whatever frame the decoder holds now; a failed conversion leaves the surface as it
    // was.
    video->Convert(pixels, pitch, surface->format());
    surface->Unlock();
  }

  // Shows the newest frame that is due; kPending when none is.
  Result Advance(video::Surface* surface, const video::Rect& rect) {
    if (!video) return kEndOfStream;
    const int64_t t = Now();
    if (!lookahead) {
      if (!video->Next()) return kEndOfStream;
      lookahead = true;
    }
    // The decoded frame stays as lookahead, so the next call checks it again without decoding.
    if (video->frame_time() > t) return kPending;
    // At t = 3 s with the held frame at 0.5 s, the 2.5 s gap exceeds the limit, so the decoder
    // jumps near t. If the seek is refused, the loop below walks the frames, at most 120 per
    // update.
    if (t - video->frame_time() > kCatchUpLimit && video->Seek(t)) {
      lookahead = false;
      if (!video->Next()) return kEndOfStream;
      lookahead = true;
    }
    // Frames whose times do not advance (a damaged stream) are all due at
    // once: one update shows a bounded number of them.
    for (int shown = 0; shown < kMaxFramesPerUpdate; ++shown) {
      Write(surface, rect);
      lookahead = false;
      if (!video->Next()) break;  // the next update reports the end
      lookahead = true;
      // Stops with the first frame not yet due held as lookahead; each due frame before it was
      // written in turn, so the surface ends on the newest.
      if (video->frame_time() > t) break;
    }
    return kOk;
  }
};

FrameEvent::~FrameEvent() {
  // A sample still waiting loses its event, so its Poll will not touch freed memory.
  if (waiting_ != nullptr) waiting_->event_ = nullptr;
}

bool FrameEvent::Wait(uint32_t) {
  // The timeout is not used: a wait is one poll, which may advance the stream and set the event.
  if (!set_ && waiting_ != nullptr) waiting_->Poll();
  return set_;
}

StreamSample::StreamSample(MovieStream* stream, video::Surface* surface, const video::Rect& rect)
    : stream_(stream), surface_(surface), rect_(rect) {
  stream_->AddRef();
  surface_->AddRef();
}

StreamSample::~StreamSample() {
  // Unlinks the event so its Wait no longer calls into this freed sample.
  if (event_ != nullptr) event_->waiting_ = nullptr;
  surface_->Release();
  stream_->Release();
}

uint32_t StreamSample::Release() {
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

Result StreamSample::Update(FrameEvent* event) {
  MovieStream::Impl& s = *stream_->impl_;
  // A stopped stream never advances, and no event is registered.
  if (!s.running) return kErrNotRunning;
  if (event_ != nullptr) {
    // A new request replaces one still waiting.
    event_->waiting_ = nullptr;
    event_ = nullptr;
  }
  const Result r = s.Advance(surface_, rect_);
  if (r == kPending && event != nullptr) {
    // An event already waited on by another sample is taken from it; that sample then has no
    // pending request.
    if (event->waiting_ != nullptr) event->waiting_->event_ = nullptr;
    // Reset before linking, so Wait returns false until Poll finds the frame due.
    event->Reset();
    event->waiting_ = this;
    event_ = event;
  }
  return r;
}

void StreamSample::Poll() {
  MovieStream::Impl& s = *stream_->impl_;
  if (event_ == nullptr || !s.running) return;
  const Result r = s.Advance(surface_, rect_);
  if (r == kPending) return;
  // Done (a frame, or the end): the event says so; the next Update tells which.
  event_->Set();
  event_->waiting_ = nullptr;
  event_ = nullptr;
}

Result StreamSample::GetSurface(video::Surface** surface, video::Rect* rect) {
  if (surface == nullptr) return kErrInvalidArg;
  // The caller receives its own reference and must release it.
  surface_->AddRef();
  *surface = surface_;
  if (rect != nullptr) *rect = rect_;
  return kOk;
}

MovieStream::MovieStream() : impl_(std::make_unique<Impl>()) { ++g_live_streams; }

MovieStream::~MovieStream() {
  impl_->StopSound();
  impl_->sound.reset();
  // The mixer is closed only if this stream opened it, which balances the Open in AddDefaultAudio.
  if (impl_->mixer_open) audio::Mixer::Get().Close();
  if (impl_->object != nullptr) impl_->object->Release();
  --g_live_streams;
}

int LiveMovieStreamCount() { return g_live_streams; }

Result MovieStream::Create(MovieStream** out) {
  if (out == nullptr) return kErrInvalidArg;
  *out = new MovieStream();
  return kOk;
}

uint32_t MovieStream::Release() {
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

Result MovieStream::AddVideoStream(video::DirectDraw* object) {
  if (object == nullptr) return kErrInvalidArg;
  // Replacing the object releases the reference held on the previous one.
  if (impl_->object != nullptr) impl_->object->Release();
  object->AddRef();
  impl_->object = object;
  return kOk;
}

Result MovieStream::AddDefaultAudio() {
  if (!impl_->mixer_open) {
    if (audio::Mixer::Get().Open() != audio::kOk) return kErrNoAudio;
    impl_->mixer_open = true;
  }
  // OpenFile reads this flag, so it has effect only before the file is opened.
  impl_->want_audio = true;
  return kOk;
}

Result MovieStream::OpenFile(const char* path) {
  if (path == nullptr) return kErrInvalidArg;
  // A stream opens one file in its lifetime; a second call fails.
  if (impl_->opened) return kErrFail;
  open_problem_.clear();
  std::unique_ptr<MediaInput> input = MediaInput::OpenFile(path, &open_problem_);
  if (!input) return kErrCannotOpen;
  // Counts as open even when no video decoder results, and open_problem_ may then hold the
  // decoder's reason although kOk is returned.
  impl_->opened = true;
  // A file without a video stream opens; its frame size is then 0.
  impl_->video = VideoDecoder::Open(std::move(input), &open_problem_);
  if (impl_->want_audio) {
    std::string ignored;
    // Audio reads a separate input of the same path, since the video decoder makes its input
    // discard every other stream. Audio failures are silent: `sound` stays null and the movie
    // plays mute.
    std::unique_ptr<MediaInput> second = MediaInput::OpenFile(path, &ignored);
    std::unique_ptr<AudioDecoder> decoder =
        second ? AudioDecoder::Open(std::move(second), audio::Mixer::Get().rate(), &ignored)
               : nullptr;
    if (decoder) impl_->sound = std::make_unique<MovieAudio>(std::move(decoder));
  }
  return kOk;
}

Result MovieStream::GetFrameSize(int* width, int* height) {
  if (!impl_->opened) return kErrNotOpen;
  if (width != nullptr) *width = impl_->video ? impl_->video->width() : 0;
  if (height != nullptr) *height = impl_->video ? impl_->video->height() : 0;
  return kOk;
}

Result MovieStream::GetStopPosition(int64_t* stop) {
  if (stop == nullptr) return kErrInvalidArg;
  if (!impl_->opened) return kErrNotOpen;
  *stop = impl_->video ? impl_->video->duration() : 0;
  return kOk;
}

Result MovieStream::GetTimePerFrame(int64_t* time) {
  if (time == nullptr) return kErrInvalidArg;
  if (!impl_->opened) return kErrNotOpen;
  *time = impl_->video ? impl_->video->time_per_frame() : 0;
  return kOk;
}

Result MovieStream::CreateSample(video::Surface* surface, StreamSample** out) {
  if (out == nullptr) return kErrInvalidArg;
  *out = nullptr;
  // A sample needs decoded video and a DirectDraw object to make or check surfaces.
  if (!impl_->opened || !impl_->video || impl_->object == nullptr) return kErrNotOpen;
  const int w = impl_->video->width(), h = impl_->video->height();
  video::Surface* made = nullptr;
  if (surface == nullptr) {
    video::SurfaceDesc desc;
    desc.caps = video::kCapsOffscreenPlain | video::kCapsSystemMemory;
    desc.width = w;
    desc.height = h;
    desc.has_format = true;
    if (Failed(impl_->object->GetDisplayMode(nullptr, nullptr, &desc.format))) return kErrFail;
    // Out of memory (said on stderr) is passed on as it came.
    if (const Result r = impl_->object->CreateSurface(desc, &made); Failed(r)) return r;
    surface = made;
  }
  // A surface larger than the frame is accepted; the frame fills only the rectangle at its
  // top-left.
  if (surface->width() < w || surface->height() < h) {
    if (made != nullptr) made->Release();
    return kErrInvalidArg;
  }
  *out = new StreamSample(this, surface, video::Rect{0, 0, w, h});
  // The sample's constructor added its own reference, so the creation reference is dropped.
  if (made != nullptr) made->Release();  // the sample holds it now
  return kOk;
}

Result MovieStream::SetState(StreamState state) {
  Impl& s = *impl_;
  if (!s.opened) return kErrNotOpen;
  // Setting the state the stream already has does nothing.
  if (state == StreamState::kRun && !s.running) {
    s.run_start_ns = NowNs();
    s.running = true;
    s.StartSound();
  } else if (state == StreamState::kStop && s.running) {
    // Must run while `running` is still true, so the elapsed time is folded in. A run started at 0
    // and stopped after 1.5 s leaves base_time at 15,000,000.
    s.base_time = s.Now();
    s.running = false;
    s.StopSound();
  }
  return kOk;
}

Result MovieStream::GetState(StreamState* state) {
  if (state == nullptr) return kErrInvalidArg;
  *state = impl_->running ? StreamState::kRun : StreamState::kStop;
  return kOk;
}

Result MovieStream::Pause() { return SetState(StreamState::kStop); }

Result MovieStream::GetTime(int64_t* time) {
  if (time == nullptr) return kErrInvalidArg;
  *time = impl_->Now();
  return kOk;
}

Result MovieStream::Seek(int64_t time) {
  Impl& s = *impl_;
  if (!s.opened) return kErrNotOpen;
  if (time < 0) time = 0;
  s.base_time = time;
  // Resetting the run start makes Now restart from `time`, whether the stream is running or
  // stopped.
  s.run_start_ns = NowNs();
  if (s.video) {
    s.video->Seek(time);
    // The held frame belongs to the old position, so it is dropped; the decoder's Seek result is
    // not checked.
    s.lookahead = false;
  }
  if (s.sound) {
    audio::Mixer& mixer = audio::Mixer::Get();
    // The lock keeps this seek from overlapping MixInto on the output thread.
    std::lock_guard lock(mixer.mutex());
    s.sound->decoder().Seek(time);
    if (s.running) mixer.AddSourceLocked(s.sound.get());
  }
  return kOk;
}

}  // namespace platform::media
