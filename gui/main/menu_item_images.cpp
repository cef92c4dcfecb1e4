#include "gui/main/menu_item_images.h"

#include <dlfcn.h>

void always_show_bitmap(wxMenuItem* item) {
  // The toolkit calls come with the toolkit's own libraries, whose headers the build does not have.
  using GetType = unsigned long (*)();
  using IsA = int (*)(void*, unsigned long);
  using SetAlwaysShow = void (*)(void*, int);
  static auto image_item_type = (GetType)dlsym(RTLD_DEFAULT, "gtk_image_menu_item_get_type");
  static auto instance_is_a = (IsA)dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a");
  static auto set_always_show = (SetAlwaysShow)dlsym(RTLD_DEFAULT, "gtk_image_menu_item_set_always_show_image");
  if (!item || !item->GetBitmap().IsOk() || !image_item_type || !instance_is_a || !set_always_show) return;
  void* widget = item->GetMenuItem();   // made when the item was appended
  if (widget && instance_is_a(widget, image_item_type())) set_always_show(widget, 1);
}
