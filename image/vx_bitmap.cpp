// TVXBitmap: life, allocation, size changes, storage and assignment.
#include "image/vx_bitmap.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap_internal.h"
#include "image/vx_canvas.h"
#include "image/vx_resample.h"

namespace vexilo {

// Gives the bytes in one row, padded up to a whole multiple of BitAlignment bits. The product is
// taken in 64 bits so wide rows do not overflow int. For example, Width 5 at 24 bits is 120 bits:
// alignment 32 gives 4 words, which is 16 bytes, and alignment 8 gives 15 bytes.
int64_t VXRowLen(int Width, int BitCount, int BitAlignment) {
  int64_t bits = int64_t(Width) * BitCount;
  if (BitAlignment == 32) return ((bits + 31) / 32) * 4;
  return ((bits + BitAlignment - 1) / BitAlignment) * (BitAlignment / 8);
}

namespace {

// Total physical memory in bytes, 0 when the system does not say.
int64_t PhysicalMemory() {
  // The lambda runs once, on the first call, and its result is kept for the life of the process.
  // sysconf reports -1 when it cannot say, and that case becomes 0. The product is formed in 64
  // bits because long may be 32 bits wide.
  static const int64_t total = [] {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    return pages <= 0 || pageSize <= 0 ? int64_t(0) : int64_t(pages) * pageSize;
  }();
  return total;
}

// Image size in bytes up to which an allocation keeps the rows in memory.
int64_t DefaultMinFileSize() {
  // A setting of 0 or more is used as it is; a negative setting means the threshold is derived
  // from the machine. For example, 16 GiB of physical memory gives a threshold of about 14.5 GiB,
  // so images up to that size stay in memory.
  int64_t d = VXGlobalSettings().DefMinFileSize;
  if (d >= 0) return d;
  int64_t total = PhysicalMemory();
  if (total == 0) return 33554432;
  return Trunc(Extended(total) / 1.1L);
}

}  // namespace

// Returns the padded row length times Height, or -1 for a negative size, a size beyond int, or an
// alignment that is not positive. The division keeps row times Height at or below 2^62 without
// multiplying first. For example, 1000 x 2000 at 24 bits with 32-bit alignment gives 3000 bytes
// per row and 6,000,000 bytes in all. A Height of 0 gives 0.
int64_t VXImageBytes(int64_t Width, int64_t Height, int BitCount, int BitAlignment) {
  if (Width < 0 || Height < 0 || Width > INT32_MAX || Height > INT32_MAX || BitAlignment <= 0)
    return -1;
  const int64_t bits = Width * BitCount;
  const int64_t row = BitAlignment == 32 ? ((bits + 31) / 32) * 4
                                         : ((bits + BitAlignment - 1) / BitAlignment) * (BitAlignment / 8);
  if (Height > 0 && row > (int64_t(1) << 62) / Height) return -1;
  return row * Height;
}

// A negative setting means no explicit limit: physical memory is used, and when that is unknown
// nothing is refused.
int64_t VXMaxImageBytes() {
  const int64_t set = VXGlobalSettings().MaxImageSize;
  if (set >= 0) return set;
  const int64_t physical = PhysicalMemory();
  return physical > 0 ? physical : std::numeric_limits<int64_t>::max();
}

// The alpha rows are counted as 8-bit rows with 32-bit alignment. The test subtracts alpha from
// the limit instead of adding it to bytes, so the sum can never overflow; the exception is thrown
// before anything changes.
void VXCheckImageSize(int64_t Width, int64_t Height, TVXPixelFormat Format, int BitAlignment,
                      bool WithAlpha) {
  const int64_t bytes = VXImageBytes(Width, Height, VXBitCount(Format), BitAlignment);
  const int64_t alpha = WithAlpha ? VXImageBytes(Width, Height, 8, 32) : 0;
  if (bytes < 0 || alpha < 0 || bytes > VXMaxImageBytes() - alpha) throw EVXException("Invalid size");
}

// Clips a Width x Height copy to both bitmaps and writes the result into r only when something is
// left. A negative destination shifts the source start by the same amount and narrows the copy.
// For example, DstX -3 with SrcX 10, Width 20 and SrcW 25 becomes SrcX 13, DstX 0 and Width 17,
// and the source edge then limits it to 12.
bool ClipCopyRect(int64_t SrcX, int64_t SrcY, int64_t DstX, int64_t DstY, int64_t Width,
                  int64_t Height, int SrcW, int SrcH, int DstW, int DstH, TCopyRect& r) {
  // An empty bitmap on either side means there is nothing to copy.
  if (SrcW < 1 || SrcH < 1 || DstW < 1 || DstH < 1) return false;
  if (DstX < 0) SrcX -= DstX, Width += DstX, DstX = 0;
  if (DstY < 0) SrcY -= DstY, Height += DstY, DstY = 0;
  SrcX = Clamp<int64_t>(SrcX, 0, SrcW - 1), SrcY = Clamp<int64_t>(SrcY, 0, SrcH - 1);
  Width = std::min({Width, SrcW - SrcX, DstW - DstX});
  Height = std::min({Height, SrcH - SrcY, DstH - DstY});
  if (Width < 1 || Height < 1) return false;
  // Every value now lies inside one of the bitmaps.
  r = TCopyRect{int(SrcX), int(SrcY), int(DstX), int(DstY), int(Width), int(Height)};
  return true;
}

// ---------------------------------------------------------------- life

TVXBitmap::TVXBitmap() { InitDefaults(); }

// The flags are cleared after construction because Allocate calls Changed, and a freshly built
// image should not count as modified.
TVXBitmap::TVXBitmap(int ImageWidth, int ImageHeight, TVXPixelFormat ImagePixelFormat) {
  InitDefaults();
  Allocate(ImageWidth, ImageHeight, ImagePixelFormat);
  fModified = fModified_UpdateLayer = false;
}

// A FillColor of clNone makes the whole alpha channel 0. An Alpha below 255 fills the alpha
// channel with that value, with negatives taken as 0. With 255 or more, no alpha channel is
// requested.
TVXBitmap::TVXBitmap(int ImageWidth, int ImageHeight, TColor FillColor, int Alpha) {
  InitDefaults();
  Allocate(ImageWidth, ImageHeight, FillColor, Alpha);
  fModified = fModified_UpdateLayer = false;
}

TVXBitmap::TVXBitmap(const TVXBitmap* image) {
  InitDefaults();
  Assign(image);
  fModified = fModified_UpdateLayer = false;
}

// Rect(2,3,5,4) on a 10x10 source gives left 2, top 3, right 6 and bottom 5, so a 4x2 copy is
// made. If the clipped rectangle is empty, or allocation fails, the image stays empty.
TVXBitmap::TVXBitmap(const TVXBitmap* image, const TRect& Rect) {
  InitDefaults();
  if (image && !image->IsEmpty()) {
    const TVXBitmap* a = image->AlphaChannelChecked();
    // Rect is inclusive; clip it to the source in 64 bits (Right + 1 may leave int).
    const int left = int(std::max<int64_t>(Rect.Left, 0)), top = int(std::max<int64_t>(Rect.Top, 0));
    const int64_t right = std::min<int64_t>(int64_t(Rect.Right) + 1, image->Width());
    const int64_t bottom = std::min<int64_t>(int64_t(Rect.Bottom) + 1, image->Height());
    if (left < right && top < bottom &&
        Allocate(int(right - left), int(bottom - top), image->PixelFormat())) {
      fOrigin = image->Origin();
      image->CopyPaletteTo(this);
      for (int y = 0; y < fHeight; ++y)
        CopyPixelRun(image->ScanLine(top + y), left, ScanLine(y), 0, fWidth, fBitCount);
      // The alpha rows are copied one byte per pixel, starting at byte left of each source row.
      if (a) {
        TVXBitmap* mine = AlphaChannel();
        for (int y = 0; y < fHeight; ++y)
          std::memcpy(mine->ScanLine(y), a->ScanLine(top + y) + left, size_t(fWidth));
        mine->SyncFull();
      }
    }
  }
  fModified = fModified_UpdateLayer = false;
}

// An alpha channel is never drawable, so vxTBitmap becomes memory. The new channel is filled with
// 255, the opaque end of the range, whose opposite end, 0, is what a clNone fill writes.
std::unique_ptr<TVXBitmap> TVXBitmap::CreateAsAlphaChannel(int ImageWidth, int ImageHeight,
                                                           TVXLocation ImageLocation) {
  auto a = std::make_unique<TVXBitmap>();
  a->fIsAlpha = true;
  a->fLocation = ImageLocation == vxTBitmap ? vxMemory : ImageLocation;
  if (a->Allocate(ImageWidth, ImageHeight, vx8g)) a->Fill(255);
  a->fModified = a->fModified_UpdateLayer = false;
  return a;
}

TVXBitmap::~TVXBitmap() = default;

// Every bitmap gets its own row store. The file threshold is read once, here, so a later change to
// the settings does not affect bitmaps that already exist.
void TVXBitmap::InitDefaults() {
  fStore = std::make_unique<TVXRowStore>();
  fMinFileSize = DefaultMinFileSize();
}

// ---------------------------------------------------------------- allocation

bool TVXBitmap::AllocateImage() {
  // Expects fWidth, fHeight and fPixelFormat to be set already. The cached copy from GetAtSize is
  // dropped because it no longer matches the pixels. A zero size or vxNull gives an empty image
  // and returns false, but the recorded format is kept.
  fTempVXBitmap.reset();
  if (fWidth <= 0 || fHeight <= 0 || fPixelFormat == vxNull) {
    ResetToEmpty();
    return false;
  }
  // The drawable location admits the formats its canvases understand.
  if (fLocation == vxTBitmap && fPixelFormat == vx16g) fPixelFormat = vx8g;
  // A vx8p image always has a 256-entry palette.
  if (fPixelFormat == vx8p && fRGBPalette.size() != 256) fRGBPalette.resize(256);
  fBitCount = VXBitCount(fPixelFormat);
  fChannelCount = VXChannelCount(fPixelFormat);
  fRowLen = VXRowLen(fWidth, fBitCount, fBitAlignment);
  // A size that does not even fit the byte count is refused, not wrapped.
  if (fRowLen > std::numeric_limits<int64_t>::max() / 2 / fHeight ||
      !AllocateStorage(fRowLen * int64_t(fHeight))) {
    ResetToEmpty();
    return false;
  }
  fFull = false;
  return true;
}

// Storage is chosen by size against fMinFileSize. A vxFile image at or under the threshold moves
// to memory, and a vxMemory image over it moves to a file; vxTBitmap is never moved by size. For
// example, with a 100 MB threshold, a 150 MB vxMemory image is first tried as a file.
bool TVXBitmap::AllocateStorage(int64_t Size) {
  ReleaseStorage();
  if (fLocation == vxFile && Size <= fMinFileSize)
    fLocation = vxMemory;
  else if (fLocation == vxMemory && Size > fMinFileSize)
    fLocation = vxFile;
  // These four formats cannot be held at the drawable location, so allocation fails for them.
  if (fLocation == vxTBitmap) {
    if (fPixelFormat == vx32f || fPixelFormat == vxCMYK || fPixelFormat == vx48RGB ||
        fPixelFormat == vxCIELab)
      return false;
  }
  // More than the machine has would only be promised by the kernel and fail
  // when touched.
  if (Size > VXMaxImageBytes()) return false;
  // The file buffer is created on first need. If the file cannot be made, allocation falls through
  // to memory and fLocation records that change.
  if (fLocation == vxFile) {
    if (!fMemMap) fMemMap = std::make_unique<TVXFileBuffer>();
    if (fMemMap->AllocateFile("IMG", true, Size)) return true;
    // No file (a folder that cannot be written, a full disk): memory then.
    fLocation = vxMemory;
  }
  // A vxTBitmap image only gets a single block. Fragments are tried only for vxMemory, and the
  // disk only for vxMemory when AutoLocateOnDisk is on.
  if (fStore->Allocate(Size, fMemoryAllocator)) return true;
  // No block of the whole size: fragments of whole rows, then the disk.
  if (fLocation == vxMemory && VXGlobalSettings().AutoFragmentBitmap &&
      fStore->AllocateFragments(fRowLen, fHeight))
    return true;
  if (fLocation != vxMemory || !VXGlobalSettings().AutoLocateOnDisk) return false;
  if (!fMemMap) fMemMap = std::make_unique<TVXFileBuffer>();
  if (!fMemMap->AllocateFile("IMG", true, Size)) return false;
  fLocation = vxFile;
  return true;
}

// The first call moves the image to vxTBitmap, which throws for formats that location refuses, and
// then builds the canvas. Later calls return the same canvas until ReleaseStorage drops it.
TVXCanvas* TVXBitmap::VXCanvas() {
  if (!fVXCanvas) {
    SetLocation(vxTBitmap);
    fVXCanvas = std::make_unique<TVXCanvas>(this, true, true);
  }
  return fVXCanvas.get();
}

// The canvas is dropped first, so it never refers to rows that are gone. Any row pointers handed
// out for file rows are forgotten as well.
void TVXBitmap::ReleaseStorage() {
  fVXCanvas.reset();
  fStore->Release();
  fWorkingMap = nullptr;
  fScanlinesToUnMap.clear();
  if (fMemMap) fMemMap->DeAllocate();
  fEncapsulatedFromMemory = false;
}

// Returns non-null only when the rows really live in an allocated file. Callers use this as the
// test for file-backed rows.
TVXFileBuffer* TVXBitmap::FileRows() const {
  return fLocation == vxFile && fMemMap && fMemMap->IsAllocated() ? fMemMap.get() : nullptr;
}

// Hands the row cached by GetScanLine back to the file buffer. The pointer is cleared before UnMap
// is called; nothing happens when no row is cached.
void TVXBitmap::ReleaseWorkingRow() const {
  if (!fWorkingMap) return;
  uint8_t* row = std::exchange(fWorkingMap, nullptr);
  fMemMap->UnMap(row);
}

// Rows lie in the file top row first for a bottom-up image (and bottom row
// first for a top-down one), a whole row read in or written back at a time.
uint8_t* TVXBitmap::MapFileRow(int Row) const {
  // The file row is counted from the opposite end to the memory rows. With a height of 4, row 0 of
  // a bottom-left image maps file row 0, while a top-down image maps file row 3. The mapping uses
  // the current access mode and is one row long.
  const int64_t r = fOrigin == vxboBOTTOMLEFT ? int64_t(Row) : int64_t(fHeight) - 1 - Row;
  return fMemMap->Map(fAccess, fRowLen, r * fRowLen);
}

// Empty, keeping the recorded format so that setting both sizes again
// allocates.
void TVXBitmap::ResetToEmpty() {
  // Setting fFullReallocate makes the next Allocate build new rows even when the size and format
  // match.
  ReleaseStorage();
  fWidth = fHeight = 0;
  fRowLen = 0;
  fFull = false;
  fFullReallocate = true;
}

// An invalid format throws. Otherwise the rows are kept only when the size and format are
// unchanged, rows exist and no reallocation is forced; in that case the pixels stay. Reallocation
// drops the alpha channel. Changed is called whether or not the storage changed, and the result is
// false for a zero size or vxNull.
bool TVXBitmap::Allocate(int ImageWidth, int ImageHeight, TVXPixelFormat ImagePixelFormat) {
  if (!VXValidPixelFormat(ImagePixelFormat)) throw EVXException("Invalid pixel format");
  bool ok = true;
  if (fFullReallocate || ImageWidth != fWidth || ImageHeight != fHeight ||
      ImagePixelFormat != fPixelFormat || ImageWidth <= 0 || ImageHeight <= 0 ||
      ImagePixelFormat == vxNull || (!fStore->Allocated() && !FileRows())) {
    fAlphaChannel.reset();
    ReleaseStorage();
    fWidth = ImageWidth;
    fHeight = ImageHeight;
    fPixelFormat = ImagePixelFormat;
    ok = AllocateImage();
    if (ok) fFullReallocate = false;
  }
  Changed();
  return ok;
}

bool TVXBitmap::Allocate(int ImageWidth, int ImageHeight, TColor FillColor, int Alpha) {
  if (!Allocate(ImageWidth, ImageHeight, vx24RGB)) return false;
  Fill(double(FillColor));
  if (FillColor == clNone)
    AlphaChannel()->Fill(0.0);
  else if (Alpha < 255)
    AlphaChannel()->Fill(double(std::max(Alpha, 0)));
  return true;
}

// The image counts as empty when any dimension is zero, or when neither the store nor a file holds
// rows.
bool TVXBitmap::IsEmpty() const {
  return fWidth == 0 || fHeight == 0 || fRowLen == 0 || fBitCount == 0 || (!fStore->Allocated() && !FileRows());
}

uint8_t* TVXBitmap::Memory() const { return fStore->Memory(); }
int TVXBitmap::FragmentsCount() const { return fStore->FragmentsCount(); }

// The caller's block is used as the rows without copying. It must hold the padded row length times
// bmpHeight bytes at the current alignment. Invalid arguments throw before anything changes, and a
// null mem returns after the optional FreeImage. fFullReallocate is set so that the next Allocate
// replaces the block instead of reusing it.
void TVXBitmap::EncapsulateMemory(void* mem, int bmpWidth, int bmpHeight,
                                  TVXPixelFormat bmpPixelFormat, bool DoFreeImage,
                                  TVXBitmapOrigin Origin) {
  if (!VXValidPixelFormat(bmpPixelFormat)) throw EVXException("Invalid pixel format");
  if (bmpWidth < 0 || bmpHeight < 0) throw EVXException("Invalid size");
  if (DoFreeImage) FreeImage(true);
  if (!mem) return;
  fTempVXBitmap.reset();
  fWidth = bmpWidth;
  fHeight = bmpHeight;
  fPixelFormat = bmpPixelFormat;
  fBitCount = VXBitCount(bmpPixelFormat);
  fChannelCount = VXChannelCount(bmpPixelFormat);
  fRowLen = VXRowLen(fWidth, fBitCount, fBitAlignment);
  fVXCanvas.reset();
  fWorkingMap = nullptr;
  fScanlinesToUnMap.clear();
  if (fMemMap) fMemMap->DeAllocate();
  fStore->Encapsulate(mem, fRowLen * int64_t(fHeight));
  fLocation = vxMemory;
  fEncapsulatedFromMemory = true;
  fOrigin = Origin;
  if (bmpPixelFormat == vx8p) fRGBPalette.resize(256);
  fFull = false;
  fFullReallocate = true;
}

// An empty image only records the new location. Formats that vxTBitmap refuses throw before any
// pixel moves. The new rows are obtained while the old ones sit in tmp, and they are copied over
// only once allocation has worked.
void TVXBitmap::SetLocation(TVXLocation Value) {
  if (Value == fLocation) return;
  fFullReallocate = true;
  if (IsEmpty()) {
    fLocation = Value;
    return;
  }
  // A move that cannot be made raises and leaves the image where it was,
  // with its pixels: the new rows are had before the old ones go.
  if (Value == vxTBitmap) {
    static const std::pair<TVXPixelFormat, const char*> refused[] = {
        {vx32f, "vx32f"}, {vxCMYK, "vxCMYK"}, {vx48RGB, "vxRGB48"}, {vxCIELab, "vxCIELab"}, {vx16g, "vx16g"}};
    // (vx16g would lose its low bytes in 8-bit rows.)
    for (const auto& [f, name] : refused)
      if (fPixelFormat == f)
        throw EVXException(std::string(name) + " pixel format not allowed when VXBitmap.Location=vxTBitmap");
  }
  // The size rule can redirect the move. For example, with a 64 MB threshold, a 10 MB image asked
  // into vxFile targets vxMemory; if it is already there, nothing happens.
  const int64_t size = fRowLen * int64_t(fHeight);
  TVXLocation target = Value;
  if (target == vxFile && size <= fMinFileSize) target = vxMemory;
  if (target == vxMemory && size > fMinFileSize) target = vxFile;
  if (target == fLocation) {
    // The size rule puts the rows back where they already are.
    fFullReallocate = false;
    return;
  }
  TVXBitmap tmp;
  SetImageAside(tmp);
  fLocation = Value;
  // Allocation can quietly fall back from a file to memory. A vxFile request that ends anywhere
  // other than a file is treated as a failure and puts the old rows back.
  if (!AllocateImage() || (target == vxFile && fLocation != vxFile)) {
    TakeImageFrom(tmp);
    throw EVXException(target == vxFile ? "Cannot create the image file" : "Not enough memory for the image");
  }
  fFullReallocate = false;
  CopyPixelsFrom(tmp);
  fAlphaChannel = std::move(tmp.fAlphaChannel);
  fAlphaLocation = tmp.fAlphaLocation;
  fIsAlpha = tmp.fIsAlpha;
  fFull = tmp.fFull;
  Changed();
}

// A new allocator frees the pixels and the alpha channel, so the image must be allocated again.
void TVXBitmap::SetMemoryAllocator(TVXMemoryAllocator Value) {
  if (Value == fMemoryAllocator) return;
  FreeImage(true);
  fMemoryAllocator = Value;
}

// The alignment must be a positive multiple of 8, no larger than kMaxBitAlignment. On a non-empty
// image, each row keeps its first min(old, new) bytes. For example, width 5 at 24 bits goes from
// 15 to 16 bytes per row when the alignment changes from 8 to 32, and 15 bytes of each row are
// copied.
void TVXBitmap::SetBitAlignment(int Value) {
  if (Value == fBitAlignment) return;
  if (Value <= 0 || Value % 8 != 0 || Value > kMaxBitAlignment)
    throw EVXException("Invalid bit alignment");
  if (IsEmpty()) {
    fBitAlignment = Value;
    fFullReallocate = true;
    return;
  }
  VXCheckImageSize(fWidth, fHeight, fPixelFormat, Value, fAlphaChannel != nullptr);
  TVXBitmap tmp;
  SetImageAside(tmp);
  fBitAlignment = Value;
  if (!AllocateImage()) {
    // No storage for the new layout: the image stays as it was.
    TakeImageFrom(tmp);
    throw EVXException("Out of memory");
  }
  fFullReallocate = false;
  CopyPixelsFrom(tmp);
  fFull = tmp.fFull;
  fAlphaChannel = std::move(tmp.fAlphaChannel);
  fAlphaLocation = tmp.fAlphaLocation;
  Changed();
}

// ScanLine maps rows through the origin, so the stored rows are flipped to keep the same picture
// under the new mapping. The alpha channel follows the same origin.
void TVXBitmap::SetOrigin(TVXBitmapOrigin Value) {
  if (Value == fOrigin) return;
  if (!IsEmpty()) {
    // Flip the stored rows so that the picture seen through ScanLine stays.
    SwapRowsVertically(*this, fHeight, fRowLen);
  }
  fOrigin = Value;
  if (fAlphaChannel) fAlphaChannel->SetOrigin(Value);
}

// ---------------------------------------------------------------- rows

int64_t TVXBitmap::StoredRow(int Row) const {
  // For a bottom-left image of height 4, row 0 is stored last, at index 3.
  return fOrigin == vxboBOTTOMLEFT ? int64_t(fHeight) - 1 - Row : int64_t(Row);
}

// For file rows, only one row is mapped at a time. Asking for any other row, or using a different
// access mode, unmaps the previous row, so a pointer from an earlier call must not be used after
// that. Memory rows are one block, and fragments are indexed in file order.
uint8_t* TVXBitmap::GetScanLine(int Row) const {
  if (FileRows()) {
    // The row mapped last is served again as it is (pixel by pixel access
    // stays in memory); any other row sends it back to the file first.
    if (fWorkingMap && fWorkingRow == Row && fWorkingAccess == fAccess) return fWorkingMap;
    ReleaseWorkingRow();
    fWorkingMap = MapFileRow(Row);
    fWorkingRow = Row;
    fWorkingAccess = fAccess;
    return fWorkingMap;
  }
  uint8_t* m = fStore->Memory();
  if (m) return m + StoredRow(Row) * fRowLen;
  if (fStore->FragmentsCount() == 0) return nullptr;
  // Fragments hold the rows in the order the file does: top row first for a
  // bottom-up image.
  return fStore->FragmentRow(fOrigin == vxboBOTTOMLEFT ? int64_t(Row) : int64_t(fHeight) - 1 - Row);
}

// Each call maps its own row and records it, so several file rows can be held at once; each must
// be handed back with FreeRow. For rows in memory, the ScanLine pointer is returned and nothing is
// recorded.
uint8_t* TVXBitmap::GetRow(int Row) {
  if (!FileRows()) return GetScanLine(Row);
  ReleaseWorkingRow();
  uint8_t* p = MapFileRow(Row);
  fScanlinesToUnMap.emplace_back(Row, p);
  return p;
}

void TVXBitmap::FreeRow(int Row) {
  // The search runs from the newest entry and releases one mapping per call, so a row mapped twice
  // needs two calls.
  for (size_t i = fScanlinesToUnMap.size(); i-- > 0;) {
    if (fScanlinesToUnMap[i].first != Row) continue;
    uint8_t* p = fScanlinesToUnMap[i].second;
    fScanlinesToUnMap.erase(fScanlinesToUnMap.begin() + ptrdiff_t(i));
    if (fMemMap) fMemMap->UnMap(p);
    return;
  }
}

// Width is not used. For formats under 8 bits, the pointer lands on the byte that holds the pixel.
// For example, Col 13 at 1 bit gives byte 1, and Col 2 at 24 bits gives byte 6.
uint8_t* TVXBitmap::GetSegment(int Row, int Col, int Width) const {
  uint8_t* r = GetScanLine(Row);
  if (!r) return nullptr;
  return r + int64_t(Col) * fBitCount / 8;
}

// ---------------------------------------------------------------- size

void TVXBitmap::TakeImageFrom(TVXBitmap& Source) {
  // This image's own rows are released first, so Source is left with none.
  // Neither keeps a canvas over rows that move.
  fVXCanvas.reset();
  Source.fVXCanvas.reset();
  fStore->Release();
  if (fMemMap) fMemMap->DeAllocate();
  fWorkingMap = nullptr;
  fScanlinesToUnMap.clear();
  // The stores are swapped, not moved. Because this image's store was released just above, Source
  // gets back an empty store object, and neither side is left with a null fStore.
  std::swap(fStore, Source.fStore);
  std::swap(fMemMap, Source.fMemMap);
  std::swap(fWorkingMap, Source.fWorkingMap);
  std::swap(fWorkingRow, Source.fWorkingRow);
  std::swap(fWorkingAccess, Source.fWorkingAccess);
  std::swap(fScanlinesToUnMap, Source.fScanlinesToUnMap);
  fWidth = std::exchange(Source.fWidth, 0);
  fHeight = std::exchange(Source.fHeight, 0);
  fPixelFormat = std::exchange(Source.fPixelFormat, vxNull);
  fBitCount = std::exchange(Source.fBitCount, 0);
  fChannelCount = std::exchange(Source.fChannelCount, 0);
  fRowLen = std::exchange(Source.fRowLen, 0);
  fRGBPalette = std::move(Source.fRGBPalette);
  Source.fRGBPalette.clear();
  // Source is reset to the defaults: 256 palette entries used, bottom-left origin and a separate
  // alpha channel.
  fPaletteUsed = std::exchange(Source.fPaletteUsed, 256);
  fAlphaChannel = std::move(Source.fAlphaChannel);
  fOrigin = std::exchange(Source.fOrigin, vxboBOTTOMLEFT);
  // Location and alignment are copied, and Source keeps its own. This lets an emptied Source still
  // know how to lay out new rows.
  fLocation = Source.fLocation;
  fBitAlignment = Source.fBitAlignment;
  fFull = std::exchange(Source.fFull, false);
  fAlphaLocation = std::exchange(Source.fAlphaLocation, iaAlphaChannel);
  fEncapsulatedFromMemory = std::exchange(Source.fEncapsulatedFromMemory, false);
  fIsAlpha = Source.fIsAlpha;
  fFullReallocate = false;
  Source.fFullReallocate = true;
  fTempVXBitmap.reset();
  Source.fTempVXBitmap.reset();
}

// Moves the rows into Aside and then copies the size, format, layout and palette back. This image
// is left describing the same image without rows, ready for AllocateImage. The copy-back must come
// after TakeImageFrom, which zeroes these fields here.
void TVXBitmap::SetImageAside(TVXBitmap& Aside) {
  Aside.TakeImageFrom(*this);
  fOrigin = Aside.fOrigin;
  fBitAlignment = Aside.fBitAlignment;
  fLocation = Aside.fLocation;
  fWidth = Aside.fWidth;
  fHeight = Aside.fHeight;
  fPixelFormat = Aside.fPixelFormat;
  fRGBPalette = Aside.fRGBPalette;
  fPaletteUsed = Aside.fPaletteUsed;
}

// Rows keep their ScanLine index and each row keeps its first bytes, so the top-left of the
// picture stays. For example, going from 100x50 to 80x60 copies rows 0 to 49 at 80 pixels each;
// rows 50 to 59 are not written here.
void TVXBitmap::ChangeSize(int NewWidth, int NewHeight) {
  const bool allocates = fPixelFormat != vxNull && NewWidth > 0 && NewHeight > 0;
  // A size no storage can hold, the alpha channel's rows counted in, is
  // refused before the image is touched.
  if (allocates)
    VXCheckImageSize(NewWidth, NewHeight, fPixelFormat, fBitAlignment, fAlphaChannel != nullptr);
  std::unique_ptr<TVXBitmap> alpha = std::move(fAlphaChannel);
  // The new rows are obtained first and the old ones kept aside, so that a
  // failure of either the pixels or the alpha leaves the image as it was.
  TVXBitmap tmp;
  if (allocates) {
    // The origin, layout and place of the rows stay what they were.
    SetImageAside(tmp);
    fAlphaLocation = tmp.fAlphaLocation;
    fWidth = NewWidth;
    fHeight = NewHeight;
    if (!AllocateImage()) {
      TakeImageFrom(tmp);
      fAlphaChannel = std::move(alpha);
      throw EVXException("Out of memory");
    }
    fFullReallocate = false;
  }
  if (alpha) {
    try {
      // The alpha channel is resized by the same steps. If it fails, the old rows and the old
      // alpha channel are both put back before the exception goes on.
      alpha->ChangeSize(NewWidth, NewHeight);
    } catch (...) {
      if (allocates) TakeImageFrom(tmp);
      fAlphaChannel = std::move(alpha);
      throw;
    }
  }
  if (allocates) {
    if (!tmp.IsEmpty()) {
      int rows = std::min(fHeight, tmp.fHeight);
      size_t bytes = size_t(std::min(fRowLen, tmp.fRowLen));
      for (int y = 0; y < rows; ++y) std::memcpy(ScanLine(y), tmp.ScanLine(y), bytes);
    }
    fFull = false;
  } else if (fPixelFormat != vxNull && fWidth > 0 && fHeight > 0) {
    // A size of 0 leaves nothing to keep.
    ResetToEmpty();
  } else {
    // This is reached when no format is set or the image is already empty, and only the sizes are
    // recorded. For example, an empty vx24RGB image given SetWidth(10) while its height is 0 only
    // records the 10; a later SetHeight(5) then allocates 10x5.
    fWidth = NewWidth;
    fHeight = NewHeight;
  }
  fAlphaChannel = std::move(alpha);
  Changed();
}

void TVXBitmap::SetWidth(int Value) {
  if (Value == fWidth) return;
  if (Value < 0) throw EVXException("Invalid size");
  ChangeSize(Value, fHeight);
}

void TVXBitmap::SetHeight(int Value) {
  if (Value == fHeight) return;
  if (Value < 0) throw EVXException("Invalid size");
  ChangeSize(fWidth, Value);
}

// On a non-empty image, SetWidth(0) already resets both sizes to 0, so SetHeight returns at once.
// The format stays recorded.
void TVXBitmap::Clear() {
  SetWidth(0);
  SetHeight(0);
}

// The format is kept. With freeAlpha false, the alpha channel object stays at its old size.
void TVXBitmap::FreeImage(bool freeAlpha) {
  ReleaseStorage();
  fWidth = fHeight = 0;
  fRowLen = 0;
  fFull = false;
  fFullReallocate = true;
  fTempVXBitmap.reset();
  if (freeAlpha) fAlphaChannel.reset();
  Changed();
}

namespace {

// Gives the first old column or row that stays when shrinking. Align 1 keeps the middle, 2 keeps
// the far end, and anything else keeps the start. For example, Old 10, New 6, Align 1 gives 2, so
// columns 2 to 7 stay.
int KeptStart(int Old, int New, int Align) {
  if (Align == 1) return (Old - New) / 2;
  if (Align == 2) return Old - New;
  return 0;
}

// Gives where the old block goes when growing. For example, Old 6, New 10, Align 1 gives 2, and
// Align 2 gives 4.
int GrownOffset(int Old, int New, int Align) {
  if (Align == 1) return (New - Old) / 2;
  if (Align == 2) return New - Old;
  return 0;
}

}  // namespace

// The pixels go through a buffer, so overlapping source and destination are handled. Only the
// source is clipped here: sx -2 with w 5 becomes s.Left 0 and w 3, and dx moves right by 2 to
// match.
void TVXBitmap::MoveRect(int sx, int sy, int w, int h, int dx, int dy, bool FillSource,
                         double FillValue, int FourthByte) {
  if (IsEmpty() || w <= 0 || h <= 0) return;
  // Clip the source to the image.
  TRect s;
  if (!IntersectRect(s, Rect(sx, sy, sx + w, sy + h), Rect(0, 0, fWidth, fHeight))) return;
  dx += s.Left - sx;
  dy += s.Top - sy;
  w = s.Width();
  h = s.Height();
  // Copy out through a temporary block of packed rows.
  int64_t runBytes = (int64_t(w) * fBitCount + 7) / 8;
  std::vector<uint8_t> buf(size_t(runBytes * h));
  for (int y = 0; y < h; ++y)
    CopyPixelRun(ScanLine(s.Top + y), s.Left, buf.data() + runBytes * y, 0, w, fBitCount);
  // The source is filled after it is copied out and before the copy-back, so where the two areas
  // overlap the moved pixels win. The corners passed are inclusive.
  if (FillSource) FillRectRaw(s.Left, s.Top, s.Right - 1, s.Bottom - 1, FillValue, true, FourthByte);
  // Copy back at the destination, clipped.
  for (int y = 0; y < h; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= fHeight) continue;
    // Columns are clipped to the image. For example, dx -3, w 10 and a width of 20 give x0 3 and
    // x1 10, so 7 pixels are written from column 0.
    int x0 = std::max(0, -dx), x1 = std::min(w, fWidth - dx);
    if (x1 > x0) CopyPixelRun(buf.data() + runBytes * y, x0, ScanLine(ty), dx + x0, x1 - x0, fBitCount);
  }
}

// Shrinking moves the kept part to the top-left and ChangeSize then cuts it off. Growing lets
// ChangeSize enlarge first, fills the new strip, and moves the old block to its offset with its
// vacated area filled. A clNone background makes the new area fully transparent.
void TVXBitmap::ResizeCanvas(int NewWidth, int NewHeight, double BackgroundValue, int FillAlpha,
                             TVXHAlign HorizAlign, TVXVAlign VertAlign) {
  if (NewWidth < 0 || NewHeight < 0) throw EVXException("Invalid size");
  if (BackgroundValue == double(clNone)) FillAlpha = 0;
  FillAlpha = std::clamp(FillAlpha, 0, 255);
  bool grows = NewWidth > fWidth || NewHeight > fHeight;
  // Checked before the cut moves any pixel: the new size must fit.
  if (fPixelFormat != vxNull && NewWidth > 0 && NewHeight > 0)
    VXCheckImageSize(NewWidth, NewHeight, fPixelFormat, fBitAlignment,
                     fAlphaChannel || (grows && FillAlpha < 255 && !fIsAlpha));
  // A non-opaque new area needs an alpha channel, except on an alpha image itself. The channel is
  // requested before the equal-size return, so it may be created even when the size does not
  // change.
  if (grows && FillAlpha < 255 && !fIsAlpha) AlphaChannel();
  bool alphaFull = fAlphaChannel && fAlphaChannel->Full();
  if (NewWidth == fWidth && NewHeight == fHeight) return;
  const int W = fWidth, H = fHeight;

  // Alpha kept in the fourth bytes gets FillAlpha in the new area.
  const int fourth = !fIsAlpha && AlphaLocation() == iaRGBA ? FillAlpha : -1;
  auto shrink = [&](TVXBitmap& b, double v, int f) {
    if (NewWidth < W) {
      int sx = KeptStart(W, NewWidth, HorizAlign);
      if (sx > 0) b.MoveRect(sx, 0, NewWidth, b.fHeight, 0, 0, true, v, f);
    }
    if (NewHeight < H) {
      int sy = KeptStart(H, NewHeight, VertAlign);
      if (sy > 0) b.MoveRect(0, sy, b.fWidth, NewHeight, 0, 0, true, v, f);
    }
  };
  auto grow = [&](TVXBitmap& b, double v, int f) {
    if (W < NewWidth) {
      b.FillRectRaw(W, 0, NewWidth - 1, b.fHeight - 1, v, true, f);
      int dx = GrownOffset(W, NewWidth, HorizAlign);
      if (dx > 0) b.MoveRect(0, 0, W, b.fHeight, dx, 0, true, v, f);
    }
    if (H < NewHeight) {
      b.FillRectRaw(0, H, b.fWidth - 1, NewHeight - 1, v, true, f);
      int dy = GrownOffset(H, NewHeight, VertAlign);
      if (dy > 0) b.MoveRect(0, 0, b.fWidth, H, 0, dy, true, v, f);
    }
  };

  shrink(*this, BackgroundValue, fourth);
  if (fAlphaChannel) shrink(*fAlphaChannel, FillAlpha, -1);
  ChangeSize(NewWidth, NewHeight);
  grow(*this, BackgroundValue, fourth);
  if (fAlphaChannel) {
    grow(*fAlphaChannel, FillAlpha, -1);
    // The alpha channel keeps its Full flag only if no non-opaque area was added.
    fAlphaChannel->fFull = alphaFull && !(grows && FillAlpha < 255);
  }
  Changed();
}

// Positive margins add space and negative ones cut. For example, for 100x80 with AddLeft -10 and
// AddRight 5, the left 10 columns are cut by keeping the right 90, and the image then grows to 95
// on the right with background. Cutting comes before growing, so no step holds more pixels than
// the image before or after it.
void TVXBitmap::Resize(int AddLeft, int AddTop, int AddRight, int AddBottom,
                       double BackgroundValue, int FillAlpha) {
  // Margins are summed in 64 bits: the new size is refused before anything changes.
  const int64_t W = fWidth, H = fHeight;
  const int64_t NW = W + AddLeft + AddRight, NH = H + AddTop + AddBottom;
  if (NW < 0 || NH < 0 || NW > INT32_MAX || NH > INT32_MAX) throw EVXException("Invalid size");
  if (BackgroundValue == double(clNone)) FillAlpha = 0;
  if (fPixelFormat != vxNull && NW > 0 && NH > 0)
    VXCheckImageSize(NW, NH, fPixelFormat, fBitAlignment,
                     fAlphaChannel || (FillAlpha < 255 && !fIsAlpha));
  if (FillAlpha < 255 && !fIsAlpha) AlphaChannel();
  // The part of the old image that stays, end-exclusive, in its coordinates.
  const int64_t kx0 = std::max<int64_t>(0, -int64_t(AddLeft)), ky0 = std::max<int64_t>(0, -int64_t(AddTop));
  const int64_t kx1 = W - std::max<int64_t>(0, -int64_t(AddRight));
  const int64_t ky1 = H - std::max<int64_t>(0, -int64_t(AddBottom));
  // When nothing of the old image stays, the result is built from empty as NW x NH of background.
  if (kx1 <= kx0 || ky1 <= ky0) {
    Clear();
    ResizeCanvas(int(NW), int(NH), BackgroundValue, FillAlpha, vxhLeft, vxvTop);
    return;
  }
  // Cut first, then grow: no step holds more than the image before or after it.
  if (kx0 > 0 || ky0 > 0)
    ResizeCanvas(int(W - kx0), int(H - ky0), BackgroundValue, FillAlpha, vxhRight, vxvBottom);
  if (kx1 < W || ky1 < H)
    ResizeCanvas(int(kx1 - kx0), int(ky1 - ky0), BackgroundValue, FillAlpha, vxhLeft, vxvTop);
  const int gl = std::max(0, AddLeft), gt = std::max(0, AddTop);
  const int gr = std::max(0, AddRight), gb = std::max(0, AddBottom);
  if (gl > 0 || gt > 0)
    ResizeCanvas(fWidth + gl, fHeight + gt, BackgroundValue, FillAlpha, vxhRight, vxvBottom);
  if (gr > 0 || gb > 0)
    ResizeCanvas(fWidth + gr, fHeight + gb, BackgroundValue, FillAlpha, vxhLeft, vxvTop);
}

// r is end-exclusive. For example, (10,5,60,40) on 100x80 becomes Resize(-10,-5,-40,-40), which
// gives 50x35. A FillAlpha of 255 keeps a crop from adding an alpha channel.
void TVXBitmap::Crop(const TRect& r) {
  TRect k;
  if (!IntersectRect(k, r, Rect(0, 0, fWidth, fHeight))) {
    Clear();
    return;
  }
  Resize(-k.Left, -k.Top, k.Right - fWidth, k.Bottom - fHeight, 0, 255);
}

// ---------------------------------------------------------------- assignment

void TVXBitmap::CopyPixelsFrom(const TVXBitmap& Src) {
  // Each row copies min(row lengths) bytes by ScanLine index, so the picture is kept even when the
  // origins differ. File rows of the destination are opened write-only only when every row is
  // written whole.
  int rows = std::min(fHeight, Src.fHeight);
  size_t bytes = size_t(std::min(fRowLen, Src.fRowLen));
  // Rows of an image on disk: the source's are only read, and whole rows of
  // this one only written.
  TVXAccessScope readOnly(Src, TVXDataAccess{vxdRead});
  TVXAccessScope writeOnly(*this, bytes == size_t(fRowLen) ? TVXDataAccess{vxdWrite} : fAccess);
  for (int y = 0; y < rows; ++y) std::memcpy(ScanLine(y), Src.ScanLine(y), bytes);
}

void TVXBitmap::Assign(const TVXBaseBitmap* Source) { AssignEx(Source, true); }

// Self-assignment does nothing. A null source only forces reallocation, and a source that is not a
// TVXBitmap throws. An empty source clears this image and takes its format, unless this image is
// at vxTBitmap. Location is not copied, so AllocateImage may narrow the format and ConvertFrom
// then converts. The source's alpha channel is copied into a new alpha bitmap, which is placed in
// memory when this image is at vxTBitmap.
void TVXBitmap::AssignEx(const TVXBaseBitmap* Source, bool AssignParams) {
  if (Source == this) return;
  fFullReallocate = true;
  if (!Source) return;
  const TVXBitmap* src = dynamic_cast<const TVXBitmap*>(Source);
  if (!src) throw EVXException("Invalid Source");
  if (src->IsEmpty()) {
    if (fLocation != vxTBitmap) {
      FreeImage(true);
      fPixelFormat = src->fPixelFormat;
    }
    Changed();
    return;
  }
  fAlphaChannel.reset();
  ReleaseStorage();
  fWidth = src->fWidth;
  fHeight = src->fHeight;
  fPixelFormat = src->fPixelFormat;
  fBitAlignment = src->fBitAlignment;
  fOrigin = src->fOrigin;
  fAlphaLocation = src->fAlphaLocation;
  if (AllocateImage()) {
    fFullReallocate = false;
    if (fPixelFormat == src->fPixelFormat)
      CopyPixelsFrom(*src);
    else
      ConvertFrom(*src);  // the destination's location refused the format
    fFull = src->fFull;
    if (!fIsAlpha) {
      if (const TVXBitmap* a = src->fAlphaChannel.get()) {
        auto mine = std::make_unique<TVXBitmap>();
        mine->fIsAlpha = true;
        mine->fLocation = fLocation == vxTBitmap ? vxMemory : fLocation;
        mine->AssignEx(a, false);
        fAlphaChannel = std::move(mine);
      }
    }
  }
  fRGBPalette = src->fRGBPalette;
  fPaletteUsed = src->fPaletteUsed;
  fDefaultDitherMethod = src->fDefaultDitherMethod;
  Changed();
}

// The pixels, size, format and palette are copied. This image keeps its own alignment, origin and
// alpha channel object; the channel is put back afterwards at its own size.
void TVXBitmap::AssignImage(const TVXBaseBitmap* Source) {
  if (Source == this || !Source) return;
  const TVXBitmap* src = dynamic_cast<const TVXBitmap*>(Source);
  if (!src) throw EVXException("Invalid Source");
  std::unique_ptr<TVXBitmap> alpha = std::move(fAlphaChannel);
  fAlphaLocation = iaAlphaChannel;
  if (src->IsEmpty()) {
    FreeImage(false);
  } else {
    fFullReallocate = true;
    ReleaseStorage();
    fWidth = src->fWidth;
    fHeight = src->fHeight;
    fPixelFormat = src->fPixelFormat;
    if (AllocateImage()) {
      fFullReallocate = false;
      if (fPixelFormat == src->fPixelFormat)
        CopyPixelsFrom(*src);
      else
        ConvertFrom(*src);
      fFull = src->fFull;
    }
    fRGBPalette = src->fRGBPalette;
    fPaletteUsed = src->fPaletteUsed;
  }
  fAlphaChannel = std::move(alpha);
  Changed();
}

// This image's rows and parameters go to Target, and this image is left empty. Target's previous
// image and alpha channel are freed first.
void TVXBitmap::SwitchTo(TVXBitmap* Target) {
  if (!Target || Target == this) return;
  Target->FreeImage(true);
  Target->TakeImageFrom(*this);
  Target->Changed();
  Changed();
}

// tmp allows a three-way exchange. Because TakeImageFrom copies location and alignment as well,
// those swap along with the rows.
void TVXBitmap::Swap(TVXBitmap* Target) {
  if (!Target || Target == this) return;
  TVXBitmap tmp;
  tmp.TakeImageFrom(*this);
  TakeImageFrom(*Target);
  Target->TakeImageFrom(tmp);
  Target->Changed();
  Changed();
}

// Pushes a full copy onto a stack; RestoreState pops the most recent one. fIsAlpha is set before
// Assign, so an alpha image's copy takes no alpha channel. The copy's location is set after Assign
// has already allocated its rows.
void TVXBitmap::SaveState() {
  auto copy = std::make_unique<TVXBitmap>();
  copy->fIsAlpha = fIsAlpha;
  copy->Assign(this);
  copy->fLocation = fLocation;
  fSavedBitmaps.push_back(std::move(copy));
}

void TVXBitmap::RestoreState() {
  // Restoring with nothing saved does nothing.
  if (fSavedBitmaps.empty()) return;
  std::unique_ptr<TVXBitmap> saved = std::move(fSavedBitmaps.back());
  fSavedBitmaps.pop_back();
  FreeImage(true);
  TakeImageFrom(*saved);
  fRGBPalette = saved->fRGBPalette;
  fDefaultDitherMethod = saved->fDefaultDitherMethod;
  Changed();
}

// Returns this image when the size matches and the format is vxNull or the same. Otherwise a
// cached copy of that size and format is reused unless Recreate is set. The pointer is owned here
// and is dropped when this image reallocates. An 8-bit gray image is filtered bicubically and
// other formats linearly; with no filter, pixels are copied without filtering.
TVXBitmap* TVXBitmap::GetAtSize(int aWidth, int aHeight, TVXPixelFormat aPixelFormat,
                                bool Recreate, bool ApplyFilter) {
  if (!VXValidPixelFormat(aPixelFormat)) throw EVXException("Invalid pixel format");
  if (aWidth == fWidth && aHeight == fHeight &&
      (aPixelFormat == vxNull || aPixelFormat == fPixelFormat))
    return this;
  TVXPixelFormat fmt = aPixelFormat == vxNull ? fPixelFormat : aPixelFormat;
  if (fTempVXBitmap && !Recreate && fTempVXBitmap->Width() == aWidth &&
      fTempVXBitmap->Height() == aHeight && fTempVXBitmap->PixelFormat() == fmt)
    return fTempVXBitmap.get();
  auto t = std::make_unique<TVXBitmap>();
  t->fIsAlpha = fIsAlpha;
  t->fOrigin = fOrigin;
  if (t->Allocate(aWidth, aHeight, fPixelFormat) && !IsEmpty()) {
    CopyPaletteTo(t.get());
    StretchTo(*t, ApplyFilter ? (fPixelFormat == vx8g ? rfBicubic : rfFastLinear) : rfNone);
    if (fmt != fPixelFormat) t->SetPixelFormat(fmt);
  }
  t->fModified = t->fModified_UpdateLayer = false;
  fTempVXBitmap = std::move(t);
  return fTempVXBitmap.get();
}

// The resampler may hand back another format; Dst is converted back to the one it was allocated
// with.
void TVXBitmap::StretchTo(TVXBitmap& Dst, TResampleFilter Filter) const {
  // The resampling dispatcher; a filter that works on 24-bit pixels hands the
  // result back in the format the caller allocated.
  const TVXPixelFormat fmt = Dst.PixelFormat();
  ResampleBitmapTo(this, &Dst, nullptr, {}, Filter);
  if (!Dst.IsEmpty() && Dst.PixelFormat() != fmt) Dst.SetPixelFormat(fmt);
}

// Source column x*fWidth/Dst.fWidth is computed in 64 bits. For example, from 4 to 10 columns this
// picks 0,0,0,1,1,2,2,2,3,3. For 1-bit rows, bits are set or cleared starting from the high bit;
// other formats copy whole pixels of fBitCount/8 bytes.
void TVXBitmap::ResampleNearestTo(TVXBitmap& Dst) const {
  if (Dst.IsEmpty() || IsEmpty()) return;
  std::vector<int> xs(size_t(Dst.fWidth));
  for (int x = 0; x < Dst.fWidth; ++x) xs[size_t(x)] = int(int64_t(x) * fWidth / Dst.fWidth);
  const int bytes = fBitCount / 8;
  for (int y = 0; y < Dst.fHeight; ++y) {
    const uint8_t* s = ScanLine(int(int64_t(y) * fHeight / Dst.fHeight));
    uint8_t* d = Dst.ScanLine(y);
    if (fBitCount == 1) {
      for (int x = 0; x < Dst.fWidth; ++x) {
        int sx = xs[size_t(x)];
        uint8_t m = uint8_t(0x80 >> (x & 7));
        if (s[sx >> 3] & (0x80 >> (sx & 7)))
          d[x >> 3] |= m;
        else
          d[x >> 3] &= uint8_t(~m);
      }
    } else {
      for (int x = 0; x < Dst.fWidth; ++x)
        std::memcpy(d + int64_t(x) * bytes, s + int64_t(xs[size_t(x)]) * bytes, size_t(bytes));
    }
  }
}

// ---------------------------------------------------------------- change

void TVXBitmap::Changed() {
  // Both flags are set before OnChanged runs, so the handler sees the image as modified.
  fModified = true;
  fModified_UpdateLayer = true;
  if (OnChanged) OnChanged(this);
}

// Clearing affects only fModified; fModified_UpdateLayer stays set and OnChanged is not called.
void TVXBitmap::SetModified(bool Value) {
  if (Value)
    Changed();
  else
    fModified = false;
}

}  // namespace vexilo
