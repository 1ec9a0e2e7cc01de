/*
 * Starts the program by handing the command line and RunWindowed to RoadstopMain, whose result
 * becomes the exit code.
 */
#include "app/Program.h"
#include "frontend/Frontend.h"

int main(int argc, char** argv) {
    return RoadstopMain(argc, argv, RunWindowed);
}
