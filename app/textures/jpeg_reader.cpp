// JPEG decoding through libjpeg's 6b interface: a memory data source of our own and an
// error exit that leaves the failing libjpeg call by a long jump back to the caller (libjpeg
// must never see the error routine return). Messages go to the program's log; no box is
// shown in the middle of decoding. A truncated file ends with a supplied end-of-image
// marker, so the decoder always finishes.
#include <csetjmp>
#include <cstdio>
#include <string>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "app/textures/image_formats.h"
#include "platform/base/log.h"

bool holva_jpeg_error = false;
std::string holva_jpeg_error_text;

struct TEX_JPEG_DECODER {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  std::jmp_buf jump;
  const u8* data = nullptr;
  size_t size = 0;
};

namespace {

constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Asked for more data after the whole file was offered: the file is cut short. An
// end-of-image marker ends the decoding (libjpeg fills what is missing with grey).
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  plog::Write(plog::Level::Debug, "JPEG: premature end of data");
  cinfo->src->next_input_byte = kEndOfImage;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<size_t>(count) > src->bytes_in_buffer) {
    // Beyond the end: nothing is left; the next read gets the end-of-image marker.
    src->next_input_byte += src->bytes_in_buffer;
    src->bytes_in_buffer = 0;
    return;
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

void HOLVA_JpegMemorySource(j_decompress_ptr cinfo, const u8* data, size_t size) {
  auto* src = static_cast<jpeg_source_mgr*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
  src->init_source = InitSource;
  src->fill_input_buffer = FillInputBuffer;
  src->skip_input_data = SkipInputData;
  src->resync_to_restart = jpeg_resync_to_restart;
  src->term_source = TermSource;
  src->next_input_byte = data;
  src->bytes_in_buffer = size;
  cinfo->src = src;
}

[[noreturn]] void HOLVA_JpegErrorExit(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  plog::Printf(plog::Level::Debug, "HOLVA JPEG Error: %s", message);
  // The formatted message (its numbers filled in), for the box the caller shows afterwards.
  holva_jpeg_error_text = message;
  holva_jpeg_error = true;
  auto* d = reinterpret_cast<TEX_JPEG_DECODER*>(reinterpret_cast<char*>(cinfo) - offsetof(TEX_JPEG_DECODER, cinfo));
  std::longjmp(d->jump, 1);
}

void OutputMessage(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  plog::Printf(plog::Level::Debug, "JPEG: %s", message);
}

// Creates the decompressor over the decoder's data and reads the header; false (the flag
// cleared) when libjpeg reported an error. The caller destroys the decompressor either way.
bool CreateAndReadHeader(TEX_JPEG_DECODER* d) {
  if (setjmp(d->jump)) {
    holva_jpeg_error = false;
    return false;
  }
  jpeg_create_decompress(&d->cinfo);
  HOLVA_JpegMemorySource(&d->cinfo, d->data, d->size);
  jpeg_read_header(&d->cinfo, TRUE);
  return true;
}

// Back to just after the header: destroyed and made again over the same data (the error
// manager stays).
bool HOLVA_JpegRewind(TEX_JPEG_DECODER* d) {
  jpeg_destroy_decompress(&d->cinfo);
  return CreateAndReadHeader(d);
}

// Huffman-coded data spends at least one bit on each 8 x 8 block of a full-resolution
// component, so a file shorter than the image's blocks over eight cannot hold the image:
// such a header is refused before libjpeg allocates anything of its size.
bool DataCanHoldImage(u64 width, u64 height, size_t size) {
  const u64 blocks = ((width + 7) / 8) * ((height + 7) / 8);
  return blocks <= u64{size} * 8;
}

}  // namespace

TEX_JPEG_DECODER* TEX_JpegOpen(const u8* data, size_t size, s32* width, s32* height) {
  holva_jpeg_error = false;
  holva_jpeg_error_text.clear();
  if (!data || !size) return nullptr;
  auto* d = new TEX_JPEG_DECODER;
  d->data = data;
  d->size = size;
  d->cinfo.err = jpeg_std_error(&d->err);
  d->err.error_exit = HOLVA_JpegErrorExit;
  d->err.output_message = OutputMessage;
  if (!CreateAndReadHeader(d) || !TEX_ImageSizeOk(d->cinfo.image_width, d->cinfo.image_height) ||
      !DataCanHoldImage(d->cinfo.image_width, d->cinfo.image_height, size)) {
    TEX_JpegClose(d);
    return nullptr;
  }
  if (width) *width = static_cast<s32>(d->cinfo.image_width);
  if (height) *height = static_cast<s32>(d->cinfo.image_height);
  return d;
}

void TEX_JpegClose(TEX_JPEG_DECODER* d) {
  if (!d) return;
  jpeg_destroy_decompress(&d->cinfo);
  delete d;
}

namespace {
// The decoding itself, apart from anything with a destructor, since the error exit jumps
// back here. line is a buffer of at least width x 3 bytes.
bool DecodeRows(TEX_JPEG_DECODER* d, u32 rows, TEX_JPEG_ROW_SINK sink, void* context, JSAMPLE* line, size_t line_size) {
  if (setjmp(d->jump)) {
    holva_jpeg_error = false;
    return false;
  }
  d->cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d->cinfo);
  if (d->cinfo.output_components != 3 || static_cast<size_t>(d->cinfo.output_width) * 3 > line_size) {
    jpeg_abort_decompress(&d->cinfo);
    return false;
  }
  const u32 n = rows < d->cinfo.output_height ? rows : d->cinfo.output_height;
  for (u32 y = 0; y < n; ++y) {
    JSAMPROW row = line;
    if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) break;
    sink(context, y, line, d->cinfo.output_width);
  }
  // Rows not read are skipped by abort; finish would insist on reading them.
  if (d->cinfo.output_scanline < d->cinfo.output_height)
    jpeg_abort_decompress(&d->cinfo);
  else
    jpeg_finish_decompress(&d->cinfo);
  return true;
}
}  // namespace

bool TEX_JpegDecodeRows(TEX_JPEG_DECODER* d, u32 rows, TEX_JPEG_ROW_SINK sink, void* context) {
  if (!d) return false;
  holva_jpeg_error = false;
  holva_jpeg_error_text.clear();
  std::vector<JSAMPLE> line(static_cast<size_t>(d->cinfo.image_width) * 3 + 16);
  const bool ok = DecodeRows(d, rows, sink, context, line.data(), line.size());
  // Positioned after the header again for the next restore; a failure here leaves a
  // decompressor that will fail again, never one that reads outside the data.
  HOLVA_JpegRewind(d);
  return ok;
}
