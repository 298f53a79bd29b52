// TVXBitmap: the raster image of the library. Width, height, one of eleven
// pixel formats, an optional 8-bit alpha channel (a second TVXBitmap) and rows
// reached only through ScanLine / GetRow / GetSegment (row 0 is the top row
// whatever the Origin).
//
// The methods are split by concern: vx_bitmap.cpp (life, allocation, size,
// storage, assignment), vx_bitmap_pixels.cpp (pixel access, fills, palette),
// vx_bitmap_alpha.cpp (alpha channel), vx_bitmap_format.cpp (format
// conversions).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "base/vx_exception.h"
#include "base/vx_resample_filter.h"
#include "base/vx_types.h"
#include "image/vx_compositing.h"
#include "image/vx_file_buffer.h"
#include "image/vx_pixel.h"
#include "image/vx_row_fetch.h"
#include "image/vx_row_store.h"

namespace vexilo {

class TVXBitmap;
class TVXCanvas;
using TNotifyBitmapEvent = std::function<void(TVXBitmap* Sender)>;

// The abstract bitmap: what every raster source offers. Assign takes any
// TVXBaseBitmap so that sources other than TVXBitmap can be refused.
class TVXBaseBitmap {
 public:
  virtual ~TVXBaseBitmap() = default;

  virtual int BitCount() const = 0;
  virtual int Height() const = 0;
  virtual int Width() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual TVXPixelFormat PixelFormat() const = 0;
  virtual int64_t Rowlen() const = 0;
  virtual bool Allocate(int ImageWidth, int ImageHeight, TVXPixelFormat ImagePixelFormat) = 0;
  virtual bool Allocate(int ImageWidth, int ImageHeight, TColor FillColor, int Alpha) = 0;
  virtual void Assign(const TVXBaseBitmap* Source) = 0;
  virtual void AssignImage(const TVXBaseBitmap* Source) = 0;

  // How rows of a file-located image are paged (read when mapped, written
  // back when released).
  TVXDataAccess Access() const { return fAccess; }
  void SetAccess(TVXDataAccess Value) { fAccess = Value; }

 protected:
  TVXDataAccess fAccess{vxdRead, vxdWrite};
};

class TVXBitmap : public TVXBaseBitmap {
 public:
  // ---- construction ----
  TVXBitmap();
  TVXBitmap(int ImageWidth, int ImageHeight, TVXPixelFormat ImagePixelFormat);
  TVXBitmap(int ImageWidth, int ImageHeight, TColor FillColor, int Alpha);
  explicit TVXBitmap(const TVXBitmap* image);
  // The inclusive rectangle Rect of image (clipped), with its alpha.
  TVXBitmap(const TVXBitmap* image, const TRect& Rect);
  // An alpha channel: IsAlpha, vx8g, filled with 255 (vxTBitmap becomes vxMemory).
  static std::unique_ptr<TVXBitmap> CreateAsAlphaChannel(int ImageWidth, int ImageHeight,
                                                         TVXLocation ImageLocation);
  ~TVXBitmap() override;
  TVXBitmap(const TVXBitmap&) = delete;
  TVXBitmap& operator=(const TVXBitmap&) = delete;

  // ---- size, format, layout ----
  int Width() const override { return fWidth; }
  int Height() const override { return fHeight; }
  // Keep the content anchored at the top-left; the alpha channel follows. A
  // size whose pixels and alpha would pass the memory limit (MaxImageSize of
  // the global settings) raises "Invalid size" before anything changes.
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  TVXPixelFormat PixelFormat() const override { return fPixelFormat; }
  // Converts the pixels in place.
  void SetPixelFormat(TVXPixelFormat Value);
  int BitCount() const override { return fBitCount; }
  int ChannelCount() const { return fChannelCount; }
  int64_t Rowlen() const override { return fRowLen; }
  int BitAlignment() const { return fBitAlignment; }
  // A multiple of 8 up to a page (32768 bits), else "Invalid bit alignment";
  // rows that would not fit raise "Invalid size"; the image is kept either way.
  void SetBitAlignment(int Value);
  TVXBitmapOrigin Origin() const { return fOrigin; }
  // Flips the stored rows so that the picture read through ScanLine is unchanged.
  void SetOrigin(TVXBitmapOrigin Value);
  bool IsEmpty() const;

  // ---- storage ----
  TVXLocation Location() const { return fLocation; }
  void SetLocation(TVXLocation Value);
  TVXMemoryAllocator MemoryAllocator() const { return fMemoryAllocator; }
  // Releases the image (with its alpha channel) first.
  void SetMemoryAllocator(TVXMemoryAllocator Value);
  int64_t MinFileSize() const { return fMinFileSize; }
  void SetMinFileSize(int64_t Value) { fMinFileSize = Value; }
  // Start of the row block of an image in memory (nil otherwise).
  uint8_t* Memory() const;
  int FragmentsCount() const;
  // The anti-aliased drawing canvas over this image, created on first use:
  // the image moves to vxTBitmap first (which raises for a format there is
  // no room for) and the canvas refuses formats other than vx24RGB and
  // vx32RGB. Any reallocation of the pixels discards it.
  TVXCanvas* VXCanvas();
  // The page store of a vxFile image (nil in other locations).
  const TVXFileBuffer* FileBuffer() const { return FileRows(); }
  bool EncapsulatedFromMemory() const { return fEncapsulatedFromMemory; }
  // Adopts a caller's rows (never freed by the bitmap; keep them alive).
  void EncapsulateMemory(void* mem, int bmpWidth, int bmpHeight, TVXPixelFormat bmpPixelFormat,
                         bool DoFreeImage, TVXBitmapOrigin Origin);

  // Reallocates only when the size or format differs (or after Assign,
  // Location and BitAlignment changes); false leaves the bitmap empty. A
  // format outside the enumeration raises "Invalid pixel format" and changes
  // nothing (so do SetPixelFormat, EncapsulateMemory and GetAtSize).
  bool Allocate(int ImageWidth, int ImageHeight, TVXPixelFormat ImagePixelFormat) override;
  // vx24RGB filled with FillColor; clNone gives alpha 0, Alpha < 255 that alpha.
  bool Allocate(int ImageWidth, int ImageHeight, TColor FillColor, int Alpha) override;
  // Canvas size change; BackgroundValue is a fill value in the sense of Fill
  // (any number: a TColor, a gray level). Raises "Invalid size" for a negative
  // size. A template so that an integer background picks this form, not the
  // margins form.
  template <typename T = double, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
  void Resize(int NewWidth, int NewHeight, T BackgroundValue = 0, int FillAlpha = 255,
              TVXHAlign HorizAlign = vxhLeft, TVXVAlign VertAlign = vxvTop) {
    ResizeCanvas(NewWidth, NewHeight, double(BackgroundValue), FillAlpha, HorizAlign, VertAlign);
  }
  void ResizeCanvas(int NewWidth, int NewHeight, double BackgroundValue, int FillAlpha,
                    TVXHAlign HorizAlign, TVXVAlign VertAlign);
  // Grow (or, negative, cut) by margins, summed in 64 bits; what is cut goes
  // first. A size below 0, beyond int or beyond memory raises "Invalid size"
  // before anything changes.
  void Resize(int AddLeft, int AddTop, int AddRight, int AddBottom, double BackgroundValue,
              int FillAlpha);
  // Keeps the end-exclusive rectangle r (clipped) of the image and its alpha.
  void Crop(const TRect& r);
  void Clear();
  void FreeImage(bool freeAlpha);

  // ---- rows ----
  // Row 0 is the top row. Indexes are not checked.
  uint8_t* ScanLine(int Row) { return GetScanLine(Row); }
  const uint8_t* ScanLine(int Row) const { return GetScanLine(Row); }
  virtual uint8_t* GetScanLine(int Row) const;
  // Like ScanLine, but the row stays valid until FreeRow (for paged storage).
  virtual uint8_t* GetRow(int Row);
  virtual void FreeRow(int Row);
  // Address of pixel Col of row Row (byte-sized and larger pixels).
  virtual uint8_t* GetSegment(int Row, int Col, int Width) const;

  // ---- pixels ----
  // Read converts to TRGB by format; write converts from TRGB.
  TRGB Pixels(int x, int y) const;
  void SetPixels(int x, int y, TRGB Value);
  // Reading gives an image without alpha an alpha channel (all 255).
  uint8_t Alpha(int x, int y);
  void SetAlpha(int x, int y, uint8_t Value);

  // Raw values per format. Writers clear Full when the value is not all ones.
  bool Pixels_vx1g(int x, int y) const;
  void SetPixels_vx1g(int x, int y, bool Value);
  uint8_t Pixels_vx8(int x, int y) const;
  void SetPixels_vx8(int x, int y, uint8_t Value);
  uint16_t Pixels_vx16g(int x, int y) const;
  void SetPixels_vx16g(int x, int y, uint16_t Value);
  TRGB Pixels_vx24RGB(int x, int y) const;
  void SetPixels_vx24RGB(int x, int y, TRGB Value);
  TRGBA Pixels_vx32RGB(int x, int y) const;
  void SetPixels_vx32RGB(int x, int y, TRGBA Value);
  float Pixels_vx32f(int x, int y) const;
  void SetPixels_vx32f(int x, int y, float Value);
  TCMYK Pixels_vxCMYK(int x, int y) const;
  void SetPixels_vxCMYK(int x, int y, TCMYK Value);
  TCIELab Pixels_vxCIELab(int x, int y) const;
  void SetPixels_vxCIELab(int x, int y, TCIELab Value);
  TRGB48 Pixels_vx48RGB(int x, int y) const;
  void SetPixels_vx48RGB(int x, int y, TRGB48 Value);
  TRGB* PPixels_vx24RGB(int x, int y) const;
  TRGBA* PPixels_vx32RGB(int x, int y) const;
  TRGB48* PPixels_vx48RGB(int x, int y) const;

  // ---- palette (vx8p) ----
  TRGB Palette(int Index) const;
  // The palette as the row readers take it.
  TVXPalette PaletteView() const { return TVXPalette{fRGBPalette.data(), int(fRGBPalette.size())}; }
  void SetPalette(int Index, TRGB Value);
  int PaletteUsed() const { return fPaletteUsed; }
  void SetPaletteUsed(int Value);
  int PaletteLength() const { return int(fRGBPalette.size()); }
  TRGB* PaletteBuffer() { return fRGBPalette.empty() ? nullptr : fRGBPalette.data(); }
  void CopyPaletteTo(TVXBitmap* Dest) const;

  // ---- filling ----
  void Fill(double Value);
  // The colour into the pixels, a into the alpha.
  void Fill(TRGBA Value);
  // Inclusive rectangle, clipped.
  void FillRect(int x1, int y1, int x2, int y2, double Value);
  // Sets the alpha, or with Scaled multiplies it by Value / 255.
  void AlphaFill(uint8_t Value, bool Scaled = false);
  void AlphaFillRect(int x1, int y1, int x2, int y2, uint8_t Value, bool Scaled = false);

  // ---- alpha channel ----
  // Creates the channel (all 255) when absent; forces iaAlphaChannel. Nil on
  // an alpha channel, which never has one.
  virtual TVXBitmap* AlphaChannel();
  // The channel or nil; never creates.
  virtual TVXBitmap* AlphaChannelOpt() const { return fAlphaChannel.get(); }
  // An alpha channel is vx8g and has its image's size (with rows when the
  // image has them). ReplaceAlphaChannel refuses a channel that is not; but a
  // caller may still resize or reallocate the bitmap AlphaChannel() hands
  // out, so every operation that reads the channel asks AlphaChannelChecked
  // first: it gives the channel (nil when there is none) or raises
  // EVXException "Alpha channel does not fit the image", before anything is
  // changed. SyncAlphaChannel makes such a channel fit again.
  bool AlphaChannelFits() const;
  TVXBitmap* AlphaChannelChecked() const;
  bool IsAlpha() const { return fIsAlpha; }
  void SetIsAlpha(bool Value) { fIsAlpha = Value; }
  // Reports (and stores) iaAlphaChannel for formats other than vx32RGB.
  TVXAlphaLocation AlphaLocation() const;
  void SetAlphaLocation(TVXAlphaLocation Value);
  // With Validate a channel that is all 255 is freed and counts as none.
  bool HasAlphaChannel(bool Validate = false);
  // Frees the channel, with Merge first blending the pixels onto
  // BackgroundColor (divisor 256).
  void RemoveAlphaChannel(bool Merge = false, TColor BackgroundColor = clWhite);
  // Raises "Alpha channel does not fit the image" for a channel that breaks
  // the invariant above, keeping the current one.
  void ReplaceAlphaChannel(std::unique_ptr<TVXBitmap> Value);
  std::unique_ptr<TVXBitmap> DetachAlphaChannel(bool CreateIfNotExists);
  void SyncAlphaChannel(bool AntiAlias = true, bool ClearHiddenContent = false);
  void SynchronizeRGBA(bool RGBAtoAlpha, bool UpdatePixelFormat);

  // Every byte is 255 (an alpha channel: fully opaque).
  bool Full() const { return fFull; }
  void SetFull(bool Value) { fFull = Value; }
  bool SyncFull();

  // ---- assignment and state ----
  void Assign(const TVXBaseBitmap* Source) override;
  // Raises "Invalid Source" for a source that is not a TVXBitmap.
  void AssignEx(const TVXBaseBitmap* Source, bool AssignParams);
  // Size, format, pixels and palette only; keeps location and alpha channel.
  void AssignImage(const TVXBaseBitmap* Source) override;
  // Hands the whole image to Target, which releases its own first.
  void SwitchTo(TVXBitmap* Target);
  void Swap(TVXBitmap* Target);
  void SaveState();
  void RestoreState();
  // This bitmap when it has that size (and format, unless vxNull), else a
  // cached resampled copy owned by this bitmap.
  TVXBitmap* GetAtSize(int aWidth, int aHeight, TVXPixelFormat aPixelFormat, bool Recreate,
                       bool ApplyFilter);

  // ---- change notification ----
  void Changed();
  bool Modified() const { return fModified; }
  void SetModified(bool Value);
  bool Modified_UpdateLayer() const { return fModified_UpdateLayer; }
  void SetModified_UpdateLayer(bool Value) { fModified_UpdateLayer = Value; }
  TNotifyBitmapEvent OnChanged;

  // ---- queries and simple edits ----
  TVXDitherMethod DefaultDitherMethod() const { return fDefaultDitherMethod; }
  void SetDefaultDitherMethod(TVXDitherMethod Value) { fDefaultDitherMethod = Value; }
  bool IsGrayScale() const;
  bool IsAllBlack() const;
  // Every pixel has the same value.
  bool IsBlank() const;
  void Flip(TFlipDir Dir);

  // ---- compositing: image/vx_bitmap_render*.cpp ----
  // This bitmap is the source. Composites the source rectangle onto the
  // destination rectangle of a vx24RGB Dest (else "Dest bitmap must be
  // vx24RGB") with the blend mode, the source alpha limited by Transparency
  // and scaled by Opacity; Dest's alpha is not touched. XLUT and YLUT: see
  // TVXLookupTable. UpdRect (inclusive corners) limits the pixels written.
  // SolidBackground copies a destination row from the previous one when both
  // read the same source row.
  // Cache: where a filtered render keeps its intermediate bitmaps between
  // calls (none: they are made and freed by each call).
  void RenderToTVXBitmap(TVXBitmap* Dest, TVXLookupTable& XLUT, TVXLookupTable& YLUT,
                         const TRect* UpdRect, int xDst, int yDst, int dxDst, int dyDst, int xSrc,
                         int ySrc, int dxSrc, int dySrc, bool EnableAlpha, bool SolidBackground,
                         int Transparency, TResampleFilter Filter, bool FreeTables,
                         TVXRenderOperation RenderOperation, double Opacity,
                         TVXRenderCache* Cache = nullptr);
  void RenderToTVXBitmapEx(TVXBitmap* Dest, int xDst, int yDst, int dxDst, int dyDst, int xSrc,
                           int ySrc, int dxSrc, int dySrc, bool bEnableAlpha = true,
                           int Transparency = 255, TResampleFilter Filter = rfNone,
                           TVXRenderOperation RenderOperation = vxlNormal, double Opacity = 1.0);
  // Composites onto the area (xDst, yDst, dxDst, dyDst) of a GDI-style
  // canvas, with alpha: the area is copied out, rendered onto, and copied
  // back within the canvas' clip.
  void RenderToCanvasWithAlpha(TVXGDICanvas* Dest, int xDst, int yDst, int dxDst, int dyDst,
                               int xSrc, int ySrc, int dxSrc, int dySrc, int Transparency = 255,
                               TResampleFilter Filter = rfNone,
                               TVXRenderOperation RenderOperation = vxlNormal,
                               double Opacity = 1.0);
  // This bitmap is the destination: merges Bitmap (vx24RGB with alpha channel
  // or vx32RGB) colour and alpha "over" it; the destination always ends with
  // alpha. DstWidth, DstHeight of -1 mean the source's size.
  void MergeWithAlpha(TVXBitmap* Bitmap, int DstX = 0, int DstY = 0, int DstWidth = -1,
                      int DstHeight = -1, int Transparency = 255,
                      TResampleFilter ResampleFilter = rfFastLinear,
                      TVXRenderOperation Operation = vxlNormal, bool Resample = true,
                      int SrcX = 0, int SrcY = 0, double Opacity = 1.0);
  // Merges this bitmap's alpha into Dest's alpha (both created when absent).
  void MergeAlphaRectTo(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY, int RectWidth,
                        int RectHeight, TVXMergeMethod MergeMethod = vxmmMax,
                        double MergePercent = 1.0);
  // The same between two vx8g bitmaps (otherwise a copy into Dest's alpha).
  void MergeRectTo(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY, int RectWidth,
                   int RectHeight, TVXMergeMethod MergeMethod = vxmmMax, double MergePercent = 1.0,
                   bool EllipticalMerge = false);
  void CopyRectTo(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY, int RectWidth,
                  int RectHeight, bool CopyAlpha = false);
  // Raw pixel copy of a clipped rectangle between equal formats (and from
  // vx1g into vx1g or vx24RGB), optionally with the alpha merged or copied.
  void CopyToEx(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY, int RectWidth,
                int RectHeight, bool CopyAlpha, TVXMergeMethod AlphaMerge = vxmmReplaceWithSrc,
                bool EllipticalCopy = false);
  void FeatherAlphaEdges(int FeatherDepth, bool Quick = false);
  // Turns the image counter-clockwise by Angle degrees, enlarging the canvas.
  void Rotate(double Angle, TVXAntialiasMode AntiAliasMode = vxrBicubic,
              TColor BackgroundColor = clNone);
  void Rotate(double Angle, bool AntiAlias, TVXAntialiasMode AntialiasMode,
              TColor BackgroundColor);
  void RotateEx(double Angle, TVXAntialiasMode AntialiasMode, TColor BackgroundColor,
                const TVXProgressEvent& OnProgress, void* Sender);
  // Progress of the operations that report it (rotation).
  TVXProgressEvent OnProgress;
  // ---- end compositing ----

  // ---- resampling: image/vx_resample*.cpp ----
  // Resamples the image (and its alpha) to NewWidth x NewHeight with
  // FilterType. A side of -1 follows the other side and the aspect ratio, 0
  // keeps the current size, a negative value means its absolute value;
  // MaintainAspectRatio fits the image inside the size, ShrinkOnly resamples
  // only when both sides get smaller.
  void Resample(int NewWidth, int NewHeight, TResampleFilter FilterType,
                bool MaintainAspectRatio = false, bool ShrinkOnly = false);
  // Resamples by a factor: Round(ScaleBy * Width) x Round(ScaleBy * Height).
  // A factor that is not finite, or gives a side beyond int, is refused.
  void Resample(double ScaleBy, TResampleFilter FilterType);
  // ---- end resampling ----

 private:
  void InitDefaults();
  // The common allocation step over the recorded size and format.
  bool AllocateImage();
  // Chooses the location by size and obtains the rows.
  bool AllocateStorage(int64_t Size);
  void ReleaseStorage();
  void ResetToEmpty();
  int64_t StoredRow(int Row) const;
  // Moves the image (storage, size, format, palette, alpha, origin, flags)
  // from Source into this bitmap, leaving Source empty.
  void TakeImageFrom(TVXBitmap& Source);
  // Moves the image into Aside and keeps its description (size, format,
  // palette, origin, alignment, location) here, ready to be allocated anew.
  void SetImageAside(TVXBitmap& Aside);
  void ChangeSize(int NewWidth, int NewHeight);
  // Region move through a temporary copy, clipped to the image; with
  // FillSource the source rectangle is filled with FillValue first.
  // FourthByte >= 0: the fourth byte of filled vx32RGB pixels (alpha kept there).
  void MoveRect(int sx, int sy, int w, int h, int dx, int dy, bool FillSource, double FillValue,
                int FourthByte = -1);
  void ConvertFrom(const TVXBitmap& Src);
  void CopyPixelsFrom(const TVXBitmap& Src);
  void FillRectRaw(int x1, int y1, int x2, int y2, double Value, bool KeepFourthByte,
                   int FourthByte = -1);
  void ScaleAlphaRect(int x1, int y1, int x2, int y2, uint8_t Value);
  void ResampleNearestTo(TVXBitmap& Dst) const;
  // Stretches the whole image into Dst (allocated, same format) with Filter.
  void StretchTo(TVXBitmap& Dst, TResampleFilter Filter) const;
  bool ChannelFits(const TVXBitmap& a) const;
  void ClearFullIfNot(bool AllOnes) {
    if (!AllOnes) fFull = false;
  }

  std::unique_ptr<TVXRowStore> fStore;
  std::unique_ptr<TVXCanvas> fVXCanvas;
  // The rows of a vxFile image: the page store, the row ScanLine mapped last
  // (valid until the next ScanLine or GetRow) and the rows held by GetRow.
  std::unique_ptr<TVXFileBuffer> fMemMap;
  mutable uint8_t* fWorkingMap = nullptr;
  mutable int fWorkingRow = -1;
  mutable TVXDataAccess fWorkingAccess;
  std::vector<std::pair<int, uint8_t*>> fScanlinesToUnMap;
  TVXFileBuffer* FileRows() const;
  uint8_t* MapFileRow(int Row) const;
  void ReleaseWorkingRow() const;
  std::vector<TRGB> fRGBPalette;
  int fPaletteUsed = 256;
  std::unique_ptr<TVXBitmap> fAlphaChannel;
  TVXBitmapOrigin fOrigin = vxboBOTTOMLEFT;
  int fWidth = 0, fHeight = 0;
  int fBitCount = 0, fChannelCount = 0;
  int64_t fRowLen = 0;
  TVXPixelFormat fPixelFormat = vxNull;
  bool fIsAlpha = false;
  TVXLocation fLocation = vxFile;
  bool fFull = false;
  bool fEncapsulatedFromMemory = false;
  int64_t fMinFileSize = 0;
  TVXDitherMethod fDefaultDitherMethod = vxThreshold;
  int fBitAlignment = 32;
  TVXMemoryAllocator fMemoryAllocator = vxmaAuto;
  bool fFullReallocate = true;
  bool fModified = false;
  bool fModified_UpdateLayer = false;
  std::unique_ptr<TVXBitmap> fTempVXBitmap;
  std::vector<std::unique_ptr<TVXBitmap>> fSavedBitmaps;
  mutable TVXAlphaLocation fAlphaLocation = iaAlphaChannel;
};

// Rowlen of a row of Width pixels of BitCount bits aligned to BitAlignment bits.
int64_t VXRowLen(int Width, int BitCount, int BitAlignment = 32);

}  // namespace vexilo
