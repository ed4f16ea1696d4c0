// The engine's small shared vocabulary: vectors, quaternions, matrices, angles and collision
// shapes. Include this one header; the parts are split by concern.
#pragma once

#include "engine/scene/holva_angle.h"
#include "engine/scene/holva_geometry.h"
#include "engine/scene/holva_matrix.h"
#include "engine/scene/holva_quat.h"
#include "engine/scene/holva_vector.h"
