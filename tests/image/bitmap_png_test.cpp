// PNG files of a bitmap: what is written reads back, and a write that fails
// leaves the file that was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_png.h"
#include "tests/image/scratch_folder.h"

namespace vexilo {
namespace {

// A picture that does not compress: every pixel and alpha from a counter.
void Noise(TVXBitmap& b, int w, int h) {
  b.Allocate(w, h, vx24RGB);
  uint32_t k = 12345;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    uint8_t* a = b.AlphaChannel()->ScanLine(y);
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) p[3 * x + c] = uint8_t((k = k * 1103515245 + 12345) >> 24);
      a[x] = uint8_t((k = k * 1103515245 + 12345) >> 24);
    }
  }
}

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BitmapPng, WritesPixelsAndAlphaThatReadBack) {
  const test::ScratchFolder dir("vx_png_test");
  TVXBitmap b;
  Noise(b, 37, 11);
  VXWritePng(b, dir / "a.png");
  TVXBitmap back;
  VXReadPng(dir / "a.png", back);
  ASSERT_EQ(back.Width(), 37);
  ASSERT_EQ(back.Height(), 11);
  for (int y = 0; y < 11; ++y) {
    ASSERT_EQ(0, std::memcmp(back.ScanLine(y), b.ScanLine(y), 37 * 3)) << y;
    ASSERT_EQ(0, std::memcmp(back.AlphaChannel()->ScanLine(y), b.AlphaChannel()->ScanLine(y), 37)) << y;
  }
}

// A file size limit makes the write fail part way, as a full disk would.
TEST(BitmapPng, AFailedWriteKeepsTheFileThatWasThere) {
  const test::ScratchFolder dir("vx_png_test");
  const std::string file = dir / "canvas.png";
  { std::ofstream(file, std::ios::binary) << "the drawing saved before"; }

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TVXBitmap big;
  Noise(big, 200, 200);
  bool refused = false;
  try {
    VXWritePng(big, file);
  } catch (const EVXException&) {
    refused = true;
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_TRUE(refused);
  EXPECT_EQ(Contents(file), "the drawing saved before");
  std::ifstream part(file + ".part");
  EXPECT_FALSE(part.good()) << "the unfinished file is removed";
}

}  // namespace
}  // namespace vexilo
