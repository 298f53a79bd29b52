// Brush strokes and the undo history of a view on the headless host: any
// brush settings, strokes through the mouse, the pen and the programmatic
// calls at any coordinates, Escape, Clear, undo and redo at any positions and
// limits, and image changes between them. After every step the image and the
// stroke overlay must be whole bitmaps, and every snapshot a whole bitmap.
//
// The input is read in statement order (see view_fuzz.cpp).
#include <cstdio>
#include <memory>

#include "base/vx_exception.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "proc/vexilo_proc.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

using namespace vexilo;
using vexilo::fuzz::TFuzzInput;

namespace {

// A brush side: small most of the time (a big tip only measures the machine),
// any int now and then.
int BrushSide(TFuzzInput& in) { return in.Byte() < 250 ? in.Range(1, 40) : in.Int(); }

// Picks one of sixteen brush setters by a byte modulo 16; each case reads only the bytes its
// setter needs.
void Settings(TFuzzInput& in, TVXBrushToolInteraction& b) {
  switch (in.Byte() % 16) {
    case 0: b.SetBrushSize(BrushSide(in)); break;
    case 1: b.SetBrushWidth(BrushSide(in)); break;
    case 2: b.SetBrushFill(in.Enum<TVXBrushFill>(int(vxbfSmartEraser) + 1)); break;
    case 3: b.SetBrushShape(in.Enum<TVXCursorShape>(int(vxcsCustom) + 1)); break;
    case 4: b.SetBrushStep(in.Int()); break;
    case 5: b.SetBrushRotate(in.Real() * 90.0); break;
    // Bytes below 240 give a feathering from 0 to 8, the rest any int.
    case 6: b.SetFeathering(in.Byte() < 240 ? in.Range(0, 8) : in.Int()); break;
    case 7: b.SetTransparency(in.Int(255)); break;
    case 8: b.SetTransparencyMode(in.Enum<TVXTransparencyMode>(2)); break;
    case 9: b.SetPaintMode(in.Enum<TVXPaintMode>(3)); break;
    case 10: b.SetEraserOpacity(in.Real()); break;
    // Half the time no eraser colour (clNone), otherwise any 32-bit value taken as a colour.
    case 11: b.SetEraserColor(in.Bool() ? clNone : TColor(in.U32())); break;
    case 12: b.SetOperation(in.Enum<TVXRenderOperation>(VXRenderOperationCount)); break;
    case 13: b.SetSprayDensity(in.Real()); break;
    case 14: {
      // A new 24-bit brush image of an input size; the tool receives ownership through the moved
      // unique_ptr.
      const auto [w, h] = in.Size(24);
      auto img = std::make_unique<TVXBitmap>();
      img->Allocate(w, h, vx24RGB);
      b.SetBrushImage(std::move(img));
      break;
    }
    case 15: b.SetRightButtonEraser(in.Enum<TVXEnabled>(3)); break;
  }
}

// Carries out one action chosen by a byte modulo 20; the brush tool and processor are fetched from
// the view on every call.
void Step(TFuzzInput& in, TVXHeadlessHost& host, TVexiloView& v) {
  TVXBrushToolInteraction& b = *v.BrushTool();
  TVexiloProc& proc = *v.Proc();
  switch (in.Byte() % 20) {
    case 0: Settings(in, b); break;
    case 1: {
      // x is read before y into locals, not inside the call's arguments, so every build consumes
      // the bytes in one order.
      const int x = in.Int(120), y = in.Int(120);
      b.StartPainting(x, y);
      break;
    }
    case 2: {
      const int x = in.Int(120), y = in.Int(120);
      // AddToPainting and EndPainting may arrive with no stroke started, or after Escape or Clear.
      b.AddToPainting(x, y);
      break;
    }
    case 3: b.EndPainting(); break;
    case 4: {
      const TMouseButton button = in.Enum<TMouseButton>(3);
      const int x = in.Int(120), y = in.Int(120);
      // The shift flag is the only value read inside the argument list, so its position in the
      // input is fixed.
      host.MouseDown(button, in.Bool() ? TShiftState{ssShift} : TShiftState{}, x, y);
      break;
    }
    case 5: {
      const int x = in.Int(120), y = in.Int(120);
      host.MouseMove(TShiftState{ssLeft}, x, y);
      break;
    }
    case 6: {
      const int x = in.Int(120), y = in.Int(120);
      host.MouseUp(in.Enum<TMouseButton>(3), {}, x, y);
      break;
    }
    case 7: {
      // Only pressure is set in the zeroed pen record: mostly 0 to 1024, sometimes any int as
      // uint32_t; the flags are the low 16 bits of a U32.
      tagPOINTER_PEN_INFO pen{};
      pen.pressure = uint32_t(in.Byte() < 240 ? in.Range(0, 1024) : in.Int());
      const uint16_t flags = uint16_t(in.U32());
      const int x = in.Int(120), y = in.Int(120);
      host.PointerUpdate(1, flags, x, y, pen);
      break;
    }
    case 8: host.AdvanceClock(uint32_t(in.Range(0, 500))); break;
    case 9:
      host.KeyDown(VK_ESCAPE, {});
      host.KeyUp(VK_ESCAPE, {});
      break;
    case 10: v.Clear(); break;
    // Mostly a limit of 0 to 6, small enough for a few saves to reach it; the rest any int.
    case 11: proc.SetUndoLimit(in.Byte() < 240 ? in.Range(0, 6) : in.Int()); break;
    case 12: {
      // Positions mostly run from -1 to 6, around the small limits of case 11; now and then any
      // int.
      const int pos = in.Byte() < 240 ? in.Range(-1, 6) : in.Int();
      proc.UndoAt(pos, in.Bool());
      break;
    }
    case 13: {
      const int pos = in.Byte() < 240 ? in.Range(-1, 6) : in.Int();
      proc.RedoAt(pos, in.Bool());
      break;
    }
    case 14: {
      const bool clearRedo = in.Bool();
      proc.SaveUndo("fuzz", in.Enum<TVXUndoSource>(7), clearRedo);
      break;
    }
    case 15: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int();
      proc.UndoRect(x1, y1, x2, in.Int());
      break;
    }
    case 16: {
      const auto [w, h] = in.Size(96);
      v.VXBitmap()->Allocate(w, h, in.Bool() ? vx24RGB : in.Enum<TVXPixelFormat>(VXPixelFormatCount));
      v.Update();
      break;
    }
    case 17: v.VXBitmap()->AlphaChannel()->Fill(double(in.Byte())); break;
    case 18: {
      const double z = in.Bool() ? double(in.Range(10, 800)) : in.Real() * 100.0;
      v.SetZoom(z);
      break;
    }
    case 19: host.SetClientSize(in.Range(0, 160), in.Range(0, 120)); break;
  }
}

// Checks the image, the stroke overlay when the tool has one, and the bitmap of every undo object
// that has one; null entries are skipped.
void Check(TVexiloView& v) {
  fuzz::CheckBitmap(*v.VXBitmap());
  if (const TVXBitmap* o = v.BrushTool()->StrokeOverlay()) fuzz::CheckBitmap(*o);
  TVexiloProc& proc = *v.Proc();
  for (int i = 0; i < proc.UndoCount(); ++i)
    if (const TVXUndoObject* o = proc.UndoList().UndoObjects(i); o && o->Bitmap) fuzz::CheckBitmap(*o->Bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LimitImageSize();
  TFuzzInput in(data, size);
  const int cw = in.Range(0, 160), ch = in.Range(0, 120);
  TVXHeadlessHost host(cw, ch);
  TVexiloView v(nullptr);
  v.AttachHost(&host);
  host.SetFocus(true);
  const int iw = in.Range(0, 96), ih = in.Range(0, 96);
  v.VXBitmap()->Allocate(iw, ih, vx24RGB);
  // The undo limit of 0 to 4 and the brush-tool interaction are set before any step runs.
  v.Proc()->SetUndoLimit(in.Range(0, 4));
  v.SetMouseInteractGeneral(TVXMouseInteract{miBrushTool});
  v.Update();
  // At most 32 steps, fewer when the input runs out. An EVXException from a step is a refusal and
  // is swallowed; Check still runs after it, so a step cut short must leave whole bitmaps too.
  for (int i = 0; i < 32 && !in.Empty(); ++i) {
    try {
      Step(in, host, v);
      host.ProcessMessages();
    } catch (const EVXException&) {
    }
    Check(v);
  }
  return 0;
}
