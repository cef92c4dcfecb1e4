// The chain recorder.
#pragma once

extern int g_chaining;
