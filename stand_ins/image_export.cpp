// Stand-in until the image export is built: a save says so in the log and writes nothing.
#include "render/image_export.h"

#include "engine/log_format.h"

int g_image_saving = 0;

void save_view_image(int kind, const char* name) {
  log_printf(4, "Save image %d \"%s\": not available yet\n", kind, name ? name : "");
}
