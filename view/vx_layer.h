// Layers above the image. Only the image layer exists so far: layer 0 of every
// view wraps the view's own bitmap.
#pragma once

#include <cstdint>

namespace vexilo {

class TVXBitmap;

enum TVXLayerKind : uint8_t { ielkImage = 0 };

class TVXLayer {
 public:
  virtual ~TVXLayer() = default;
  virtual TVXLayerKind Kind() const = 0;

  bool Visible = true;
  bool VisibleBox = true;  // the editing box is shown around it
  bool Locked = false;     // cannot be moved or resized by the user
  int PosX = 0, PosY = 0;  // position in the layers' space
};

class TVXImageLayer : public TVXLayer {
 public:
  // Wraps Bitmap without owning it (layer 0 shows the view's image).
  explicit TVXImageLayer(TVXBitmap* Bitmap) : fBitmap(Bitmap) {}
  TVXLayerKind Kind() const override { return ielkImage; }
  TVXBitmap* Bitmap() const { return fBitmap; }

 private:
  TVXBitmap* fBitmap;
};

}  // namespace vexilo
