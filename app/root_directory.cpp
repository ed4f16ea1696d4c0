#include "app/root_directory.h"

std::string KREPA_RootDirectory;
