// A view on the headless host for the geometry tests: no border, so the
// client area is the window, and an image of a given size.
#pragma once

#include <memory>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "view/vexilo_view.h"

namespace vexilo::testing {

struct TGeometryView {
  TVXHeadlessHost host;
  TVexiloView view;

  TGeometryView(int clientWidth, int clientHeight, int bitmapWidth, int bitmapHeight, bool autoShrink = false)
      : host(clientWidth, clientHeight) {
    view.SetBorderStyle(bsNone);
    view.SetAutoShrink(autoShrink);
    view.AttachHost(&host);
    SetImageSize(bitmapWidth, bitmapHeight);
  }

  // What the pad's resize handler does: the image follows, then Update.
  void SetImageSize(int w, int h) {
    view.VXBitmap()->Allocate(w, h, vx24RGB);
    view.Update();
  }

  struct TRender {
    int xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
  };
  TRender Render() {
    TRender r{};
    view.GetRenderRectangles(r.xDst, r.yDst, r.dxDst, r.dyDst, r.xSrc, r.ySrc, r.dxSrc, r.dySrc);
    return r;
  }
};

}  // namespace vexilo::testing
