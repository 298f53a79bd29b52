/*
 * Decides which vector instruction level the pixel code may use: the CPU's best level, found once,
 * capped by a process-wide limit held in an atomic.
 */
#include "image/vx_simd.h"

#include <atomic>

namespace vexilo {

namespace {

TVXSimdLevel DetectCpu() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  // Checked from the highest level down, so the first hit is the best; other architectures stay
  // scalar.
  if (__builtin_cpu_supports("avx2")) return vxsimdAVX2;
  if (__builtin_cpu_supports("ssse3")) return vxsimdSSSE3;
  if (__builtin_cpu_supports("sse2")) return vxsimdSSE2;
#endif
  return vxsimdScalar;
}

std::atomic<uint8_t> gLimit{vxsimdAVX2};

}  // namespace

TVXSimdLevel VXCpuSimdLevel() {
  static const TVXSimdLevel cpu = DetectCpu();
  return cpu;
}

TVXSimdLevel VXSimdLimit() { return TVXSimdLevel(gLimit.load(std::memory_order_relaxed)); }

void SetVXSimdLimit(TVXSimdLevel Limit) {
  // An ordinal out of range is stored as vxsimdAVX2, the highest level, which puts no cap at all.
  gLimit.store(unsigned(Limit) < unsigned(VXSimdLevelCount) ? Limit : vxsimdAVX2,
               std::memory_order_relaxed);
}

TVXSimdLevel VXSimdLevel() {
  const TVXSimdLevel cpu = VXCpuSimdLevel(), limit = VXSimdLimit();
  // For example, an SSSE3 CPU under an AVX2 limit runs SSSE3.
  return cpu < limit ? cpu : limit;
}

std::vector<TVXSimdLevel> VXSupportedSimdLevels() {
  std::vector<TVXSimdLevel> levels;
  for (int l = vxsimdScalar; l <= VXCpuSimdLevel(); ++l) levels.push_back(TVXSimdLevel(l));
  return levels;
}

const char* VXSimdLevelName(TVXSimdLevel Level) {
  switch (Level) {
    case vxsimdScalar:
      return "Scalar";
    case vxsimdSSE2:
      return "SSE2";
    case vxsimdSSSE3:
      return "SSSE3";
    case vxsimdAVX2:
      return "AVX2";
  }
  return "Unknown";
}

}  // namespace vexilo
