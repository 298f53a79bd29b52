// TVXBitmap: the alpha channel and the alpha kept in the fourth byte of
// vx32RGB pixels.
#include <algorithm>
#include <cstring>

#include "image/vx_bitmap.h"

namespace vexilo {

TVXBitmap* TVXBitmap::AlphaChannel() {
  if (fIsAlpha) return nullptr;
  // Alpha kept in the fourth bytes moves into the channel rather than being lost.
  if (fPixelFormat == vx32RGB && fAlphaLocation == iaRGBA) SetAlphaLocation(iaAlphaChannel);
  fAlphaLocation = iaAlphaChannel;
  if (!fAlphaChannel) {
    std::unique_ptr<TVXBitmap> a = CreateAsAlphaChannel(fWidth, fHeight, fLocation);
    if (a->IsEmpty()) {
      // An image with pixels never gets a channel without rows: readers would
      // go through null rows.
      if (!IsEmpty()) throw EVXException("Out of memory");
      // Keep the owner's size recorded so that a later size change allocates it.
      a->fWidth = fWidth;
      a->fHeight = fHeight;
    }
    a->fOrigin = fOrigin;
    a->fFull = true;
    fAlphaChannel = std::move(a);
  }
  return fAlphaChannel.get();
}

bool TVXBitmap::ChannelFits(const TVXBitmap& a) const {
  return !a.IsEmpty() && a.fPixelFormat == vx8g && a.fWidth == fWidth && a.fHeight == fHeight;
}

bool TVXBitmap::AlphaChannelFits() const {
  // An empty image has nothing to read the channel against; size changes make
  // its channel follow.
  return !fAlphaChannel || IsEmpty() || ChannelFits(*fAlphaChannel);
}

TVXBitmap* TVXBitmap::AlphaChannelChecked() const {
  if (!AlphaChannelFits()) throw EVXException("Alpha channel does not fit the image");
  return fAlphaChannel.get();
}

TVXAlphaLocation TVXBitmap::AlphaLocation() const {
  if (fPixelFormat != vx32RGB) fAlphaLocation = iaAlphaChannel;
  return fAlphaLocation;
}

void TVXBitmap::SetAlphaLocation(TVXAlphaLocation Value) {
  if (fIsAlpha || Value == AlphaLocation()) return;
  if (Value == iaRGBA) {
    if (!IsEmpty()) {
      SetPixelFormat(vx32RGB);
      fAlphaLocation = iaRGBA;
      if (fAlphaChannel && !fAlphaChannel->SyncFull()) {
        const TVXBitmap* a = fAlphaChannel->GetAtSize(fWidth, fHeight, vx8g, true, true);
        for (int y = 0; y < fHeight; ++y) {
          uint8_t* row = ScanLine(y);
          const uint8_t* ar = a->ScanLine(y);
          for (int x = 0; x < fWidth; ++x) row[int64_t(x) * 4 + 3] = ar[x];
        }
      }
    } else {
      fAlphaLocation = iaRGBA;
    }
    Changed();
  } else {
    SynchronizeRGBA(true, false);
  }
}

bool TVXBitmap::SyncFull() {
  fFull = true;
  if (IsEmpty()) return fFull;
  const int64_t bits = int64_t(fWidth) * fBitCount;
  const int64_t whole = bits / 8;
  // Bits of a partial last byte that belong to no pixel are not looked at.
  const uint8_t lastMask = uint8_t(0xFF00 >> (bits % 8));
  for (int y = 0; y < fHeight; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int64_t i = 0; i < whole; ++i)
      if (row[i] != 255) return fFull = false;
    if (lastMask != 0xFF && (row[whole] & lastMask) != lastMask) return fFull = false;
  }
  return fFull;
}

bool TVXBitmap::HasAlphaChannel(bool Validate) {
  if (Validate && fAlphaChannel && fAlphaChannel->SyncFull()) {
    fAlphaChannel.reset();
    Changed();
  }
  return fAlphaChannel != nullptr;
}

void TVXBitmap::RemoveAlphaChannel(bool Merge, TColor BackgroundColor) {
  if (fIsAlpha || !fAlphaChannel) return;
  if (Merge && !IsEmpty() && (fPixelFormat == vx24RGB || fPixelFormat == vx32RGB)) {
    AlphaChannelChecked();
    const TVXBitmap* a = fAlphaChannel->GetAtSize(fWidth, fHeight, vx8g, true, false);
    const TRGB bg = TColor2TRGB(BackgroundColor);
    const int px = fBitCount / 8;
    for (int y = 0; y < fHeight; ++y) {
      uint8_t* p = ScanLine(y);
      const uint8_t* ar = a->ScanLine(y);
      for (int x = 0; x < fWidth; ++x, p += px) {
        // c = bg + floor((c - bg) * a / 256): the shift of a negative number floors.
        const int32_t f = int32_t(ar[x]) * 1024;
        p[0] = uint8_t(bg.b + (((int32_t(p[0]) - bg.b) * f) >> 18));
        p[1] = uint8_t(bg.g + (((int32_t(p[1]) - bg.g) * f) >> 18));
        p[2] = uint8_t(bg.r + (((int32_t(p[2]) - bg.r) * f) >> 18));
      }
    }
  }
  fAlphaChannel.reset();
  Changed();
}

void TVXBitmap::ReplaceAlphaChannel(std::unique_ptr<TVXBitmap> Value) {
  if (fIsAlpha) return;
  if (Value) {
    if (IsEmpty()) {
      // An empty image takes only an empty channel, which then follows the
      // image's size changes.
      if (!Value->IsEmpty()) throw EVXException("Alpha channel does not fit the image");
      Value->ResetToEmpty();
      Value->fPixelFormat = vx8g;
      Value->fWidth = fWidth;
      Value->fHeight = fHeight;
    } else if (!ChannelFits(*Value)) {
      throw EVXException("Alpha channel does not fit the image");
    }
    Value->fIsAlpha = true;
    Value->fAlphaChannel.reset();
  }
  fAlphaChannel = std::move(Value);
  fAlphaLocation = iaAlphaChannel;
  Changed();
}

std::unique_ptr<TVXBitmap> TVXBitmap::DetachAlphaChannel(bool CreateIfNotExists) {
  if (fIsAlpha) return nullptr;
  if (CreateIfNotExists) AlphaChannel();
  std::unique_ptr<TVXBitmap> a = std::move(fAlphaChannel);
  if (a) Changed();
  return a;
}

void TVXBitmap::SyncAlphaChannel(bool AntiAlias, bool ClearHiddenContent) {
  if (fIsAlpha) return;
  if (fAlphaChannel) {
    if (fAlphaChannel->PixelFormat() != vx8g) fAlphaChannel->SetPixelFormat(vx8g);
    if (fAlphaChannel->Width() != fWidth || fAlphaChannel->Height() != fHeight) {
      auto r = std::make_unique<TVXBitmap>();
      r->fIsAlpha = true;
      r->fLocation = fLocation == vxTBitmap ? vxMemory : fLocation;
      if (r->Allocate(fWidth, fHeight, vx8g)) {
        if (fAlphaChannel->IsEmpty())
          r->Fill(255);
        else
          fAlphaChannel->StretchTo(*r, AntiAlias ? rfBicubic : rfNone);
      } else if (!IsEmpty()) {
        // A channel without rows for an image with pixels would be read
        // through null rows: refuse, and keep the channel as it was.
        throw EVXException("Out of memory");
      }
      r->fOrigin = fOrigin;
      fAlphaChannel = std::move(r);
    }
    fAlphaChannel->SyncFull();
  } else if (!ClearHiddenContent) {
    AlphaChannel();
  }
  if (ClearHiddenContent && fPixelFormat == vx24RGB && fAlphaChannel && !IsEmpty() && ChannelFits(*fAlphaChannel)) {
    for (int y = 0; y < fHeight; ++y) {
      uint8_t* p = ScanLine(y);
      const uint8_t* ar = fAlphaChannel->ScanLine(y);
      for (int x = 0; x < fWidth; ++x)
        if (ar[x] == 0) std::memset(p + int64_t(x) * 3, 0, 3);
    }
  }
  Changed();
}

void TVXBitmap::SynchronizeRGBA(bool RGBAtoAlpha, bool UpdatePixelFormat) {
  if (fIsAlpha) return;
  if (RGBAtoAlpha) {
    fAlphaLocation = iaAlphaChannel;
    if (!fAlphaChannel)
      AlphaChannel();
    else if (fAlphaChannel->Width() != fWidth || fAlphaChannel->Height() != fHeight)
      SyncAlphaChannel(true, false);
    TVXBitmap* a = fAlphaChannel.get();
    a->fFull = true;
    if (fPixelFormat == vx32RGB && !IsEmpty() && !a->IsEmpty()) {
      for (int y = 0; y < fHeight; ++y) {
        const uint8_t* p = ScanLine(y);
        uint8_t* ar = a->ScanLine(y);
        for (int x = 0; x < fWidth; ++x) {
          uint8_t v = p[int64_t(x) * 4 + 3];
          ar[x] = v;
          if (v != 255) a->fFull = false;
        }
      }
    }
    if (UpdatePixelFormat && fPixelFormat == vx32RGB) SetPixelFormat(vx24RGB);
  } else {
    if (UpdatePixelFormat) SetPixelFormat(vx32RGB);
    if (fPixelFormat == vx32RGB && !IsEmpty()) {
      const TVXBitmap* a =
          fAlphaChannel ? fAlphaChannel->GetAtSize(fWidth, fHeight, vx8g, true, true) : nullptr;
      for (int y = 0; y < fHeight; ++y) {
        uint8_t* p = ScanLine(y);
        const uint8_t* ar = a && !a->IsEmpty() ? a->ScanLine(y) : nullptr;
        for (int x = 0; x < fWidth; ++x) p[int64_t(x) * 4 + 3] = ar ? ar[x] : 255;
      }
    }
  }
  Changed();
}

}  // namespace vexilo
