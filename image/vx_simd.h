// The one place that decides which vector instructions the pixel code uses.
//
// Every vectorised loop (the blend and merge kernels, rfFastLinear, the
// kernel filters) asks VXSimdLevel() before taking its vector path; the level
// is what the CPU has, lowered by a limit that tests set to run the same
// pictures through every path this machine can take.
#pragma once

#include <cstdint>
#include <vector>

namespace vexilo {

// Ordered: a level includes the ones below it.
enum TVXSimdLevel : uint8_t {
  vxsimdScalar = 0,  // plain loops only
  vxsimdSSE2 = 1,
  vxsimdSSSE3 = 2,   // SSE2 with byte shuffles
  vxsimdAVX2 = 3,
};
constexpr int VXSimdLevelCount = 4;

// The best level the CPU supports (detected once).
TVXSimdLevel VXCpuSimdLevel();
// The level in use: the CPU's, no higher than the limit.
TVXSimdLevel VXSimdLevel();
inline bool VXSimdAtLeast(TVXSimdLevel Level) { return VXSimdLevel() >= Level; }

// Caps the level in use (vxsimdAVX2, the default, leaves the CPU's). An
// ordinal out of range is taken as the nearest level. Process-wide.
TVXSimdLevel VXSimdLimit();
void SetVXSimdLimit(TVXSimdLevel Limit);

// Every level this CPU can run, from scalar up.
std::vector<TVXSimdLevel> VXSupportedSimdLevels();
const char* VXSimdLevelName(TVXSimdLevel Level);

// Sets the limit for a scope and puts the previous one back.
class TVXSimdLimitScope {
 public:
  explicit TVXSimdLimitScope(TVXSimdLevel Limit) : fSaved(VXSimdLimit()) { SetVXSimdLimit(Limit); }
  ~TVXSimdLimitScope() { SetVXSimdLimit(fSaved); }
  TVXSimdLimitScope(const TVXSimdLimitScope&) = delete;
  TVXSimdLimitScope& operator=(const TVXSimdLimitScope&) = delete;

 private:
  TVXSimdLevel fSaved;
};

}  // namespace vexilo
