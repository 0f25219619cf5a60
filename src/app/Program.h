#pragma once
// The program entry: the application, the data module, every window in its order, the loop.
int runProgram(int argc, char** argv);
