#include "app/Program.h"

int RoadstopMain(int, char**) { return 0; }
