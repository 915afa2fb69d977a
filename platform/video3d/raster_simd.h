// Which vector paths the rasteriser may take. SSE2 is part of every x86-64
// processor; AVX2 is asked of the processor once, at run time, so that one
// build runs everywhere. The AVX2 kernels are built with target attributes
// (never per-file flags), so that no inline function shared with the plain
// code is ever compiled for AVX2.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KESTO_RASTER_X86 1
#endif

namespace platform::video3d::raster {

// Whether the vector paths may run; tests switch them off to check the
// plain loops against the same model.
extern bool g_simd_allowed;

namespace {  // local to each including file (see raster_kinds.h)

#if KESTO_RASTER_X86
inline bool CpuHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
inline bool UseSimd() { return g_simd_allowed && CpuHasAvx2(); }
#else
inline bool UseSimd() { return false; }
#endif

}  // namespace

}  // namespace platform::video3d::raster
