// Angles in degrees: wrapping, differences, interpolation and headings.
#pragma once

// Wraps into 0..360 INCLUSIVE: 359.99 stays, −0.5 becomes 359.5, −360 and −720 become 0, but
// 360 and 720 stay 360 (kept: the factor is the nearest float below 1/360, and callers were
// tuned against exactly this).
float HOLVA_AngleMod360(float a);

// d = b − a, brought to the short way round when |d| > 180; exactly ±180 is returned as is.
inline float HOLVA_AngleDiff(float a, float b) {
  const float d = b - a;
  if (d > 180.0f) return d - 360.0f;
  if (d < -180.0f) return d + 360.0f;
  return d;
}

// Moves a towards b: gradually (by the fraction of the way) only when the short way runs upwards
// through 360; in every other case the result is b. Both angles and the result are wrapped.
float HOLVA_InterpolateAngle(float a, float b, float fraction);

// The wrapped angle snapped to the nearest multiple of 45 (22.5 goes up; 337.5 and on give 0).
float HOLVA_SnapAngle45(float degrees);

// Heading in radians of the vector from (x1, z1) to (x2, z2): +z is 0, −x is π/2, −z is π and
// +x is 3π/2. A zero vector gives 0.
float HOLVA_AngleOf2D(float x1, float z1, float x2, float z2);
