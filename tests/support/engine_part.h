// Stand-ins for interactive objects in the tests of the layers below the game: code there
// holds an object as an IO_RECORD* and reads only its engine part, so a test's own record
// that begins with an IO_ENGINE_PART (or is one) serves as an object.
#pragma once

#include "app/interactive/io_engine_part.h"

namespace orv_test {

// The object whose engine part this is.
inline IO_RECORD* AsRecord(IO_ENGINE_PART* part) { return reinterpret_cast<IO_RECORD*>(part); }

}  // namespace orv_test
