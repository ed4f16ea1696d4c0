// Force-included (-include) into every library outside platform/: the C library's file,
// time, random, environment and exit functions become compile errors there, since those
// calls go through the platform layer (platform/fs, platform/clock, platform/random,
// platform/base/environment.h, platform/thread/process.h and app/base/exit_routine.h).
// The standard headers that declare or use them are included first, so that only the
// program's own code meets the macros. The erase-remove algorithm is std::erase_if.
#pragma once

#ifdef __cplusplus
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define ORV_NO_CRT(name) name##_is_reserved_to_the_platform_layer
// Files.
#define fopen(...) ORV_NO_CRT(fopen)
#define freopen(...) ORV_NO_CRT(freopen)
#define fclose(...) ORV_NO_CRT(fclose)
#define fread(...) ORV_NO_CRT(fread)
#define fwrite(...) ORV_NO_CRT(fwrite)
#define fseek(...) ORV_NO_CRT(fseek)
#define ftell(...) ORV_NO_CRT(ftell)
#define fgets(...) ORV_NO_CRT(fgets)
#define fputs(...) ORV_NO_CRT(fputs)
#define fprintf(...) ORV_NO_CRT(fprintf)
#define fscanf(...) ORV_NO_CRT(fscanf)
#define remove(...) ORV_NO_CRT(remove)
#define rename(...) ORV_NO_CRT(rename)
#define tmpfile(...) ORV_NO_CRT(tmpfile)
#define tmpnam(...) ORV_NO_CRT(tmpnam)
// Time.
#define time(...) ORV_NO_CRT(time)
#define clock(...) ORV_NO_CRT(clock)
#define localtime(...) ORV_NO_CRT(localtime)
#define gmtime(...) ORV_NO_CRT(gmtime)
#define mktime(...) ORV_NO_CRT(mktime)
// Random numbers.
#define rand(...) ORV_NO_CRT(rand)
#define srand(...) ORV_NO_CRT(srand)
// Environment and processes.
#define getenv(...) ORV_NO_CRT(getenv)
#define setenv(...) ORV_NO_CRT(setenv)
#define unsetenv(...) ORV_NO_CRT(unsetenv)
#define putenv(...) ORV_NO_CRT(putenv)
#define system(...) ORV_NO_CRT(system)
// Exit.
#define exit(...) ORV_NO_CRT(exit)
#define _Exit(...) ORV_NO_CRT(_Exit)
#define quick_exit(...) ORV_NO_CRT(quick_exit)
#define abort(...) ORV_NO_CRT(abort)
#define atexit(...) ORV_NO_CRT(atexit)
#endif
