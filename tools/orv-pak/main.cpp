// orv-pak: creates, lists and extracts ".pak" archives (see pak_tool.h).
#include <iostream>

#include "tools/orv-pak/pak_tool.h"

int main(int argc, char** argv) { return PAK_ToolMain(argc, argv, std::cout, std::cerr); }
