// Decoding: libavformat demuxes, libavcodec decodes the first video stream on one thread,
// bit-exact, and libswscale scales into the caller's buffer.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

#include "platform/base/log.h"
#include "platform/fs/fs.h"
#include "platform/movie/movie.h"

namespace platform::movie {

class Movie {
 public:
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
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
  delete m;
}
}  // namespace

Movie* Open(const std::string& path) {
  av_log_set_level(AV_LOG_ERROR);
  std::string native = path;
  if (auto resolved = fs::ResolvePath(path)) native = *resolved;
  auto* m = new Movie;
  if (avformat_open_input(&m->format, native.c_str(), nullptr, nullptr) < 0) {
    m->format = nullptr;
    plog::Printf(plog::Level::Warn, "movie: cannot open %s", path.c_str());
    Free(m);
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  if (avformat_find_stream_info(m->format, nullptr) < 0 ||
      (m->stream = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0 || !decoder) {
    plog::Printf(plog::Level::Warn, "movie: no video stream in %s", path.c_str());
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
  m->codec->flags |= AV_CODEC_FLAG_BITEXACT;
  m->codec->idct_algo = FF_IDCT_SIMPLE;
  if (avcodec_open2(m->codec, decoder, nullptr) < 0 || m->codec->width <= 0 || m->codec->height <= 0) {
    plog::Printf(plog::Level::Warn, "movie: no decoder for %s", path.c_str());
    Free(m);
    return nullptr;
  }
  return m;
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
