/*
 * Keeps the drawing size, its halves and its layout scales in step by recomputing them together
 * from one width and height.
 */
#include "app/base/screen_metrics.h"

SCREEN_METRICS screen_metrics;

void KREPA_SetScreenMetrics(s32 width, s32 height) {
  screen_metrics.width = width;
  screen_metrics.height = height;
  // Integer halves drop the odd pixel: a width of 1365 gives 682.
  screen_metrics.half_width = width / 2;
  screen_metrics.half_height = height / 2;
  screen_metrics.scale_x = static_cast<float>(width) * 0.0015625f;
  screen_metrics.scale_y = static_cast<float>(height) * 0.0020833334f;
}
