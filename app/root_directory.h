// The root directory: the game directory with a trailing backslash, upper case, separators
// collapsed. Every data path is the root followed by a relative path. Set once by start-up
// before anything reads game data; read by every subsystem. Main thread writes, any reads.
#pragma once

constexpr int KREPA_ROOT_SIZE = 256;
extern char KREPA_Root[KREPA_ROOT_SIZE];
