/*
 * Turns an object's model path and instance number into its script name.
 */
#include "app/interactive/io_engine_part.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/sys/paths.h"

void ORV_INTERACTIVE_GetScriptName(const IO_RECORD* io, char* out, size_t size) {
  if (!out || size == 0) return;
  if (!io) {
    out[0] = '\0';
    return;
  }
  const IO_ENGINE_PART* e = IO_Engine(io);
  // The length is bounded by the array, so an unterminated path is not overrun.
  const std::string_view base =
      PathBaseNameView(std::string_view(e->model_path, strnlen(e->model_path, sizeof e->model_path)));
  std::snprintf(out, size, "%.*s_%04d", static_cast<int>(base.size()), base.data(), e->instance_number);
}
