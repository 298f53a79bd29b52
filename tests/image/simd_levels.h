// Runs a test body once at every SIMD level this machine has, so that the
// vector paths are held to the same pictures as the plain loops.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "image/vx_simd.h"

namespace vexilo {

class SimdLevelTest : public ::testing::TestWithParam<TVXSimdLevel> {
 protected:
  void SetUp() override { limit_.emplace(GetParam()); }
  void TearDown() override { limit_.reset(); }

 private:
  std::optional<TVXSimdLimitScope> limit_;
};

inline void PrintTo(TVXSimdLevel level, std::ostream* os) { *os << VXSimdLevelName(level); }

inline std::string SimdLevelParamName(const ::testing::TestParamInfo<TVXSimdLevel>& info) {
  return VXSimdLevelName(info.param);
}

}  // namespace vexilo

#define VX_INSTANTIATE_SIMD_LEVELS(Suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(Levels, Suite, ::testing::ValuesIn(::vexilo::VXSupportedSimdLevels()), \
                           ::vexilo::SimdLevelParamName)
