/*
 * Loads and saves the program's options and the solver's method orders as fixed-size binary
 * images. Loading overlays the options file on the current record, decodes it, copies some fields
 * into separate globals and then reads the method orders. Saving copies those globals back into
 * the record before encoding it, so for these fields the globals win over the record.
 * encode_options and decode_options must agree on each offset, and so must the reader and writer
 * of the logic settings.
 */
#include "files/settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/log_format.h"
#include "engine/window_ops.h"
#include "engine/window_words.h"
#include "render/pixel_buffers.h"
#include "files/byte_fields.h"
#include "files/file_io.h"
#include "files/home_dir.h"
#include "render/pixel_buffers.h"
#include "solver/method_table.h"

OptionsRecord g_options;
char g_image_dir[IMAGE_DIR_LEN] = "./images/";

// Settings file image:
//   0 u16 image counter      2 u16 main flags        4 u32 custom colour   8 char[200] image dir
// 208 u32 stamp            212 char[500] browser   712 u32 maker type    716 u32 intensity
// 720 u16 menu options     722 u8 picture options  723 u8 -              724 u16 solver options
// 726 u16 solver choice    728 i16 max truths      730 i16 min truths    732 u8 background
// 733 u8 -                 734 i8 link width       735 i8 forward width  736 i16 max perms
// 738 i16 min perms        740 u16[4] engine flags 748 4 -               752 u16 frame x, y
// 756 4 -                  760 u16 solver x, y     764 4 -               768 40 zero
void encode_options(u8* p) {
  const OptionsRecord& o = g_options;
  // Clearing first gives zeros to bytes that no field writes, such as those from 768 on. The
  // reserved fields are written back as they were read, so a load followed by a save keeps them.
  memset(p, 0, OPTIONS_FILE_SIZE);
  put_u16(p + 0, o.image_counter);
  put_u16(p + 2, o.main_flags);
  put_u32(p + 4, o.custom_colour);
  put_text(p + 8, 200, o.image_dir);
  put_u32(p + 208, o.stamp);
  put_text(p + 212, 500, o.browser);
  put_u32(p + 712, o.maker_type);
  put_u32(p + 716, o.colour_intensity);
  put_u16(p + 720, o.menu_options);
  put_u8(p + 722, o.picture_options);
  put_u8(p + 723, o.reserved_723);
  put_u16(p + 724, o.solver_options);
  put_u16(p + 726, o.solver_choice);
  put_u16(p + 728, (u16)o.max_truths);
  put_u16(p + 730, (u16)o.min_truths);
  put_u8(p + 732, o.picture_background);
  put_u8(p + 733, o.reserved_733);
  put_u8(p + 734, (u8)o.link_width);
  put_u8(p + 735, (u8)o.forward_width);
  put_u16(p + 736, (u16)o.max_perms);
  put_u16(p + 738, (u16)o.min_perms);
  for (int i = 0; i < 4; i++) put_u16(p + 740 + 2 * i, o.engine_flags[i]);
  memcpy(p + 748, o.reserved_748, 4);
  put_u16(p + 752, o.frame_x);
  put_u16(p + 754, o.frame_y);
  memcpy(p + 756, o.reserved_756, 4);
  put_u16(p + 760, o.solver_x);
  put_u16(p + 762, o.solver_y);
  memcpy(p + 764, o.reserved_764, 4);
}

void decode_options(const u8* p) {
  OptionsRecord& o = g_options;
  o.image_counter = get_u16(p + 0);
  o.main_flags = get_u16(p + 2);
  o.custom_colour = get_u32(p + 4);
  get_text(o.image_dir, sizeof o.image_dir, p + 8, 200);
  o.stamp = get_u32(p + 208);
  get_text(o.browser, sizeof o.browser, p + 212, 500);
  o.maker_type = get_u32(p + 712);
  o.colour_intensity = get_u32(p + 716);
  o.menu_options = get_u16(p + 720);
  o.picture_options = get_u8(p + 722);
  o.reserved_723 = get_u8(p + 723);
  o.solver_options = get_u16(p + 724);
  o.solver_choice = get_u16(p + 726);
  // The limits and widths are signed: the bytes ff ff read as -1 here, where an unsigned read
  // would give 65535.
  o.max_truths = get_i16(p + 728);
  o.min_truths = get_i16(p + 730);
  o.picture_background = get_u8(p + 732);
  o.reserved_733 = get_u8(p + 733);
  o.link_width = (i8)get_u8(p + 734);
  o.forward_width = (i8)get_u8(p + 735);
  o.max_perms = get_i16(p + 736);
  o.min_perms = get_i16(p + 738);
  for (int i = 0; i < 4; i++) o.engine_flags[i] = get_u16(p + 740 + 2 * i);
  memcpy(o.reserved_748, p + 748, 4);
  o.frame_x = get_u16(p + 752);
  o.frame_y = get_u16(p + 754);
  memcpy(o.reserved_756, p + 756, 4);
  o.solver_x = get_u16(p + 760);
  o.solver_y = get_u16(p + 762);
  memcpy(o.reserved_764, p + 764, 4);
}

void set_default_method_orders() {
  for (int i = 0; i < METHOD_ORDER_LEN; i++) {
    // Table row i in state 1: for i = 3 the word is 3 * 64 + 1 = 193, which splits back into row 3
    // and state 1.
    u16 word = (u16)(i * 64 + 1);
    g_method_default[i] = g_method_active[i] = g_method_user1[i] = g_method_user2[i] = word;
  }
}

// A method order word names a table row (bits 6-15, below 256) and a state 0 to 2 (bits 0-5).
static bool valid_order_word(u16 word) { return word < 0x4000 && (word & 0x3f) <= 2; }

int read_logic_settings_file(const char* path) {
  int fd = open_read(path);
  if (fd < 0) {
    set_default_method_orders();
    return 0;
  }
  u8 image[LOGIC_SETTINGS_SIZE];
  long got = read_at(fd, 0, image, sizeof image);
  close(fd);
  bool ok = got == LOGIC_SETTINGS_SIZE;
  // The words of all four orders are checked before any is stored, so a damaged file cannot leave
  // a mix of old and new orders. The word 0x4000 would name row 256 and is refused, as is 0x0003
  // with its state 3.
  for (int i = 0; ok && i < 4 * METHOD_ORDER_LEN; i++) ok = valid_order_word(get_u16(image + 8 + 2 * i));
  if (!ok) {
    log_message("Logic settings file damaged, default method orders used\n", 4);
    set_default_method_orders();
    return 0;
  }
  u16* orders[4] = {g_method_default, g_method_active, g_method_user1, g_method_user2};
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < METHOD_ORDER_LEN; i++)
      orders[k][i] = get_u16(image + 8 + (k * METHOD_ORDER_LEN + i) * 2);
  return 1;
}

int load_settings_files() {
  char path[FILE_PATH_LEN];
  int fd = -1;
  const char* names[2] = {"morva.dfs", "morvabak.dfs"};
  // The backup is tried only when the first file cannot be opened, not when that file turns out to
  // be short.
  for (int k = 0; k < 2 && fd < 0; k++)
    if (join_path(path, sizeof path, g_home_dir, names[k])) fd = open_read(path);
  // With neither file the record, the globals and the method orders all keep their present values.
  if (fd < 0) return 0;

  // Read over the record's own image, so a short file leaves the rest as it was.
  u8 image[OPTIONS_FILE_SIZE];
  encode_options(image);
  long got = read_at(fd, 0, image, sizeof image);
  close(fd);
  if (got < 0) got = 0;
  if (got < OPTIONS_FILE_SIZE) log_printf(4, "Settings file short: %ld of %d bytes\n", got, OPTIONS_FILE_SIZE);
  if (strnlen((const char*)image + 212, 500) == 500) log_message("Settings: browser command not ended, cut\n", 4);
  decode_options(image);

  if (strnlen((const char*)image + 8, OPTIONS_IMAGE_DIR_LEN) < OPTIONS_IMAGE_DIR_LEN)
    snprintf(g_image_dir, sizeof g_image_dir, "%s", g_options.image_dir);
  else
    log_message("Settings: image directory too long, not used\n", 4);
  g_custom_colour = (int)g_options.custom_colour;
  g_maker_type = (int)g_options.maker_type;
  g_colour_intensity = (int)g_options.colour_intensity;

  // Whatever the file held, bit 0 of the solver options is set, bits 0x4000, 0x0040 and 0x0002 of
  // the main flags are cleared, and so are bits 4 to 7 of the solver choice: 0x0123 becomes
  // 0x0103.
  g_options.solver_options |= 0x1;
  g_options.main_flags &= 0xbfbd;
  g_options.solver_choice &= 0xff0f;

  if (join_path(path, sizeof path, g_home_dir, "mlogic.set")) read_logic_settings_file(path);
  else set_default_method_orders();
  // The result is 1 even when the method orders fell back to their defaults; it tells only that an
  // options file was opened.
  return 1;
}

int write_options_file(const char* path) {
  // The globals go into the record first, so a change made only to the record's copy of one of
  // these fields is lost here.
  copy_text(g_options.image_dir, sizeof g_options.image_dir, g_image_dir);
  g_options.stamp = OPTIONS_STAMP;
  g_options.custom_colour = (u32)g_custom_colour;
  g_options.maker_type = (u32)g_maker_type;
  g_options.colour_intensity = (u32)g_colour_intensity;
  u8 image[OPTIONS_FILE_SIZE];
  encode_options(image);
  return replace_file(path, image, sizeof image);
}

int write_logic_settings_file(const char* path) {
  u8 image[LOGIC_SETTINGS_SIZE];
  put_u32(image + 0, (u32)g_method_rows);
  put_u32(image + 4, 0);
  // The sequence of this list fixes the file layout and must match the reader: entry i of order k
  // stands at byte 8 + (k * METHOD_ORDER_LEN + i) * 2.
  const u16* orders[4] = {g_method_default, g_method_active, g_method_user1, g_method_user2};
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < METHOD_ORDER_LEN; i++)
      put_u16(image + 8 + (k * METHOD_ORDER_LEN + i) * 2, orders[k][i]);
  return replace_file(path, image, sizeof image);
}

void save_settings_files() {
  char path[FILE_PATH_LEN];
  // A failure here returns before mlogic.set is attempted, so the method orders are not saved
  // either. The || stops a path that could not be joined from being used.
  if (!join_path(path, sizeof path, g_home_dir, "morva.dfs") || !write_options_file(path)) {
    log_message("Can't save defs file\n", 3);
    return;
  }
  if (!join_path(path, sizeof path, g_home_dir, "mlogic.set") || !write_logic_settings_file(path))
    log_message("can't save settings file\n", 4);
}
