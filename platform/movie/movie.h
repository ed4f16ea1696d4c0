// Movie files over FFmpeg: one open movie decodes its first video stream frame by frame, in
// presentation order, and scales each frame into a 0x00RRGGBB buffer of any size with the
// whole picture shown (bars of black where the shapes differ). A file that cannot be opened,
// has no video stream or no decoder gives null, as a filter graph that cannot render it.
//
// Movies are AVI files, the one container the game's movies use, read by this module's own
// I/O: whatever else a file holds (a playlist, a reference to other files) is not played,
// and nothing but the opened file's bytes is ever read. Frames above kMaxFramePixels are
// not decoded.
//
// The encoder writes a short MJPEG movie in an AVI container from frames the caller draws,
// bit-exact so that the same frames always give the same bytes.
//
// A movie belongs to the thread that opened it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace platform::movie {

class Movie;

constexpr s64 kMaxFramePixels = s64{1} << 24;

// Opens a game path (backslashes, any case) through the file layer: a path that does not
// resolve to a regular file under the game directory gives null.
Movie* Open(const std::string& path);
// Opens a movie held in memory (the bytes are copied).
Movie* OpenBytes(const u8* data, size_t size);
void Close(Movie* movie);

s32 Width(const Movie* movie);
s32 Height(const Movie* movie);

// Decodes the next frame; false at the end of the stream or on a decoding error. time_ms
// receives its presentation time from the start of the movie.
bool NextFrame(Movie* movie, double* time_ms);

// Draws the last decoded frame into pixels (width x height, pitch in pixels), scaled to fit
// the buffer with its shape kept and centred; the rest is black.
void DrawFrame(Movie* movie, u32* pixels, s32 width, s32 height, s32 pitch);

// The rectangle (x, y, w, h) a picture of pw x ph takes, fitted whole and centred in w x h.
void FitRect(s32 pw, s32 ph, s32 w, s32 h, s32 out[4]);

// Writes frames (each width x height 0x00RRGGBB pixels) as an MJPEG AVI at fps frames per
// second. False with error set when the file cannot be written.
bool WriteMovie(const std::string& native_path, s32 width, s32 height, s32 fps,
                const std::vector<std::vector<u32>>& frames, std::string* error);

}  // namespace platform::movie
