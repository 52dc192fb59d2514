#pragma once

#include <QString>
#include <vector>

inline constexpr double msPerHour = 3600.0 * 1000.0;

void print(const char* name, double value);
double median(std::vector<double> values);

// The tone fixture's frames, laid back to back until they last the hours or more.
bool writeHoursFile(const QString& path, int hours);

// User plus system CPU time in seconds, for getrusage's who (RUSAGE_SELF, RUSAGE_THREAD...).
double cpuSeconds(int who);

// CPU time of opening and decoding the whole file as the service's decoder thread does.
double serviceDecodeCpuMs(const QString& path);

// Waits until the file's shared analysis has made all its levels, so that their work does not
// fall into the measurements after.
void waitForLevels(const QString& path);

// The file as if written again: its analysis is made anew.
bool touch(const QString& path);
