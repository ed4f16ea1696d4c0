// The engine's small shared vocabulary: vectors, quaternions, matrices, angles and collision
// shapes. Include this one header; the parts are split by concern.
#pragma once

#include "app/math/angle.h"
#include "app/math/geometry.h"
#include "app/math/matrix.h"
#include "app/math/quat.h"
#include "app/math/vector.h"
