// The perm ring and the per-set member lists that drive perm expansion.
#pragma once

void rebuild_set_members();
