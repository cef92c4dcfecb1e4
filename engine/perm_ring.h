// The perm ring and the per-set member lists that drive perm expansion.
#pragma once

void rebuild_set_members();

extern int g_perm_status;   // status of the last perm expansion shown in the labels
