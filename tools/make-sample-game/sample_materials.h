// The sample game's material images: what the level's surfaces are made of, drawn from
// noise and simple shapes so that each looks like its name (brick, dressed stone blocks,
// flagstones, rubble, plaster, limewash, wooden planks and beams, gravel, earth, soot, water,
// lava, leaded glass, a barred window). Every image tiles: its right edge continues into its
// left and its bottom into its top. Deterministic: the same pixels on every build.
#pragma once

#include "tools/make-sample-game/image_writers.h"

enum class SAMPLE_MATERIAL {
  BRICKS,      // red-brown bricks in running bond, pale mortar
  ASHLAR,      // large dressed stone blocks of varied length, dark joints
  FLAGSTONES,  // irregular grey floor slabs with dark cracks between them
  RUBBLE,      // rough stones of many sizes set in mortar
  PLASTER,     // warm off-white plaster, mottled, with hairline cracks
  LIMEWASH,    // a limewashed ceiling with brush strokes and soot (grey)
  PLANKS,      // wooden floor boards with grain, gaps and nails
  BEAMS,       // dark ceiling beams over boards
  GRAVEL,      // small rounded pebbles in many greys and browns
  EARTH,       // trodden brown earth with clods and a few stones
  SOOT,        // a smoke-blackened rock ceiling (grey)
  WATER,       // blue-green water with bright ripple lines
  LAVA,        // black crust broken by glowing orange cracks
  GLASS,       // diamond panes in lead came; the panes let light through (alpha)
  WINDOW,      // iron bars across a warm glow
  GRAIN,       // a fine grey grain around mid-grey (the detail texture)
};

// The material at width x height (powers of two suit the device; any size tiles).
SAMPLE_IMAGE SAMPLE_MakeMaterial(SAMPLE_MATERIAL material, int width, int height);

// Limits the image to at most 256 colours (for the palette formats), each pixel taken to the
// nearest of a ramp between the image's darkest and lightest colour along its own hue.
void SAMPLE_ReduceTo256Colours(SAMPLE_IMAGE* image);
