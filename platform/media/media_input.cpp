/*
 * Opens a media file for FFmpeg's demuxers through a custom I/O context whose read and seek
 * callbacks serve bytes from a shared memory block or from a file descriptor. OpenFile and
 * OpenMemory build the Source, then Open gives it an I/O buffer and a format context, bounds
 * probing and reads the stream info; the format context calls back into the Source, so the
 * destructor closes it before the Source goes. OpenDecoder then builds a single-threaded codec
 * context for one stream. Free helpers route FFmpeg's log, note running out of memory once,
 * convert timestamps to 100 ns units and probe a container name from raw bytes.
 */
#include "platform/media/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/file_system.h"
#include "platform/memory.h"

namespace platform::media {

namespace {

constexpr int kIoBufferBytes = 32768;
// Opening looks at no more than this much of a file, for no longer than
// this much stream time, before it decides what the streams are.
constexpr int64_t kProbeBytes = 4 << 20;
// Five seconds, in the microseconds that max_analyze_duration takes.
constexpr int64_t kAnalyzeMicroseconds = 5 * 1000000;

void LogToDebugOutput(void* avcl, int level, const char* format, va_list args) {
  // FFmpeg's levels grow as messages get less severe, so warnings and everything chattier return
  // here and only errors and worse are passed on.
  if (level > AV_LOG_ERROR) return;
  char line[1024];
  int prefix = 1;
  va_list copy;
  // Formats from a copy, so the caller's va_list is left unconsumed.
  va_copy(copy, args);
  av_log_format_line(avcl, level, format, copy, line, sizeof line, &prefix);
  va_end(copy);
  std::string text = "kesto: media: ";
  text += line;
  platform::DebugOutput(text.c_str());
}

}  // namespace

void RouteMediaLibraryLog() {
  static std::once_flag once;
  // call_once lets openers on several threads install the callback a single time.
  std::call_once(once, [] { av_log_set_callback(LogToDebugOutput); });
}

bool NoteOutOfMemory(int av_result, const char* what, bool* told) {
  if (av_result != AVERROR(ENOMEM)) return false;
  // Only the first such result is reported; *told then stays set and later ones return true
  // silently.
  if (!*told) ReportOutOfMemory("%s", what);
  *told = true;
  return true;
}

int64_t StreamTimeOf(const AVStream* stream, int64_t timestamp, int64_t fallback) {
  if (timestamp == AV_NOPTS_VALUE || stream == nullptr) return fallback;
  int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  // Example: start_time 1000, time_base 1/1000 and timestamp 3500 give 2500 ms, which is
  // 25,000,000 units.
  return av_rescale_q(timestamp - start, stream->time_base, AVRational{1, 10000000});
}

// Where the demuxer's bytes come from: a memory block or a file descriptor.
struct MediaInput::Source {
  // When set, reads come from these bytes; otherwise fd is read.
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  int64_t position = 0;
  int fd = -1;
  int64_t file_size = -1;
  AVIOContext* io = nullptr;

  ~Source() {
    if (io != nullptr) {
      // Frees the buffer the context holds now, which avio may have replaced after the one Open
      // allocated.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (fd >= 0) platform::CloseFile(fd);
  }

  static int Read(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<Source*>(opaque);
    if (s->bytes) {
      const int64_t left = static_cast<int64_t>(s->bytes->size()) - s->position;
      if (left <= 0) return AVERROR_EOF;
      // Example: 100 bytes, position 90, size 32768 copies 10 bytes; the next call finds nothing
      // left and returns AVERROR_EOF.
      const int n = static_cast<int>(std::min<int64_t>(left, size));
      std::memcpy(buffer, s->bytes->data() + s->position, static_cast<size_t>(n));
      s->position += n;
      return n;
    }
    // For a file, position only follows the descriptor so that SEEK_CUR can be answered without
    // asking it.
    const int64_t n = platform::ReadFileBytes(s->fd, buffer, static_cast<size_t>(size));
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    s->position += n;
    return static_cast<int>(n);
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<Source*>(opaque);
    const int64_t size = s->bytes ? static_cast<int64_t>(s->bytes->size()) : s->file_size;
    // AVSEEK_SIZE asks only for the total size; a file of unknown size (-1) answers ENOSYS.
    if (whence & AVSEEK_SIZE) return size >= 0 ? size : AVERROR(ENOSYS);
    // AVSEEK_FORCE is just a hint and does not change how the target is found.
    whence &= ~AVSEEK_FORCE;
    int64_t target = 0;
    switch (whence) {
      case SEEK_SET:
        target = offset;
        break;
      case SEEK_CUR:
        target = s->position + offset;
        break;
      case SEEK_END:
        if (size < 0) return AVERROR(ENOSYS);
        target = size + offset;
        break;
      default:
        return AVERROR(EINVAL);
    }
    // Negative targets are refused; a target past the end is kept, and reads there give
    // AVERROR_EOF.
    if (target < 0) return AVERROR(EINVAL);
    // Memory needs no seek; a file's descriptor is moved before position is updated.
    if (!s->bytes && !platform::SeekFileTo(s->fd, target)) return AVERROR(EIO);
    s->position = target;
    return target;
  }
};

MediaInput::~MediaInput() {
  if (format_ != nullptr) avformat_close_input(&format_);
}

std::unique_ptr<MediaInput> MediaInput::OpenFile(const char* path, std::string* why) {
  RouteMediaLibraryLog();
  std::unique_ptr<MediaInput> input(new MediaInput());
  input->source_ = std::make_unique<Source>();
  input->source_->fd = path != nullptr ? platform::OpenFileForRead(path) : -1;
  if (input->source_->fd < 0) {
    // errno is still the one left by the failed open.
    if (why) *why = path == nullptr ? "no file name" : platform::FileErrorText(errno);
    return nullptr;
  }
  input->source_->file_size = platform::FileSizeOf(input->source_->fd);
  // On failure the returned-to-nothing input is destroyed, and its Source closes the descriptor.
  if (!input->Open(why)) return nullptr;
  return input;
}

std::unique_ptr<MediaInput> MediaInput::OpenMemory(
    std::shared_ptr<const std::vector<uint8_t>> bytes, std::string* why) {
  RouteMediaLibraryLog();
  if (!bytes) return nullptr;
  std::unique_ptr<MediaInput> input(new MediaInput());
  input->source_ = std::make_unique<Source>();
  input->source_->bytes = std::move(bytes);
  if (!input->Open(why)) return nullptr;
  return input;
}

bool MediaInput::Open(std::string* why) {
  // Allocated with av_malloc because avio owns this buffer and may free or replace it.
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return OutOfMemory(why);
  source_->io = avio_alloc_context(buffer, kIoBufferBytes, 0, source_.get(), &Source::Read, nullptr,
                                   &Source::Seek);
  if (source_->io == nullptr) {
    // The context did not take the buffer, so it is freed here; once taken, the Source's
    // destructor frees it.
    av_free(buffer);
    return OutOfMemory(why);
  }
  format_ = avformat_alloc_context();
  if (format_ == nullptr) return OutOfMemory(why);
  format_->pb = source_->io;
  // With custom I/O, closing the format context leaves pb alone; the Source owns and frees it.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->probesize = kProbeBytes;
  format_->max_analyze_duration = kAnalyzeMicroseconds;
  // At most 1 MB is read to guess the container, before the larger kProbeBytes bound for stream
  // analysis.
  format_->format_probesize = 1 << 20;
  // Only local, plain demuxing: no protocol may open another file or a
  // network address named inside a playlist or a reference.
  format_->protocol_whitelist = av_strdup("none");
  // No URL is given: every byte comes through pb.
  int r = avformat_open_input(&format_, nullptr, nullptr, nullptr);
  if (r < 0) {
    // avformat_open_input frees the context on failure.
    format_ = nullptr;
    if (r == AVERROR(ENOMEM)) return OutOfMemory(why);
    if (why) *why = "not a media file the demuxers know";
    return false;
  }
  r = avformat_find_stream_info(format_, nullptr);
  if (r < 0) {
    if (r == AVERROR(ENOMEM)) return OutOfMemory(why);
    if (why) *why = "its streams cannot be read";
    return false;
  }
  return true;
}

bool MediaInput::OutOfMemory(std::string* why) {
  ReportOutOfMemory("opening a media file");
  if (why) *why = "memory ran out";
  return false;
}

int MediaInput::BestStream(int media_type) const {
  const int i =
      av_find_best_stream(format_, static_cast<AVMediaType>(media_type), -1, -1, nullptr, 0);
  return i >= 0 ? i : -1;
}

AVCodecContext* MediaInput::OpenDecoder(int stream_index, std::string* why) const {
  // An out-of-range index returns null without setting a reason.
  if (stream_index < 0 || static_cast<unsigned>(stream_index) >= format_->nb_streams)
    return nullptr;
  const AVStream* stream = format_->streams[stream_index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) {
    if (why) *why = "no decoder for its codec";
    return nullptr;
  }
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr) {
    OutOfMemory(why);
    return nullptr;
  }
  if (const int r = avcodec_parameters_to_context(context, stream->codecpar); r < 0) {
    if (r == AVERROR(ENOMEM)) OutOfMemory(why);
    avcodec_free_context(&context);
    return nullptr;
  }
  context->thread_count = 1;
  // The product is taken in 64 bits: 4096 × 4096 is 16,777,216 pixels.
  context->max_pixels = static_cast<int64_t>(kMaxFrameSide) * kMaxFrameSide;
  // The decoder then reads packet timestamps in the stream's own time base.
  context->pkt_timebase = stream->time_base;
  if (const int r = avcodec_open2(context, codec, nullptr); r < 0) {
    if (r == AVERROR(ENOMEM)) {
      OutOfMemory(why);
    } else if (why) {
      *why = "its decoder refuses the stream";
    }
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

std::string ProbedFormatName(const uint8_t* data, size_t size) {
  RouteMediaLibraryLog();
  // Example: a 5 MB buffer is probed from its first 1,048,576 bytes only.
  const size_t n = std::min<size_t>(size, 1 << 20);
  std::vector<uint8_t> padded;
  // The probe needs AVPROBE_PADDING_SIZE zeroed bytes after the data, hence the copy into a
  // larger, zero-filled buffer.
  if (!TryAllocate(n + AVPROBE_PADDING_SIZE, [&] { padded.assign(n + AVPROBE_PADDING_SIZE, 0); })) {
    ReportOutOfMemory("a look at %zu bytes of a media file", n);
    return "";
  }
  if (n > 0) std::memcpy(padded.data(), data, n);
  AVProbeData probe{};
  // An empty name leaves the guess to the bytes alone, with no file extension to go by.
  probe.filename = "";
  probe.buf = padded.data();
  probe.buf_size = static_cast<int>(n);
  const AVInputFormat* format = av_probe_input_format(&probe, 1);
  return format != nullptr && format->name != nullptr ? format->name : "";
}

std::string MediaInput::FormatName() const {
  return format_ != nullptr && format_->iformat != nullptr ? format_->iformat->name : "";
}

}  // namespace platform::media
