// The SIMD level: the CPU's, capped by the limit, and restored by a scope.
#include <gtest/gtest.h>

#include "image/vx_simd.h"

namespace vexilo {
namespace {

TEST(SimdLevel, LimitCapsTheCpuLevelAndAScopeRestoresIt) {
  const TVXSimdLevel cpu = VXCpuSimdLevel();
  ASSERT_EQ(VXSupportedSimdLevels().back(), cpu);
  ASSERT_EQ(VXSupportedSimdLevels().front(), vxsimdScalar);
  ASSERT_EQ(VXSimdLevel(), cpu);
  {
    TVXSimdLimitScope scalar(vxsimdScalar);
    EXPECT_EQ(VXSimdLevel(), vxsimdScalar);
    EXPECT_FALSE(VXSimdAtLeast(vxsimdSSE2));
    {
      TVXSimdLimitScope wild(TVXSimdLevel(200));  // out of range: no cap
      EXPECT_EQ(VXSimdLevel(), cpu);
    }
    EXPECT_EQ(VXSimdLevel(), vxsimdScalar);
  }
  EXPECT_EQ(VXSimdLevel(), cpu);
}

}  // namespace
}  // namespace vexilo
