// Paste of ribbon and nrczt chains.
#pragma once

int paste_nrczt(int flags);
int paste_ribbon(int flags);
