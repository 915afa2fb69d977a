// Sums of draw coordinates and sizes, held to the int range. Every surface is
// far smaller than the range, so a sum pushed to its end still lies outside
// every draw area, on the side where the true sum lies.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

inline int ClampedSum(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
