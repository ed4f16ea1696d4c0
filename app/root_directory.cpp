#include "app/root_directory.h"

char KREPA_Root[KREPA_ROOT_SIZE] = {};
