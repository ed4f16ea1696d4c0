// The editor's drawing of the paths: zones as prisms of lines, plain paths as their straight
// and curved segments, a marker at every pathway, and the marker under the mouse.
#include <cmath>

#include "app/display/window_input.h"
#include "app/draw/draw.h"
#include "game/characters/paths/path_editor.h"
#include "game/characters/paths/paths.h"

namespace {

// Draws paths as lines in the world with billboard markers on their pathways, and finds the marker
// the mouse is over. ORV_PATHS_DrawAll clears the hovered pathway, then passes the listed paths to
// ORV_PATHS_DrawPath, which draws a prism for a non-zero height and segments otherwise. Hovering
// is a by-product of the markers: the sprite rectangle a billboard leaves is compared with the
// mouse, so the answer in path_editor is complete only after the drawing.
constexpr u32 kWhite = 0xFFFFFFFF, kLightGrey = 0xFFCCCCCC, kPaleGrey = 0xFFDDDDDD, kGrey = 0xFFAAAAAA,
              kYellow = 0xFFFFFF00, kGreen = 0xFF00FF00, kRed = 0xFFFF0000, kDarkRed = 0xFFAA0000,
              kBlue = 0xFF0000FF;
constexpr s32 kCurveSegments = 32;

HOLVA_VEC3 At(const PATH_ZONE* p, s32 i) {
  const PATHWAY& w = p->pathways[i];
  return {p->origin[0] + w.offset[0], p->origin[1] + w.offset[1], p->origin[2] + w.offset[2]};
}
// A zone's corner at the origin's height, raised by `up`.
HOLVA_VEC3 Corner(const PATH_ZONE* p, s32 i, float up) {
  const PATHWAY& w = p->pathways[i];
  // The corner's own y offset is ignored, so floor and top stay level; y falls with height: origin
  // y 100 and up 30 give 70.
  return {p->origin[0] + w.offset[0], p->origin[1] - up, p->origin[2] + w.offset[2]};
}

void Line(IDirect3DDevice7* d, const HOLVA_VEC3& a, const HOLVA_VEC3& b, u32 colour) {
  HOLVA_DrawWorldLine(d, &a, &b, colour);
}

void DrawZone(IDirect3DDevice7* d, const PATH_ZONE* p, bool selected) {
  const float h = static_cast<float>(p->height);
  const s32 n = p->pathway_count;
  for (s32 i = 0; i + 1 < n; ++i)
    for (float up : {0.0f, h}) Line(d, Corner(p, i, up), Corner(p, i + 1, up), selected ? kWhite : kLightGrey);
  // The edge from the last corner back to the first has its own shade, showing where the outline
  // closes.
  for (float up : {0.0f, h}) Line(d, Corner(p, n - 1, up), Corner(p, 0, up), selected ? kPaleGrey : kGrey);
  for (s32 i = 0; i < n; ++i) Line(d, Corner(p, i, 0), Corner(p, i, h), kGrey);
}

void DrawPlain(IDirect3DDevice7* d, const PATH_ZONE* p, bool selected) {
  const s32 n = p->pathway_count;
  for (s32 i = 0; i + 1 < n;) {
    const s32 flag = p->pathways[i].flags;
    // Flag 2 ends the line here, even when more pathways follow.
    if (flag == 2) return;
    if (flag == 1 && i + 2 < n) {
      HOLVA_VEC3 from = At(p, i);
      const HOLVA_VEC3 a = At(p, i), b = At(p, i + 1), c = At(p, i + 2);
      for (s32 k = 1; k <= kCurveSegments; ++k) {
        const float t = static_cast<float>(k) / kCurveSegments;
        // The curve leaves a towards b and ends on c without touching b: for x values 0, 10 and
        // 20, t = 0.5 gives 5 + 2.5 = 7.5 and t = 1 gives 20.
        const HOLVA_VEC3 to{a.x + (b.x - a.x) * t + (c.x - b.x) * t * t, a.y + (b.y - a.y) * t + (c.y - b.y) * t * t,
                            a.z + (b.z - a.z) * t + (c.z - b.z) * t * t};
        Line(d, from, to, selected ? kGreen : kGrey);
        from = to;
      }
      // c ends this curve and starts the next segment, so only b is passed over.
      i += 2;
    } else {
      // A curve without its end point is drawn straight, as it is followed.
      Line(d, At(p, i), At(p, i + 1), selected ? kYellow : kGrey);
      ++i;
    }
  }
}

bool UnderMouse() {
  const float x = static_cast<float>(input_window.mouse_x), y = static_cast<float>(input_window.mouse_y);
  const HOLVA_SPRITE_RECT& r = holva_last_sprite;
  return r.right >= r.left && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void Marker(IDirect3DDevice7* d, PATH_ZONE* p, s32 i, float size, u32 colour) {
  const HOLVA_VEC3 at = At(p, i);
  const float point[3] = {at.x, at.y, at.z};
  holva_last_sprite.right = holva_last_sprite.left - 1;  // a marker off the screen is under no mouse
  ORV_PATHS_DrawMarker(d, point, size, colour, p->height != 0);
  // Where markers overlap, the last one drawn wins; the stored number is 1-based.
  if (UnderMouse()) path_editor.hovered = p, path_editor.hovered_pathway = i + 1;
}

}  // namespace

void ORV_PATHS_DrawMarker(IDirect3DDevice7* device, const float at[3], float size, u32 colour, bool zone) {
  const HOLVA_VEC3 point{at[0], at[1], at[2]};
  HOLVA_DrawBillboard(device, &point, size, zone ? path_editor.zone_marker : path_editor.path_marker, colour, 2.0f);
}

void ORV_PATHS_DrawPath(IDirect3DDevice7* device, PATH_ZONE* path) {
  if (!path || !path->pathways || path->pathway_count <= 0) return;
  const bool selected = path == path_editor.selected;
  if (path->height != 0) DrawZone(device, path, selected);
  else DrawPlain(device, path, selected);
  for (s32 i = 0; i < path->pathway_count; ++i) {
    const s32 flag = path->pathways[i].flags;
    if (i == 0) Marker(device, path, i, 3.0f, selected ? kRed : kDarkRed);
    else if (flag == 0) Marker(device, path, i, 2.4f, selected ? kYellow : kGrey);
    else if (flag == 1) Marker(device, path, i, 2.4f, selected ? kGreen : kGrey);
    // Drawn over the ordinary marker at a larger size; a later pathway with flag 2 gets its only
    // marker here.
    if (selected && path_editor.selected_pathway == i + 1) Marker(device, path, i, 4.0f, kBlue);
  }
}

void ORV_PATHS_DrawAll(IDirect3DDevice7* device) {
  path_editor.hovered = nullptr;
  path_editor.hovered_pathway = -1;
  for (s32 i = 0; i < path_count; ++i) ORV_PATHS_DrawPath(device, path_list[i]);
}
