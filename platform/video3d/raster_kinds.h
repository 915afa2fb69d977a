// What a span loop is built for and what it is given: the texture, target,
// blend and stage kinds a draw's state comes down to, the context one span
// reads, and a row's texel line.
#pragma once

#include <cstdint>

#include "platform/video/video_types.h"
#include "platform/video3d/d3d_types.h"

// The per-pixel helpers must inline into the span loops.
#define KESTO_PIXEL inline __attribute__((always_inline))

// The rasteriser's headers name only the types its files share. Their
// functions sit in unnamed namespaces, local to each file that includes
// them: GCC builds the span and quad loops a few per cent tighter when
// everything they inline is local to the file that builds them.

namespace platform::video3d::raster {

// kAny: a texture format read through a per-texel switch, for the formats
// the game does not draw with, so their loops are not built once each (the
// specialised set already takes most of the build).
enum class TexKind { kNone, k565, k555, k1555, k4444, k8888, kX888, kAny };
enum class DstKind { k565, k555, k8888, kUnsupported };
enum class BlendKind { kOff, kAlpha, kGeneric };

// The stage combinations the library sets get their own loops: colour is
// texture x diffuse, alpha the diffuse's or texture x diffuse.
enum class StageKind { kModulate, kGeneric };

// How a stage combines texel and diffuse for one channel group.
enum class Combine { kTexture, kDiffuse, kModulate, kTextureSquared, kDiffuseSquared };

struct Argb {
  int a, r, g, b;
};

// What a span loop reads: the texture and its addressing, the colour key,
// the stage's combinations, the triangle's diffuse colour and the blend
// factors.
struct SpanContext {
  TexKind tex_kind = TexKind::kNone;  // the texture's own kind, read by kAny loops
  const uint8_t* tex_base = nullptr;
  int tex_pitch = 0;
  int tex_w = 1, tex_h = 1;
  bool wrap = false;
  bool key_on = false;
  uint32_t key = 0;
  uint32_t key_mask = 0;
  Combine color, alpha;
  Argb diffuse;
  uint32_t src_blend, dest_blend;
};

// Texel coordinates along a row: 16.16 at the run's first pixel, and their
// steps per pixel.
struct TexelLine {
  int64_t s, t, ds, dt;
};

namespace {  // local to each including file (see the top of this file)

// kNone for a format no loop reads.
inline TexKind KindOfTexture(const video::PixelFormat& f) {
  if (f.bits == 16) {
    if (f.red_mask == 0xF800 && f.green_mask == 0x07E0 && f.blue_mask == 0x001F)
      return TexKind::k565;
    if (f.red_mask == 0x7C00 && f.green_mask == 0x03E0 && f.blue_mask == 0x001F) {
      return f.alpha_mask == 0x8000 ? TexKind::k1555 : TexKind::k555;
    }
    if (f.red_mask == 0x0F00 && f.green_mask == 0x00F0 && f.blue_mask == 0x000F &&
        f.alpha_mask == 0xF000) {
      return TexKind::k4444;
    }
  } else if (f.bits == 32 && f.red_mask == 0xFF0000 && f.green_mask == 0xFF00 &&
             f.blue_mask == 0xFF) {
    return f.alpha_mask == 0xFF000000u ? TexKind::k8888 : TexKind::kX888;
  }
  return TexKind::kNone;
}

inline DstKind KindOfTarget(const video::PixelFormat& f) {
  switch (KindOfTexture(f)) {
    case TexKind::k565:
      return DstKind::k565;
    case TexKind::k555:
      return DstKind::k555;
    case TexKind::kX888:
    case TexKind::k8888:
      return DstKind::k8888;
    default:
      return DstKind::kUnsupported;
  }
}

inline Combine CombineOf(uint32_t op, uint32_t arg1, uint32_t arg2) {
  const bool t1 = arg1 == kTaTexture, t2 = arg2 == kTaTexture;
  switch (op) {
    case kTopSelectArg1:
      return t1 ? Combine::kTexture : Combine::kDiffuse;
    case kTopSelectArg2:
      return t2 ? Combine::kTexture : Combine::kDiffuse;
    case kTopModulate:
      if (t1 != t2) return Combine::kModulate;
      return t1 ? Combine::kTextureSquared : Combine::kDiffuseSquared;
    default:
      return Combine::kDiffuse;  // a disabled stage passes the diffuse colour on
  }
}

}  // namespace

}  // namespace platform::video3d::raster
