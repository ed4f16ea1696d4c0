// The encoder of the sample game's movie: MJPEG in AVI, bit-exact, one thread.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/movie/movie.h"

namespace platform::movie {

// Turns the caller's pixel buffers into an AVI: each frame is converted from BGRA to YUVJ420P,
// sent to the MJPEG encoder, and the packets that come back are muxed at once. Setup runs in a
// fixed order, since the stream copies its parameters from the opened encoder and the header needs
// both those and the open file. On failure, error, when given, receives the reason followed by the
// path.
bool WriteMovie(const std::string& native_path, s32 width, s32 height, s32 fps,
                const std::vector<std::vector<u32>>& frames, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " (" + native_path + ")";
    return false;
  };
  // Odd sizes are refused because 4:2:0 chroma is stored at half the width and half the height.
  if (width <= 0 || height <= 0 || fps <= 0 || (width & 1) || (height & 1)) return fail("bad movie size");
  av_log_set_level(AV_LOG_ERROR);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec) return fail("no MJPEG encoder");
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "avi", native_path.c_str()) < 0 || !out)
    return fail("no AVI muxer");
  out->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* stream = avformat_new_stream(out, nullptr);
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* sws = nullptr;
  bool ok = false;
  const char* why = "cannot encode";
  // The loop runs once; a break from any step lands on the shared cleanup with ok still false.
  do {
    if (!stream || !enc || !frame || !packet) break;
    enc->width = width;
    enc->height = height;
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    enc->pix_fmt = AV_PIX_FMT_YUVJ420P;
    enc->thread_count = 1;
    enc->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * 3;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc, codec, nullptr) < 0) break;
    if (avcodec_parameters_from_context(stream->codecpar, enc) < 0) break;
    // Only a request: writing the header may replace the stream's time base, so drain rescales
    // from the encoder's.
    stream->time_base = enc->time_base;
    if (avio_open(&out->pb, native_path.c_str(), AVIO_FLAG_WRITE) < 0) {
      why = "cannot create the file";
      break;
    }
    AVDictionary* options = nullptr;
    if (avformat_write_header(out, &options) < 0) break;
    frame->format = enc->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) break;
    sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, enc->pix_fmt,
                         SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!sws) break;
    bool failed = false;
    auto drain = [&]() {
      while (avcodec_receive_packet(enc, packet) == 0) {
        av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(out, packet) < 0) failed = true;
      }
    };
    for (size_t i = 0; i < frames.size() && !failed; ++i) {
      // A shorter buffer would let sws_scale read past its end.
      if (frames[i].size() < static_cast<size_t>(width) * height) {
        failed = true;
        break;
      }
      // The encoder may still hold a reference to the last picture, so its buffer must not be
      // overwritten in place.
      if (av_frame_make_writable(frame) < 0) {
        failed = true;
        break;
      }
      const u8* src[4] = {reinterpret_cast<const u8*>(frames[i].data()), nullptr, nullptr, nullptr};
      const int src_pitch[4] = {width * 4, 0, 0, 0};
      sws_scale(sws, src, src_pitch, 0, height, frame->data, frame->linesize);
      // Counted in units of 1/fps: at 25 fps, frame 50 is shown at 2 seconds.
      frame->pts = static_cast<int64_t>(i);
      if (avcodec_send_frame(enc, frame) < 0) failed = true;
      drain();
    }
    // A null frame ends the input, so the encoder releases packets it still holds before the
    // trailer is written.
    avcodec_send_frame(enc, nullptr);
    drain();
    if (failed || av_write_trailer(out) < 0) break;
    ok = true;
  } while (false);
  sws_freeContext(sws);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  // Freeing the format context does not close the file, so this comes first.
  if (out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  return ok ? true : fail(why);
}

}  // namespace platform::movie
