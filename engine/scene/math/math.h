// The engine's small shared vocabulary: vectors, quaternions, matrices, angles and collision
// shapes. Include this one header; the parts are split by concern.
#pragma once

#include "engine/scene/math/angle.h"
#include "engine/scene/math/geometry.h"
#include "engine/scene/math/matrix.h"
#include "engine/scene/math/quat.h"
#include "engine/scene/math/vector.h"
