// Paste of Eureka chains.
#pragma once

int paste_eureka(int flags);
int paste_nice_loop(int flags);
