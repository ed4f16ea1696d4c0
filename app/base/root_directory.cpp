/*
 * Gives the root path string its one storage, constructed empty.
 */
#include "app/base/root_directory.h"

std::string KREPA_RootDirectory;
