// Stand-in until this part is built: the least that keeps the engine loop running.
#include "files/paste_eureka.h"

int paste_eureka(int) { return 0; }
int paste_nice_loop(int) { return 0; }
