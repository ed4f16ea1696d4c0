/*
 * Looks a variable up with std::getenv, answering null for a null name.
 */
#include "platform/base/environment.h"

#include <cstdlib>

namespace platform {

const char* EnvironmentValue(const char* name) { return name ? std::getenv(name) : nullptr; }

}  // namespace platform
