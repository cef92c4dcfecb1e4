// Grid transforms that keep the stored paths consistent.
#pragma once

void morph_all(int flag);
