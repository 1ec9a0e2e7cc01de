#pragma once
// The roadstop program: parses the command line and runs the game (or a scenario). Returns the exit code.
int RoadstopMain(int argc, char** argv);
