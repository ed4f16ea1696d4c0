// The program's fixed failure boxes and its optional error log.
//
// The error box, the OK/Cancel question and the information popup pause the application
// (CD3DApplication::Pause: rendering and the game clock hold) for exactly their own
// duration. The fatal allocation box is a plain box with no owner. Answers are the
// message boxes' IDOK, IDCANCEL, IDABORT, IDRETRY and IDIGNORE.
//
// Main thread only.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// The error box "ORLI Error Message" over the application window, by fatality level:
//   0  OK/Cancel            Cancel ends the program (KREPA_Quit)
//   1  Abort/Retry/Ignore   Abort ends the program (KREPA_Quit)
//   2, 3, other  OK
//   4  no box; answers IDIGNORE (loaders use it to fall through silently)
// Answers the button pressed; IDIGNORE at every level while no application object exists.
// Null texts count as empty.
int ShowErrorBox(const char* function_name, const char* text, int level);

// The box for an allocation that failed: releases the reserve block first, so that the
// box itself can be shown. Answers 1 when the caller should retry (Retry pressed and size
// above 0); otherwise ends the program with code 1 (KREPA_Exit). detail may be null.
int FatalAllocationError(s64 size, const char* detail);
// Resizes a block allocated with malloc (null: a new block), asking the fatal allocation
// box with detail while it fails and Retry is pressed. Never answers null for size > 0.
void* ReallocOrFatal(void* block, size_t size, const char* detail);

// Holds a block of the larger of size and 128000 bytes until ReserveBlockFree or the first
// fatal allocation box. Allocating again replaces the block. False when it cannot be had.
bool ReserveBlockAllocate(size_t size);
void ReserveBlockFree();
size_t ReserveBlockSize();  // 0 while none is held

// OK/Cancel question with a question icon: true unless Cancel was pressed.
bool AskOkCancel(const char* text, const char* caption);

// Retry/Cancel question with an error icon: true when Retry was pressed.
bool AskRetryCancel(const char* text, const char* caption);

// Information box "ORLI popup"; shows nothing in the game configuration.
void ShowInfoPopup(const char* text);

// The error log, off until opened. OpenErrorLog remembers the path, creates or truncates
// the file and turns the log on when that succeeded (off otherwise). WriteErrorLog appends
// "Error: <text>\n"; false while off or when the file cannot be opened (that line is lost,
// the log stays on). Paths are game paths.
bool OpenErrorLog(const char* path);
bool WriteErrorLog(const char* text);
