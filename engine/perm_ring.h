// The perm ring and the per-set member lists that drive perm expansion.
#pragma once

extern int g_perm_status;   // status word of the last perm expansion

void rebuild_set_members();
