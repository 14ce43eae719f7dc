// The last include of program code (the DOS programs and their subsystems): calls that would
// reach past the PC to the host become compile errors. Screen and console, files, the clock,
// randomness, the environment and the way out all belong to the PC (pc.console, pc.dos,
// pc.Now, pc.ClockSeed, pc.Halt). The standard headers declare these names themselves, so
// nothing may be included after this one; the build includes it after them into every
// program source (cmake/ZvSeam.cmake), so a program file need not name it.
#pragma once

// Console and standard streams.
#pragma GCC poison printf fprintf vprintf vfprintf puts fputs putchar fputc putc perror
#pragma GCC poison cout cerr clog cin wcout wcerr
// Host files and processes.
#pragma GCC poison fopen freopen fclose fread fwrite tmpfile popen
#pragma GCC poison ifstream ofstream fstream filebuf
#pragma GCC poison system getenv setenv putenv
// Ways out that skip Pc::Halt.
#pragma GCC poison exit _Exit quick_exit abort atexit
// The wall clock and the host's randomness.
#pragma GCC poison time clock gettimeofday clock_gettime system_clock steady_clock high_resolution_clock
#pragma GCC poison rand srand random_device
#pragma GCC poison sleep usleep nanosleep sleep_for sleep_until
