// Decoding: libavformat demuxes, libavcodec decodes the first video stream on one thread,
// bit-exact, and libswscale scales into the caller's buffer.
//
// A movie is read through I/O of our own (a file we open, or bytes in memory) by the AVI
// demuxer alone: no probing of other containers, no protocol of FFmpeg's, and every nested
// open (a playlist's or a reference's entries) refused. So whatever a file holds, the only
// bytes decoded are its own.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/movie/movie.h"

namespace platform::movie {

namespace {

// Where the demuxer's bytes come from: a file opened through the file layer, or bytes of the
// movie's own.
struct ByteSource {
  fs::RawHandle file = 0;  // 0: the bytes
  std::vector<u8> bytes;
  s64 pos = 0;

  s64 Size() const { return file ? fs::FileSize(file) : static_cast<s64>(bytes.size()); }
};

int ReadBytes(void* opaque, uint8_t* buf, int n) {
  auto* s = static_cast<ByteSource*>(opaque);
  if (n <= 0) return 0;
  if (s->file) {
    const s64 got = fs::Read(s->file, buf, static_cast<size_t>(n));
    if (got < 0) return AVERROR(EIO);
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
  }
  const s64 left = static_cast<s64>(s->bytes.size()) - s->pos;
  if (left <= 0) return AVERROR_EOF;
  const int take = static_cast<int>(std::min<s64>(left, n));
  std::memcpy(buf, s->bytes.data() + s->pos, static_cast<size_t>(take));
  s->pos += take;
  return take;
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* s = static_cast<ByteSource*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return s->Size();
  if (s->file) {
    const fs::Seek from = whence == SEEK_CUR ? fs::Seek::Current : whence == SEEK_END ? fs::Seek::End : fs::Seek::Set;
    const s64 at = fs::SeekTo(s->file, offset, from);
    return at < 0 ? AVERROR(EIO) : static_cast<int64_t>(at);
  }
  const s64 base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? static_cast<s64>(s->bytes.size()) : 0;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
  if (offset > INT64_MAX - base) return AVERROR(EINVAL);
  const s64 at = base + offset;
  if (at < 0) return AVERROR(EINVAL);
  s->pos = at;  // past the end is allowed: the next read answers the end
  return at;
}

// Nested opens (a playlist's entries, a reference to another file) are never made.
int RefuseNestedOpen(AVFormatContext*, AVIOContext** pb, const char* url, int, AVDictionary**) {
  *pb = nullptr;
  plog::Printf(plog::Level::Warn, "movie: refused to open %s from inside a movie", url ? url : "");
  return AVERROR(EPERM);
}

// FFmpeg's own messages (errors and worse) go to the program's log.
void LogFromFfmpeg(void* avcl, int level, const char* fmt, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  int prefix = 1;
  av_log_format_line2(avcl, level, fmt, args, line, sizeof(line), &prefix);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  plog::Write(plog::Level::Warn, "movie: " + text);
}

void SetUpLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(LogFromFfmpeg); });
}

}  // namespace

class Movie {
 public:
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  AVIOContext* io = nullptr;
  ByteSource source;
  int stream = -1;
  bool have_frame = false;
  bool draining = false;
  s32 scaled_w = 0, scaled_h = 0;
  std::vector<u32> scaled;  // the frame at the last drawn size
};

namespace {
void Free(Movie* m) {
  if (!m) return;
  sws_freeContext(m->scaler);
  av_packet_free(&m->packet);
  av_frame_free(&m->frame);
  avcodec_free_context(&m->codec);
  if (m->format) avformat_close_input(&m->format);
  if (m->io) {
    av_freep(&m->io->buffer);
    avio_context_free(&m->io);
  }
  if (m->source.file) fs::Close(m->source.file);
  delete m;
}

// Opens the demuxer and the decoder over the movie's byte source; frees the movie and
// answers null when either cannot be had. name is for the log.
Movie* OpenSource(Movie* m, const std::string& name) {
  SetUpLibrary();
  constexpr int kIoBuffer = 32 * 1024;
  auto* buffer = static_cast<u8*>(av_malloc(kIoBuffer));
  m->io = buffer ? avio_alloc_context(buffer, kIoBuffer, 0, &m->source, ReadBytes, nullptr, SeekBytes) : nullptr;
  m->format = m->io ? avformat_alloc_context() : nullptr;
  if (!m->io || !m->format) {
    if (!m->io) av_free(buffer);
    Free(m);
    return nullptr;
  }
  m->format->pb = m->io;
  m->format->io_open = RefuseNestedOpen;
  m->format->format_whitelist = av_strdup("avi");
  m->format->protocol_whitelist = av_strdup("file");
  if (avformat_open_input(&m->format, "", av_find_input_format("avi"), nullptr) < 0) {
    m->format = nullptr;  // freed by the failed open (our I/O stays ours)
    plog::Printf(plog::Level::Warn, "movie: cannot open %s", name.c_str());
    Free(m);
    return nullptr;
  }
  // The probing decodes of the stream info keep to the same frame size as the playing one.
  std::vector<AVDictionary*> probe_options(m->format->nb_streams, nullptr);
  for (AVDictionary*& d : probe_options) av_dict_set_int(&d, "max_pixels", kMaxFramePixels, 0);
  const int probed = avformat_find_stream_info(m->format, probe_options.empty() ? nullptr : probe_options.data());
  for (AVDictionary*& d : probe_options) av_dict_free(&d);
  const AVCodec* decoder = nullptr;
  if (probed < 0 ||
      (m->stream = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0 || !decoder) {
    plog::Printf(plog::Level::Warn, "movie: no video stream in %s", name.c_str());
    Free(m);
    return nullptr;
  }
  m->codec = avcodec_alloc_context3(decoder);
  m->frame = av_frame_alloc();
  m->packet = av_packet_alloc();
  if (!m->codec || !m->frame || !m->packet ||
      avcodec_parameters_to_context(m->codec, m->format->streams[m->stream]->codecpar) < 0) {
    Free(m);
    return nullptr;
  }
  m->codec->thread_count = 1;
  m->codec->max_pixels = kMaxFramePixels;
  m->codec->flags |= AV_CODEC_FLAG_BITEXACT;
  m->codec->idct_algo = FF_IDCT_SIMPLE;
  if (avcodec_open2(m->codec, decoder, nullptr) < 0 || m->codec->width <= 0 || m->codec->height <= 0) {
    plog::Printf(plog::Level::Warn, "movie: no decoder for %s", name.c_str());
    Free(m);
    return nullptr;
  }
  return m;
}

}  // namespace

Movie* Open(const std::string& path) {
  auto* m = new Movie;
  // Only through the file layer's resolution, which refuses what leaves the game directory
  // and opens regular files only.
  m->source.file = fs::Open(path, fs::OpenMode::Read);
  if (!m->source.file) {
    plog::Printf(plog::Level::Warn, "movie: cannot open %s", path.c_str());
    Free(m);
    return nullptr;
  }
  return OpenSource(m, path);
}

Movie* OpenBytes(const u8* data, size_t size) {
  auto* m = new Movie;
  if (data && size) m->source.bytes.assign(data, data + size);
  return OpenSource(m, "a movie in memory");
}

void Close(Movie* movie) { Free(movie); }

s32 Width(const Movie* movie) { return movie ? movie->codec->width : 0; }
s32 Height(const Movie* movie) { return movie ? movie->codec->height : 0; }

bool NextFrame(Movie* m, double* time_ms) {
  if (!m) return false;
  for (;;) {
    const int got = avcodec_receive_frame(m->codec, m->frame);
    if (got == 0) {
      m->have_frame = true;
      m->scaled_w = m->scaled_h = 0;  // scale again at the next draw
      if (time_ms) {
        const AVRational tb = m->format->streams[m->stream]->time_base;
        const int64_t pts = m->frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : m->frame->best_effort_timestamp;
        *time_ms = static_cast<double>(pts) * 1000.0 * tb.num / tb.den;
      }
      return true;
    }
    if (got != AVERROR(EAGAIN) || m->draining) return false;
    // Feed packets of our stream until the decoder gives a frame, then drain it at the end.
    for (;;) {
      if (av_read_frame(m->format, m->packet) < 0) {
        m->draining = true;
        avcodec_send_packet(m->codec, nullptr);
        break;
      }
      const bool ours = m->packet->stream_index == m->stream;
      const int sent = ours ? avcodec_send_packet(m->codec, m->packet) : 0;
      av_packet_unref(m->packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
      if (ours) break;
    }
  }
}

void FitRect(s32 pw, s32 ph, s32 w, s32 h, s32 out[4]) {
  if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  // Whole picture: the smaller of the two scale factors, in integers to stay exact.
  s32 dw = w, dh = static_cast<s32>(static_cast<s64>(ph) * w / pw);
  if (dh > h) {
    dh = h;
    dw = static_cast<s32>(static_cast<s64>(pw) * h / ph);
  }
  dw = std::max<s32>(dw, 1);
  dh = std::max<s32>(dh, 1);
  out[0] = (w - dw) / 2;
  out[1] = (h - dh) / 2;
  out[2] = dw;
  out[3] = dh;
}

void DrawFrame(Movie* m, u32* pixels, s32 width, s32 height, s32 pitch) {
  if (!pixels || width <= 0 || height <= 0) return;
  for (s32 y = 0; y < height; ++y) std::fill_n(pixels + static_cast<size_t>(y) * pitch, width, 0u);
  if (!m || !m->have_frame) return;
  s32 r[4];
  FitRect(m->frame->width, m->frame->height, width, height, r);
  if (r[2] <= 0 || r[3] <= 0) return;
  m->scaler = sws_getCachedContext(m->scaler, m->frame->width, m->frame->height,
                                   static_cast<AVPixelFormat>(m->frame->format), r[2], r[3], AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!m->scaler) return;
  u8* dest[4] = {reinterpret_cast<u8*>(pixels + static_cast<size_t>(r[1]) * pitch + r[0]), nullptr, nullptr, nullptr};
  int dest_pitch[4] = {pitch * 4, 0, 0, 0};
  sws_scale(m->scaler, m->frame->data, m->frame->linesize, 0, m->frame->height, dest, dest_pitch);
  // BGRA in memory is 0xAARRGGBB as a little-endian word; the pixels carry no alpha.
  for (s32 y = r[1]; y < r[1] + r[3]; ++y) {
    u32* row = pixels + static_cast<size_t>(y) * pitch + r[0];
    for (s32 x = 0; x < r[2]; ++x) row[x] &= 0x00FFFFFFu;
  }
}

}  // namespace platform::movie
