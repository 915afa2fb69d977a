// How loud MIDI music comes out of the mixer, started through the library's
// public entry point on either engine: a typical General MIDI arrangement
// sits near mastered music (which plays 9 to 12 dB below full scale), a lone
// piano is quieter but well audible, and a dense piece (every channel in
// loud chords, drums) stays below full scale.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "kesto/kesto.h"
#include "kesto/sound/sound_fixture.h"
#include "support/scoped_temp_dir.h"

namespace sound_test {
namespace {

constexpr uint32_t kTicksPerQuarter = 480;  // at 120 beats a minute: 960 a second

// One track's events at absolute ticks, written as a Standard MIDI File track.
class Track {
 public:
  void At(uint32_t tick, std::initializer_list<uint8_t> bytes) { events_.push_back({tick, bytes}); }
  void Note(uint32_t tick, uint32_t length, uint8_t channel, uint8_t key, uint8_t velocity) {
    At(tick, {static_cast<uint8_t>(0x90 | channel), key, velocity});
    At(tick + length, {static_cast<uint8_t>(0x80 | channel), key, 0});
  }
  void Controls(uint8_t channel, uint8_t program, uint8_t volume, uint8_t expression) {
    At(0, {static_cast<uint8_t>(0xC0 | channel), program});
    At(0, {static_cast<uint8_t>(0xB0 | channel), 7, volume});
    At(0, {static_cast<uint8_t>(0xB0 | channel), 11, expression});
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events = events_;
    // Note-offs before note-ons on the same tick, so a repeated key sounds again.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return (a.second[0] & 0xF0) == 0x80 && (b.second[0] & 0xF0) != 0x80;
    });
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const auto& [tick, bytes] : events) {
      Delta(body, tick - now);
      now = tick;
      body.insert(body.end(), bytes.begin(), bytes.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> out = {'M', 'T', 'r', 'k'};
    Put32Be(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  static void Put32Be(std::vector<uint8_t>& v, uint32_t x) {
    for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<uint8_t>(x >> shift));
  }

 private:
  static void Delta(std::vector<uint8_t>& v, uint32_t t) {
    std::vector<uint8_t> d = {static_cast<uint8_t>(t & 0x7F)};
    while (t >>= 7) d.insert(d.begin(), static_cast<uint8_t>(0x80 | (t & 0x7F)));
    v.insert(v.end(), d.begin(), d.end());
  }
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> events_;
};

std::vector<uint8_t> File(const Track& track) {
  std::vector<uint8_t> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  v.push_back(static_cast<uint8_t>(kTicksPerQuarter >> 8));
  v.push_back(static_cast<uint8_t>(kTicksPerQuarter & 0xFF));
  const std::vector<uint8_t> t = track.Bytes();
  v.insert(v.end(), t.begin(), t.end());
  return v;
}

constexpr uint32_t kQuarter = kTicksPerQuarter;
constexpr uint32_t kEighth = kQuarter / 2;
constexpr uint32_t kBar = 4 * kQuarter;

// Four bars of an ordinary arrangement at the General MIDI defaults (channel
// volume 100, expression 127) and ordinary velocities: a piano tune in
// eighths, electric piano chords in halves, a bass in quarters and a drum kit.
std::vector<uint8_t> TypicalPiece() {
  Track t;
  t.At(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 120 beats a minute
  t.Controls(0, 0, 100, 127);                     // piano
  t.Controls(1, 4, 100, 127);                     // electric piano
  t.Controls(2, 33, 100, 127);                    // fingered bass
  t.At(0, {0xB9, 7, 100});
  const uint8_t roots[4] = {60, 57, 53, 55};  // C, Am, F, G
  const uint8_t tune[8] = {0, 4, 7, 12, 7, 4, 2, 4};
  for (uint32_t bar = 0; bar < 4; ++bar) {
    const uint8_t root = roots[bar];
    const uint8_t third = static_cast<uint8_t>(root + (bar == 1 ? 3 : 4));
    for (uint32_t i = 0; i < 8; ++i)
      t.Note(bar * kBar + i * kEighth, kEighth, 0, static_cast<uint8_t>(root + 12 + tune[i]), 100);
    for (uint32_t half = 0; half < 2; ++half)
      for (uint8_t key : {root, third, static_cast<uint8_t>(root + 7)})
        t.Note(bar * kBar + half * 2 * kQuarter, 2 * kQuarter, 1, key, 80);
    for (uint32_t beat = 0; beat < 4; ++beat) {
      t.Note(bar * kBar + beat * kQuarter, kQuarter, 2, static_cast<uint8_t>(root - 24), 100);
      t.Note(bar * kBar + beat * kQuarter, kEighth, 9, beat % 2 ? 38 : 36, 100);  // kick, snare
    }
    for (uint32_t i = 0; i < 8; ++i)
      t.Note(bar * kBar + i * kEighth, kEighth, 9, 42, 80);  // hi-hat
  }
  return File(t);
}

// The same piece with every velocity and channel volume at the top, fifteen
// channels in four-note chords struck on every beat, and a drum kit with
// crash cymbals: about as much as the General MIDI set can put out at once.
std::vector<uint8_t> DensePiece() {
  Track t;
  t.At(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  const uint8_t programs[15] = {0, 16, 19, 30, 48, 50, 56, 61, 62, 80, 81, 87, 33, 38, 91};
  for (uint8_t ch = 0, i = 0; ch < 16; ++ch) {
    if (ch == 9) continue;
    t.Controls(ch, programs[i++], 127, 127);
  }
  t.At(0, {0xB9, 7, 127});
  t.At(0, {0xB9, 11, 127});
  for (uint32_t beat = 0; beat < 16; ++beat) {
    const uint32_t at = beat * kQuarter;
    for (uint8_t ch = 0; ch < 16; ++ch) {
      if (ch == 9) continue;
      const uint8_t base = static_cast<uint8_t>(36 + 3 * ch);
      for (uint8_t step : {0, 4, 7, 12})
        t.Note(at, kQuarter, ch, static_cast<uint8_t>(base + step), 127);
    }
    for (uint8_t drum : {36, 38, 49, 57, 42}) t.Note(at, kQuarter, 9, drum, 127);
    t.Note(at + kEighth, kEighth, 9, 46, 127);
  }
  return File(t);
}

// A piano alone at velocity 100: one soft instrument.
std::vector<uint8_t> SoloPiano() {
  Track t;
  t.At(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  t.Controls(0, 0, 100, 127);
  const uint8_t tune[8] = {60, 64, 67, 72, 67, 64, 62, 64};
  for (uint32_t i = 0; i < 32; ++i) t.Note(i * kEighth, kEighth, 0, tune[i % 8], 100);
  return File(t);
}

struct Level {
  double rms_db;  // decibels below full scale
  double peak_db;
  int at_full_scale;  // samples at the clip level
};

Level Measure(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  int peak = 0, clipped = 0;
  for (size_t i = from; i < to; ++i) {
    sum += static_cast<double>(s[i]) * s[i];
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    clipped += s[i] >= 32767 || s[i] <= -32768;
  }
  const double rms = std::sqrt(sum / static_cast<double>(to - from));
  return {20 * std::log10(std::max(rms, 1e-9) / 32768.0),
          20 * std::log10(std::max(peak, 1) / 32768.0), clipped};
}

class MusicLevelTest : public SoundTest {
 protected:
  // `seconds` of a piece started through the public entry point, mixed in
  // pump-sized pieces as a program's frames would let it play.
  std::vector<int16_t> PlayPiece(const std::vector<uint8_t>& smf, int engine, int seconds) {
    MusicEngine = engine;
    EXPECT_EQ(0, InitializeSoundSystem());
    std::ofstream("piece.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
    EXPECT_EQ(0, StartMusicFile("piece.mid", 3));
    std::vector<int16_t> all;
    for (int i = 0; i < 60 * seconds; ++i) {
      const std::vector<int16_t> piece = Render(frames_per_pump_);
      all.insert(all.end(), piece.begin(), piece.end());
      const int saved = frames_per_pump_;
      frames_per_pump_ = 0;
      Pump();
      frames_per_pump_ = saved;
    }
    EXPECT_EQ(0, HaltMusic());
    ShutdownSoundSystem();
    return all;
  }
  ScopedTempDir dir_{true};
};

TEST_F(MusicLevelTest, TypicalMidiSitsNearOtherMusicAndADensePieceDoesNotClip) {
  const size_t second = 2 * 44100;
  for (int engine : {1, 0}) {
    SCOPED_TRACE(engine);
    // The middle of the eight seconds, past the first notes and before the loop.
    const std::vector<int16_t> typical = PlayPiece(TypicalPiece(), engine, 8);
    const Level t = Measure(typical, second, 7 * second);
    EXPECT_GT(t.rms_db, -18.0);
    EXPECT_LT(t.rms_db, -8.0);
    EXPECT_EQ(t.at_full_scale, 0);

    // A lone piano is quieter than a band, but well audible.
    const std::vector<int16_t> piano = PlayPiece(SoloPiano(), engine, 4);
    const Level p = Measure(piano, second / 2, 3 * second);
    EXPECT_GT(p.rms_db, -28.0);
    EXPECT_LT(p.rms_db, t.rms_db);

    const std::vector<int16_t> dense = PlayPiece(DensePiece(), engine, 8);
    const Level d = Measure(dense, 0, dense.size());
    EXPECT_EQ(d.at_full_scale, 0);
    EXPECT_LT(d.peak_db, -0.5);
    // Louder than the typical piece still, not squeezed down to it.
    EXPECT_GT(d.rms_db, t.rms_db);
  }
}

}  // namespace
}  // namespace sound_test
