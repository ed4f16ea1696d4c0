// The root directory: the game directory as the game sees it, with a trailing backslash,
// upper case and with repeated separators collapsed (PathStandardize), for example
// "\HOME\U\ORV\". Every data path is the root followed by a relative path (MakeRootPath).
//
// Start-up forms it as PathStandardize(platform::fs::CurrentDirectoryGamePath()); the file
// layer accepts such absolute game paths because they begin with the game directory
// (compared without case).
//
// Set once by start-up on the main thread before anything reads it; read by every thread
// afterwards (never written while other threads run). Empty until then, so that paths made
// before start-up are relative to the game directory.
#pragma once

#include <string>

extern std::string KREPA_RootDirectory;
