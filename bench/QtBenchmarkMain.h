#pragma once

// The main of a benchmark that needs Qt's application object and the program's globals (folders,
// an empty project) before its first benchmark runs.
int RunQtBenchmarks(int argc, char** argv);
