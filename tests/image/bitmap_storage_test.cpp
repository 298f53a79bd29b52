// Where a bitmap's rows live: memory, a temporary file paged a row at a time,
// or the rows the canvases draw into; and moves between them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample.h"
#include "image/vx_row_store.h"
#include "tests/image/temp_folder.h"
#include "tests/image/bitmap_test_util.h"

namespace vexilo {
namespace {

using test::TempFolder;

void ExpectCoordinates(const TVXBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) ASSERT_EQ(b.Pixels_vx24RGB(x, y), test::Coord(x, y)) << x << "," << y;
}

TEST(BitmapStorage, SizeAboveTheThresholdLandsInAFile) {
  TempFolder dir;
  for (TVXBitmapOrigin origin : {vxboBOTTOMLEFT, vxboTOPLEFT}) {
    TVXBitmap b;
    b.SetMinFileSize(1000);
    b.SetLocation(vxMemory);
    b.SetOrigin(origin);
    ASSERT_TRUE(b.Allocate(20, 10, vx24RGB));  // 600 bytes: memory
    EXPECT_EQ(b.Location(), vxMemory);
    EXPECT_EQ(b.FileBuffer(), nullptr);
    ASSERT_TRUE(b.Allocate(40, 10, vx24RGB));  // 1200 bytes: a file
    EXPECT_EQ(b.Location(), vxFile);
    ASSERT_NE(b.FileBuffer(), nullptr);
    EXPECT_EQ(b.Memory(), nullptr);
    EXPECT_EQ(b.FileBuffer()->FileName().rfind(dir.path + "/IMG-", 0), 0u);
    EXPECT_EQ(dir.Entries(), 0);  // unlinked while open: nothing to leave behind
    // A row written through ScanLine reaches the file when the next is asked for.
    std::memset(b.ScanLine(3), 0xAB, size_t(b.Rowlen()));
    b.ScanLine(4);
    const uint8_t* back = b.ScanLine(3);
    EXPECT_EQ(back[0], 0xAB);
    EXPECT_EQ(back[119], 0xAB);
    EXPECT_EQ(b.ScanLine(2)[0], 0);
    // Rows held through GetRow stay valid together.
    uint8_t* r1 = b.GetRow(1);
    uint8_t* r2 = b.GetRow(2);
    r1[0] = 1, r2[0] = 2;
    b.FreeRow(1);
    b.FreeRow(2);
    EXPECT_EQ(b.ScanLine(1)[0], 1);
    EXPECT_EQ(b.ScanLine(2)[0], 2);
    test::FillCoordinates(b);
    ExpectCoordinates(b);
    // Row swaps hold both rows at once.
    b.Flip(fdVertical);
    EXPECT_EQ(b.Pixels_vx24RGB(5, 0), test::Coord(5, 9));
    b.Flip(fdVertical);
    b.SetOrigin(origin == vxboTOPLEFT ? vxboBOTTOMLEFT : vxboTOPLEFT);
    ExpectCoordinates(b);
    // Moved to another bitmap, the rows (and the one mapped last) go along.
    TVXBitmap other;
    b.SwitchTo(&other);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(other.Location(), vxFile);
    ExpectCoordinates(other);
  }
}

TEST(BitmapStorage, LocationRoundTripsKeepPixels) {
  TempFolder dir;
  TVXBitmap b(16, 12, vx24RGB);
  test::FillCoordinates(b);
  b.AlphaChannel()->Fill(77.0);
  // A small image asked into a file stays in memory.
  b.SetLocation(vxFile);
  EXPECT_EQ(b.Location(), vxMemory);
  ExpectCoordinates(b);
  b.SetMinFileSize(0);
  b.SetLocation(vxFile);
  EXPECT_EQ(b.Location(), vxFile);
  ExpectCoordinates(b);
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(3, 3), 77);
  b.SetLocation(vxTBitmap);
  EXPECT_EQ(b.Location(), vxTBitmap);
  ExpectCoordinates(b);
  b.SetMinFileSize(1 << 20);
  b.SetLocation(vxMemory);
  EXPECT_EQ(b.Location(), vxMemory);
  ExpectCoordinates(b);
  EXPECT_EQ(dir.Entries(), 0);
}

TEST(BitmapStorage, CanvasRowsRefuseSomeFormats) {
  for (TVXPixelFormat f : {vx32f, vxCMYK, vx48RGB, vxCIELab}) {
    TVXBitmap b;
    b.SetLocation(vxTBitmap);
    EXPECT_FALSE(b.Allocate(4, 4, f)) << f;
    EXPECT_TRUE(b.IsEmpty());
    // A move there raises and keeps the image where it was.
    TVXBitmap m(4, 4, f);
    ASSERT_FALSE(m.IsEmpty());
    EXPECT_THROW(m.SetLocation(vxTBitmap), EVXException) << f;
    EXPECT_EQ(m.Location(), vxMemory);
    EXPECT_FALSE(m.IsEmpty());
  }
  TVXBitmap g;
  g.SetLocation(vxTBitmap);
  ASSERT_TRUE(g.Allocate(4, 4, vx16g));
  EXPECT_EQ(g.PixelFormat(), vx8g);
  // Moving a 16-bit image would cut its values to 8 bits: refused.
  TVXBitmap g16(4, 4, vx16g);
  g16.SetPixels_vx16g(1, 1, 0x1234);
  EXPECT_THROW(g16.SetLocation(vxTBitmap), EVXException);
  EXPECT_EQ(g16.PixelFormat(), vx16g);
  EXPECT_EQ(g16.Pixels_vx16g(1, 1), 0x1234);
}

TEST(BitmapStorage, UnwritableTempFolderFallsBackToMemory) {
  TempFolder dir;
  VXGlobalSettings().TempPath = dir.path + "/missing/deeper";
  TVXBitmap b;
  b.SetMinFileSize(0);
  ASSERT_TRUE(b.Allocate(8, 8, vx24RGB));
  EXPECT_EQ(b.Location(), vxMemory);
  test::FillCoordinates(b);
  // An explicit move into a file that cannot be made raises and keeps all.
  EXPECT_THROW(b.SetLocation(vxFile), EVXException);
  EXPECT_EQ(b.Location(), vxMemory);
  ExpectCoordinates(b);
}

TEST(BitmapStorage, EncapsulatedMemoryIsNeverFreed) {
  std::vector<uint8_t> block(size_t(VXRowLen(8, 24)) * 4, 0x33);
  {
    TVXBitmap b;
    b.EncapsulateMemory(block.data(), 8, 4, vx24RGB, true, vxboTOPLEFT);
    EXPECT_TRUE(b.EncapsulatedFromMemory());
    EXPECT_EQ(b.Pixels_vx24RGB(0, 0), MakeRGB(0x33, 0x33, 0x33));
    b.SetPixels_vx24RGB(1, 0, MakeRGB(1, 2, 3));
    b.FreeImage(true);
  }
  EXPECT_EQ(block[3], 3);  // blue, green, red of pixel 1
  EXPECT_EQ(block[5], 1);
  EXPECT_EQ(block.back(), 0x33);
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

TEST(BitmapStorage, ThresholdFromTheSettingOrPhysicalMemory) {
  const int64_t saved = VXGlobalSettings().DefMinFileSize;
  VXGlobalSettings().DefMinFileSize = 12345;
  EXPECT_EQ(TVXBitmap().MinFileSize(), 12345);
  VXGlobalSettings().DefMinFileSize = -1;
  const int64_t physical = int64_t(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
  const int64_t t = TVXBitmap().MinFileSize();
  EXPECT_EQ(t, physical > 0 ? int64_t(physical / 1.1) : 33554432) << physical;
  VXGlobalSettings().DefMinFileSize = saved;
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

TEST(BitmapStorage, NearestResampleIntoAFileImage) {
  TempFolder dir;
  TVXBitmap src(4, 3, vx24RGB);
  test::FillCoordinates(src);
  TVXBitmap dst;
  dst.SetMinFileSize(0);
  ASSERT_TRUE(dst.Allocate(8, 9, vx24RGB));
  ASSERT_EQ(dst.Location(), vxFile);
  ResampleBitmapTo(&src, &dst, nullptr, nullptr, rfNone, nullptr);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.Pixels_vx24RGB(x, y), test::Coord(x / 2, y / 3)) << x << "," << y;
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

// The same operations on an image in memory and on one kept on disk give
// the same pixels (and the file image is never read past a freed row).
TEST(BitmapStorage, FileImagesBehaveLikeMemoryImages) {
  TempFolder dir;
  using Op = void (*)(TVXBitmap&);
  const std::pair<const char*, Op> ops[] = {
      {"flip h", [](TVXBitmap& b) { b.Flip(fdHorizontal); }},
      {"flip v", [](TVXBitmap& b) { b.Flip(fdVertical); }},
      {"rotate", [](TVXBitmap& b) { b.Rotate(30, vxrBicubic, clWhite); }},
      {"resize", [](TVXBitmap& b) { b.Resize(30, 7, 0, 0, vxhCenter, vxvCenter); }},
      {"margins", [](TVXBitmap& b) { b.Resize(3, -2, 4, 5, 0.0, 255); }},
      {"crop", [](TVXBitmap& b) { b.Crop(TRect{2, 3, 15, 11}); }},
      {"bilinear", [](TVXBitmap& b) { b.Resample(37, 29, rfBilinear); }},
      {"bicubic", [](TVXBitmap& b) { b.Resample(11, 7, rfBicubic); }},
      {"lanczos", [](TVXBitmap& b) { b.Resample(31, 23, rfLanczos3); }},
      {"fastlinear", [](TVXBitmap& b) { b.Resample(33, 5, rfFastLinear); }},
      {"gray", [](TVXBitmap& b) { b.SetPixelFormat(vx8g); }},
      {"48 bits", [](TVXBitmap& b) { b.SetPixelFormat(vx48RGB); }},
      {"feather", [](TVXBitmap& b) { b.FeatherAlphaEdges(3); }},
      {"origin", [](TVXBitmap& b) { b.SetOrigin(vxboTOPLEFT); }},
      {"fill", [](TVXBitmap& b) { b.FillRect(1, 1, 8, 4, double(clRed)); }},
      {"fill all", [](TVXBitmap& b) { b.Fill(double(clBlue)); }},
      {"fill rgba", [](TVXBitmap& b) { b.Fill(TRGBA{1, 2, 3, 4}); }},
  };
  for (const auto& [name, op] : ops) {
    TVXBitmap mem(20, 14, vx24RGB), file;
    test::FillCoordinates(mem);
    mem.AlphaChannel()->Fill(200.0);
    mem.AlphaChannel()->FillRect(0, 0, 5, 5, 10.0);
    file.SetMinFileSize(0);
    file.Assign(&mem);
    ASSERT_EQ(file.Location(), vxFile) << name;
    op(mem);
    op(file);
    ASSERT_EQ(file.Width(), mem.Width()) << name;
    ASSERT_EQ(file.Height(), mem.Height()) << name;
    ASSERT_EQ(file.PixelFormat(), mem.PixelFormat()) << name;
    for (int y = 0; y < mem.Height(); ++y)
      for (int x = 0; x < mem.Width(); ++x) {
        ASSERT_EQ(file.Pixels(x, y), mem.Pixels(x, y)) << name << " at " << x << "," << y;
        ASSERT_EQ(file.Alpha(x, y), mem.Alpha(x, y)) << name << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

// Compositing between two images, either of which may be kept on disk.
TEST(BitmapStorage, CompositingWithFileImages) {
  TempFolder dir;
  using Op = void (*)(TVXBitmap& src, TVXBitmap& dst);
  const std::pair<const char*, Op> ops[] = {
      {"render", [](TVXBitmap& s, TVXBitmap& d) { s.RenderToTVXBitmapEx(&d, 2, 3, 12, 9, 0, 0, 20, 14, true); }},
      {"render scaled", [](TVXBitmap& s, TVXBitmap& d) {
         s.RenderToTVXBitmapEx(&d, 1, 1, 17, 11, 0, 0, 20, 14, true, 200, rfBilinear);
       }},
      {"merge", [](TVXBitmap& s, TVXBitmap& d) { d.MergeWithAlpha(&s, 3, 2); }},
      {"merge alpha", [](TVXBitmap& s, TVXBitmap& d) { s.MergeAlphaRectTo(&d, 1, 1, 4, 2, 10, 8, vxmmMax, 0.5); }},
      {"copy", [](TVXBitmap& s, TVXBitmap& d) { s.CopyToEx(&d, 2, 2, 5, 1, 12, 9, true, vxmmReplaceWithSrc, true); }},
      {"assign", [](TVXBitmap& s, TVXBitmap& d) { d.Assign(&s); }},
  };
  auto make = [](bool onDisk, int shift) {
    auto b = std::make_unique<TVXBitmap>();
    if (onDisk) b->SetMinFileSize(0);
    b->Allocate(20, 14, vx24RGB);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 20; ++x) b->SetPixels_vx24RGB(x, y, MakeRGB(uint8_t(x * 9 + shift), uint8_t(y * 13), 77));
    b->AlphaChannel()->Fill(150.0);
    b->AlphaChannel()->FillRect(shift, 2, 9, 6, 30.0);
    return b;
  };
  for (const auto& [name, op] : ops) {
    auto ms = make(false, 0), md = make(false, 5);
    op(*ms, *md);
    for (int disk = 1; disk < 4; ++disk) {
      auto fs = make(disk & 1, 0), fd = make(disk & 2, 5);
      op(*fs, *fd);
      ASSERT_EQ(fd->Width(), md->Width()) << name;
      for (int y = 0; y < md->Height(); ++y)
        for (int x = 0; x < md->Width(); ++x) {
          ASSERT_EQ(fd->Pixels(x, y), md->Pixels(x, y)) << name << " " << disk << " at " << x << "," << y;
          ASSERT_EQ(fd->Alpha(x, y), md->Alpha(x, y)) << name << " " << disk << " at " << x << "," << y;
        }
    }
  }
}

// Memory settings of one test, restored afterwards.
struct MemorySettingsScope {
  TVXGlobalSettings& g = VXGlobalSettings();
  int64_t block = g.MaxMemoryBlock;
  bool fragment = g.AutoFragmentBitmap, onDisk = g.AutoLocateOnDisk;
  ~MemorySettingsScope() {
    g.MaxMemoryBlock = block;
    g.AutoFragmentBitmap = fragment;
    g.AutoLocateOnDisk = onDisk;
  }
};

// When no block of the whole size can be had, the rows go to fragments of
// whole rows (of 10 MiB and more), then to the disk, or nowhere when neither
// is allowed.
TEST(BitmapStorage, NoWholeBlockFallsBackToFragmentsThenDisk) {
  TempFolder dir;
  MemorySettingsScope scope;
  // 2000 x 7000 x 3 bytes = 42 MB; four fragments of 1750 rows = 10.5 MB.
  constexpr int W = 2000, H = 7000;
  // A value of its own for every row end.
  auto mark = [](int x, int y) { return TRGB{uint8_t(y >> 8), uint8_t(y), uint8_t(x == 0 ? 1 : 2)}; };
  struct Case {
    int64_t maxBlock;
    bool fragment, onDisk;
    TVXLocation location;
    int fragments;
    bool empty;
  } cases[] = {
      {-1, true, true, vxMemory, 0, false},             // one block
      {12 << 20, true, true, vxMemory, 4, false},       // fragments of 10.5 MB
      {6 << 20, true, true, vxFile, 0, false},          // 8 of 5.25 MB are too small: disk
      {12 << 20, false, true, vxFile, 0, false},        // fragments switched off
      {6 << 20, true, false, vxMemory, 0, true},        // neither: the allocation fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxBlock);
    VXGlobalSettings().MaxMemoryBlock = c.maxBlock;
    VXGlobalSettings().AutoFragmentBitmap = c.fragment;
    VXGlobalSettings().AutoLocateOnDisk = c.onDisk;
    for (TVXBitmapOrigin origin : {vxboBOTTOMLEFT, vxboTOPLEFT}) {
      TVXBitmap b;
      b.SetMinFileSize(int64_t(1) << 40);
      b.SetLocation(vxMemory);
      b.SetOrigin(origin);
      ASSERT_EQ(b.Allocate(W, H, vx24RGB), !c.empty);
      EXPECT_EQ(b.IsEmpty(), c.empty);
      if (c.empty) continue;
      EXPECT_EQ(b.Location(), c.location);
      EXPECT_EQ(b.FragmentsCount(), c.fragments);
      EXPECT_EQ(b.Memory() != nullptr, c.location == vxMemory && c.fragments == 0);
      // Rows are distinct and whole: the first and last pixel of every row,
      // across fragment borders, read back as written.
      for (int y = 0; y < H; ++y) {
        b.SetPixels_vx24RGB(0, y, mark(0, y));
        b.SetPixels_vx24RGB(W - 1, y, mark(W - 1, y));
      }
      for (int y = 0; y < H; ++y) {
        ASSERT_EQ(b.Pixels_vx24RGB(0, y), mark(0, y)) << y;
        ASSERT_EQ(b.Pixels_vx24RGB(W - 1, y), mark(W - 1, y)) << y;
      }
      // A flip of the origin keeps the picture seen through the rows.
      b.SetOrigin(origin == vxboTOPLEFT ? vxboBOTTOMLEFT : vxboTOPLEFT);
      EXPECT_EQ(b.Pixels_vx24RGB(W - 1, 1749), mark(W - 1, 1749));
      EXPECT_EQ(b.Pixels_vx24RGB(0, 1750), mark(0, 1750));
    }
  }
  EXPECT_EQ(dir.Entries(), 0);
}

// Each allocator's blocks come zero-filled from where its rule says, and go
// back there.
TEST(BitmapStorage, AllocatorsTakeBlocksFromTheHeapOrTheSystem) {
  struct Case {
    size_t size;
    TVXMemoryAllocator allocator;
    bool fromSystem;
  } cases[] = {
      {1000, vxmaAuto, false},
      {TVXRowStore::SystemThreshold - 1, vxmaAuto, false},
      {TVXRowStore::SystemThreshold, vxmaAuto, true},
      {1000, vxmaSystem, true},
      {4 << 20, vxmaVCL, false},
  };
  for (const Case& c : cases) {
    TVXMemoryBlock b;
    ASSERT_TRUE(b.Allocate(c.size, c.allocator));
    EXPECT_EQ(b.FromSystem(), c.fromSystem) << c.size << " " << int(c.allocator);
    EXPECT_EQ(b.Data()[0] | b.Data()[c.size - 1], 0);
  }
  // A bitmap's rows are 64-byte aligned whichever allocator gave them.
  for (TVXMemoryAllocator a : {vxmaVCL, vxmaSystem, vxmaAuto}) {
    TVXBitmap b;
    b.SetMemoryAllocator(a);
    ASSERT_TRUE(b.Allocate(33, 7, vx24RGB));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Memory()) % 64, 0u);
  }
}

}  // namespace
}  // namespace vexilo
