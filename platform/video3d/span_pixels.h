// How the plain span loops read each texture format and write each target
// format, address texels, and combine and blend one pixel's channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/video3d/raster_kinds.h"

namespace platform::video3d::raster {
namespace {  // local to each including file (see raster_kinds.h)

// round(a * b / 255) for bytes, exactly.
KESTO_PIXEL int Mul8(int a, int b) {
  // Adding 128 rounds, and adding t >> 8 before the final shift stands in for dividing by 255
  // rather than 256: 255 * 255 gives t = 65153, then (65153 + 254) >> 8 = 255; 128 * 128 gives
  // (16512 + 64) >> 8 = 64.
  const int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// x is a texel index, not a byte offset: 4 bytes per texel for the 32-bit kinds and 2 for every
// other kind; memcpy reads a row at any alignment.
template <TexKind T>
KESTO_PIXEL uint32_t FetchRaw(const uint8_t* row, int x) {
  if constexpr (T == TexKind::k8888 || T == TexKind::kX888) {
    uint32_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 4, 4);
    return v;
  } else {
    uint16_t v;
    std::memcpy(&v, row + static_cast<size_t>(x) * 2, 2);
    return v;
  }
}

template <TexKind T>
KESTO_PIXEL Argb Decode(uint32_t v) {
  if constexpr (T == TexKind::k565) {
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    // Each field is widened by repeating its top bits in the low ones, so a full 5-bit 31 becomes
    // 248 | 7 = 255 and 0 stays 0.
    return {255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
  } else if constexpr (T == TexKind::k555 || T == TexKind::k1555) {
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    // The single alpha bit maps to fully opaque or fully clear, nothing in between.
    const int a = T == TexKind::k1555 ? ((v & 0x8000) ? 255 : 0) : 255;
    return {a, (r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2)};
  } else if constexpr (T == TexKind::k4444) {
    // Multiplying a nibble by 17 spans 0..255 exactly (15 * 17 = 255); the top nibble is alpha.
    return {static_cast<int>((v >> 12) & 15) * 17, static_cast<int>((v >> 8) & 15) * 17,
            static_cast<int>((v >> 4) & 15) * 17, static_cast<int>(v & 15) * 17};
  } else if constexpr (T == TexKind::k8888) {
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255),
            static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
  } else if constexpr (T == TexKind::kX888) {
    return {255, static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
            static_cast<int>(v & 255)};
  } else {
    // Untextured kinds decode as opaque white, so modulating by it leaves the diffuse colour
    // unchanged.
    return {255, 255, 255, 255};
  }
}

template <DstKind D>
KESTO_PIXEL uint32_t LoadDst(const uint8_t* p) {
  if constexpr (D == DstKind::k8888) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  } else {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  }
}

template <DstKind D>
KESTO_PIXEL Argb UnpackDst(uint32_t v) {
  // A 32-bit target is read as X888: its top byte is ignored and alpha comes back as 255.
  if constexpr (D == DstKind::k565) return Decode<TexKind::k565>(v);
  if constexpr (D == DstKind::k555) return Decode<TexKind::k555>(v);
  return Decode<TexKind::kX888>(v);
}

template <DstKind D>
KESTO_PIXEL void StoreDst(uint8_t* p, int r, int g, int b) {
  if constexpr (D == DstKind::k565) {
    // Channels are narrowed by dropping low bits with no rounding; a 32-bit store leaves the top
    // byte zero.
    const uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    std::memcpy(p, &v, 2);
  } else if constexpr (D == DstKind::k555) {
    const uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    std::memcpy(p, &v, 2);
  } else {
    const uint32_t v = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                       static_cast<uint32_t>(b);
    std::memcpy(p, &v, 4);
  }
}

// Returns a factor on the 0..255 scale that Mul8 expects; any selector not listed gives 0.
KESTO_PIXEL int Factor(uint32_t sel, int src_c, int src_a, int dst_c) {
  switch (sel) {
    case kBlendZero:
      return 0;
    case kBlendOne:
      return 255;
    case kBlendSrcColor:
      return src_c;
    case kBlendInvSrcColor:
      return 255 - src_c;
    case kBlendSrcAlpha:
      return src_a;
    case kBlendInvSrcAlpha:
      return 255 - src_a;
    case kBlendDestAlpha:
      return 255;  // targets carry no alpha: read as opaque
    case kBlendInvDestAlpha:
      return 0;
    case kBlendDestColor:
      return dst_c;
    case kBlendInvDestColor:
      return 255 - dst_c;
    default:
      return 0;
  }
}

// The default case, any Combine value not listed, squares the diffuse channel.
KESTO_PIXEL int Apply(Combine c, int tex, int dif) {
  switch (c) {
    case Combine::kTexture:
      return tex;
    case Combine::kDiffuse:
      return dif;
    case Combine::kModulate:
      return Mul8(tex, dif);
    case Combine::kTextureSquared:
      return Mul8(tex, tex);
    default:
      return Mul8(dif, dif);
  }
}

// Texel reads of a loop built for kind T; a kAny loop reads the kind it
// was given, with the same conversions.
template <TexKind T>
KESTO_PIXEL uint32_t FetchTexel(TexKind kind, const uint8_t* row, int x) {
  // A kAny loop picks the texel width at run time from kind: 4 bytes for 8888 and X888, 2 for the
  // rest.
  if constexpr (T == TexKind::kAny) {
    return kind == TexKind::k8888 || kind == TexKind::kX888 ? FetchRaw<TexKind::k8888>(row, x)
                                                            : FetchRaw<TexKind::k565>(row, x);
  } else {
    return FetchRaw<T>(row, x);
  }
}

template <TexKind T>
KESTO_PIXEL Argb DecodeTexel(TexKind kind, uint32_t v) {
  if constexpr (T == TexKind::kAny) {
    // Kinds not listed decode as opaque white, the same as kNone.
    switch (kind) {
      case TexKind::k565:
        return Decode<TexKind::k565>(v);
      case TexKind::k555:
        return Decode<TexKind::k555>(v);
      case TexKind::k1555:
        return Decode<TexKind::k1555>(v);
      case TexKind::k4444:
        return Decode<TexKind::k4444>(v);
      case TexKind::k8888:
        return Decode<TexKind::k8888>(v);
      case TexKind::kX888:
        return Decode<TexKind::kX888>(v);
      default:
        return Decode<TexKind::kNone>(v);
    }
  } else {
    return Decode<T>(v);
  }
}

// A texel index from a 16.16 coordinate, wrapped or clamped to the texture.
KESTO_PIXEL int Wrap(int64_t fixed, int size) {
  // C++ % keeps the sign of the dividend, so a negative coordinate gives a negative remainder and
  // size is added back; for example, -65536 with size 8 gives -1, then 7. size must be positive.
  int64_t i = (fixed >> 16) % size;
  return static_cast<int>(i < 0 ? i + size : i);
}

KESTO_PIXEL int Clamp(int64_t fixed, int64_t last) {
  // The arithmetic shift floors, so any coordinate just below zero gives -1 and clamps to texel 0.
  const int64_t i = fixed >> 16;
  return static_cast<int>(i < 0 ? 0 : (i > last ? last : i));
}

}  // namespace

}  // namespace platform::video3d::raster
