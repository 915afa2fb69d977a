// SSE2 kernels of the sprite loops, eight 5-6-5 pixels at a time. Every
// x86-64 processor has SSE2; the AVX2 kernels store their turned rows'
// texels, eight at a time, through these too.
#pragma once

#include <cstdint>

#include "platform/video3d/raster_simd.h"
#include "platform/video3d/span_sprite.h"

#if KESTO_RASTER_X86

namespace platform::video3d::raster {
namespace {  // local to each including file (see raster_kinds.h)

// Eight texels into eight target pixels; `lanes` marks the pixels this call
// may write (all ones or zero per 16-bit lane). Returns the lanes written.
KESTO_PIXEL __m128i SpriteStore8(const SpriteRule& r, uint8_t* dst, __m128i raw, __m128i lanes) {
  __m128i keep = lanes;
  if (r.alpha_test) keep = _mm_and_si128(keep, _mm_srai_epi16(raw, 15));
  if (r.key_on) {
    const __m128i keyed =
        _mm_cmpeq_epi16(_mm_and_si128(raw, _mm_set1_epi16(static_cast<int16_t>(r.key_mask))),
                        _mm_set1_epi16(static_cast<int16_t>(r.key)));
    keep = _mm_andnot_si128(keyed, keep);
  }
  const __m128i v =
      _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(raw, _mm_set1_epi16(0x7FE0)), 1),
                                _mm_and_si128(_mm_srli_epi16(raw, 4), _mm_set1_epi16(0x20))),
                   _mm_and_si128(raw, _mm_set1_epi16(0x1F)));
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                   _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, old)));
  return keep;
}

// Pixels written, from the written lanes subtracted from zero per vector.
KESTO_PIXEL uint64_t SumLanes(__m128i tally) {
  __m128i sum = _mm_madd_epi16(tally, _mm_set1_epi16(1));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
}

// Lanes k >= from of eight 16-bit lanes.
KESTO_PIXEL __m128i LanesFrom(int from) {
  return _mm_cmpgt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                         _mm_set1_epi16(static_cast<int16_t>(from - 1)));
}

// An upright sprite row of eight pixels or more. The last vector overlaps
// the one before it; the pixels already done are left alone.
KESTO_PIXEL uint64_t SpriteRowUprightSse2(const SpriteRule& r, const uint8_t* texels, uint8_t* dst,
                                          int count) {
  const __m128i all = _mm_set1_epi16(-1);
  __m128i tally = _mm_setzero_si128();
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 2 * i));
    tally = _mm_sub_epi16(tally, SpriteStore8(r, dst + 2 * i, raw, all));
  }
  if (i < count) {
    const int j = count - 8;
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 2 * j));
    tally = _mm_sub_epi16(tally, SpriteStore8(r, dst + 2 * j, raw, LanesFrom(i - j)));
  }
  return SumLanes(tally);
}

}  // namespace

}  // namespace platform::video3d::raster

#endif
