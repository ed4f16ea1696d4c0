// Deterministic frames, for golden-image tests of the running program:
//   ORV_FIXED_FRAME_MS=N   the clock stands still except for N ms added at every presented
//                          frame (manual time from start-up on), so game time is the frame
//                          count times N whatever the machine's speed;
//   ORV_CAPTURE_FRAMES=a,b,...  the presented frames of those numbers (1 is the first) are
//   ORV_CAPTURE_DIR=folder      written to folder/frame_NNNNN.png (default: the current one).
// Main thread only (the display presents there).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace platform::capture {

// Reads the settings and switches to manual time when a fixed step is set; the first call
// only. Call it as early as possible so that every clock reading after it is deterministic.
void StartFromEnvironment();
// Whether the frame about to be presented is one to write (its pixels are then needed).
bool WillCapture();
// One frame was presented: its 0x00RRGGBB pixels, row by row (null when WillCapture() said
// no). Writes it when named, then advances the clock by the fixed step.
void FramePresented(u32 width, u32 height, const u32* pixels);
// Frames presented so far.
u64 PresentedCount();
// Whether the clock advances by the fixed step (ORV_FIXED_FRAME_MS): the run is to give the
// same frames every time.
bool FixedStep();
// A function called at the end of every presented frame with its number (1 is the first), or
// null: for benchmarks that time the running program frame by frame.
void SetFrameObserver(void (*observer)(u64 presented));

// Parses "3,40,90" (blanks allowed); false on anything else.
bool ParseFrameList(const std::string& text, std::vector<u64>* out);

// An 8-bit RGB PNG of the pixels: the same pixels always give the same bytes.
std::vector<u8> EncodePng(u32 width, u32 height, const u32* pixels);
// Decodes a PNG that EncodePng wrote (8-bit RGB, no interlace); false for anything else.
bool DecodePng(const std::vector<u8>& bytes, u32* width, u32* height, std::vector<u32>* pixels);
bool WritePngFile(const std::string& native_path, u32 width, u32 height, const u32* pixels);

}  // namespace platform::capture
