#pragma once
// The benchmarks of whole models (the teapot, grids of 128 and 1,024 patches) in point,
// filled and lit mode, turning and dragging, on one thread and on four, and the table of
// their ratios that the frame benchmark prints after its own.

#include <map>
#include <string>
#include <vector>

// Every repetition's time of each benchmark, by name, in the order they ran.
using RepetitionTimes = std::map<std::string, std::vector<double>>;

void registerModelBenchmarks();

// The ratios the model benchmarks are judged by, each as the ratio of the medians and the
// range of the per-repetition ratios.
void printModelRatios(const RepetitionTimes& times);
