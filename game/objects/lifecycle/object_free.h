// Small release helpers the object lifecycle's files share. Main thread only.
#pragma once

#include <cstdlib>

#include "engine/lights/lights.h"

// A dynamic light an object holds goes back (-1: none).
template <typename T>
inline void IO_FreeLight(T* light) {
  if (*light >= 0) HOLVA_FreeDynLight(*light);
  *light = -1;
}

// A malloc'ed text an object owns.
inline void IO_FreeText(char** text) {
  std::free(*text);
  *text = nullptr;
}
