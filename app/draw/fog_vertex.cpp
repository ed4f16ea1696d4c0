/*
 * Turns vertex depth into a fog factor using a range shared through globals. The off switch is
 * tested in HOLVA_FogVertex, so a direct call of HOLVA_VertexFogAlpha ignores it.
 */
#include "app/draw/fog_vertex.h"

#include <cmath>

float holva_fog_start = 2000.0f;
float holva_fog_end = 5000.0f;
bool holva_fog_off = false;
platform::d3d::D3DCOLOR atmosphere_fog_word = 0xFF000000u;

void HOLVA_VertexFogAlpha(platform::d3d::D3DTLVERTEX* v) {
  // An rhw of 0 would divide by zero; it is taken as a depth just past the end.
  const float z = v->rhw != 0.0f ? 1.0f / v->rhw : holva_fog_end + 1.0f;
  u32 a = 0;
  // With the range 2000 to 5000, depth 3500 gives 127.5, rounded to 128. An empty or reversed
  // range never reaches the division.
  if (z < holva_fog_start) a = 255;
  else if (z > holva_fog_end || holva_fog_end <= holva_fog_start) a = 0;
  else a = static_cast<u32>(std::lround(255.0f * (holva_fog_end - z) / (holva_fog_end - holva_fog_start)));
  v->specular = a << 24;
}

void HOLVA_FogVertex(platform::d3d::D3DTLVERTEX* v) {
  if (!holva_fog_off) HOLVA_VertexFogAlpha(v);
}

void HOLVA_FogVertices(platform::d3d::D3DTLVERTEX* v, int count) {
  for (int i = 0; i < count; ++i) HOLVA_FogVertex(&v[i]);
}
