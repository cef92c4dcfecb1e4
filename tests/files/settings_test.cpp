// The settings file "morva.dfs" and the logic settings file "mlogic.set".
#include <cstring>
#include <random>

#include "engine/window_words.h"
#include "support/fake_window_ops.h"
#include "files/file_io.h"
#include "files/settings.h"
#include "render/pixel_buffers.h"
#include "solver/method_table.h"
#include "temp_home.h"

namespace {

// Fixture for tests that work on real files in a temporary home directory. Saving reads the option
// globals and loading writes them, so the tests set or clear those globals directly and then
// compare them with the bytes on disk.
class Settings : public TempHome {
 protected:
  // Every field a distinct value, the reserved bytes too.
  void fill_options() {
    OptionsRecord& o = g_options;
    o.image_counter = 0x1234;
    // Loading clears the bits 0x4042 of this field, so a round-trip value must not contain them;
    // 0x8411 has none. Likewise solver_options below must include 0x1, and solver_choice must keep
    // the bits 0xf0 clear.
    o.main_flags = 0x8411;
    strcpy(o.browser, "/usr/bin/browser --new-window");
    o.menu_options = 0xBEEF;
    o.picture_options = 0x02;
    o.reserved_723 = 0x77;
    o.solver_options = 0x0f01;
    o.solver_choice = 0x0103;
    o.max_truths = 7;
    o.min_truths = -2;
    o.picture_background = 3;
    o.reserved_733 = 0x55;
    o.link_width = -3;
    o.forward_width = 2;
    o.max_perms = 400;
    o.min_perms = 3;
    for (int i = 0; i < 4; i++) o.engine_flags[i] = (u16)(0x1000 + i);
    memcpy(o.reserved_748, "\x01\x02\x03\x04", 4);
    o.frame_x = 1200;
    // A value above 32767 shows that the coordinate is kept as unsigned.
    o.frame_y = 65500;
    memcpy(o.reserved_756, "\x05\x06\x07\x08", 4);
    o.solver_x = 10;
    o.solver_y = 20;
    memcpy(o.reserved_764, "\x09\x0a\x0b\x0c", 4);
    // The directory is saved from this global, not from the record's image_dir. The three values
    // after it also live outside the record, although they share its file.
    strcpy(g_image_dir, "/home/user/pictures/");
    g_custom_colour = 0xA0B0C0;
    g_maker_type = 0x10003;
    g_colour_intensity = 190;
  }
};

TEST_F(Settings, SaveLoadSaveGivesTheSame808BytesAtTheirOffsets) {
  fill_options();
  save_settings_files();
  Bytes first = read_bytes(at("morva.dfs"));
  ASSERT_EQ(first.size(), 808u);
  EXPECT_EQ(peek16(first, 0), 0x1234);
  EXPECT_EQ(peek16(first, 2), 0x8411);
  EXPECT_EQ(peek32(first, 4), 0xA0B0C0u);
  EXPECT_EQ(peek_text(first, 8, 200), "/home/user/pictures/");
  // The save writes this stamp itself; no option holds it. Loading does not depend on it, as other
  // tests load images with zeros here.
  EXPECT_EQ(peek32(first, 208), 0xC43A53E6u);
  EXPECT_EQ(peek_text(first, 212, 500), "/usr/bin/browser --new-window");
  EXPECT_EQ(peek32(first, 712), 0x10003u);
  EXPECT_EQ(peek32(first, 716), 190u);
  // One 32-bit read covers three fields: menu_options in the low half, then picture_options 0x02
  // and the reserved byte 0x77.
  EXPECT_EQ(peek32(first, 720), 0x7702BEEFu);
  EXPECT_EQ(peek16(first, 724), 0x0f01);
  EXPECT_EQ((i16)peek16(first, 730), -2);
  EXPECT_EQ((i8)first[734], -3);
  EXPECT_EQ(peek16(first, 736), 400);
  EXPECT_EQ(peek16(first, 746), 0x1003);
  EXPECT_EQ(peek16(first, 754), 65500);
  EXPECT_EQ(peek16(first, 762), 20);
  for (int i = 768; i < 808; i++) ASSERT_EQ(first[i], 0) << i;

  // Everything is cleared first, so the second save can match only if loading brought the values
  // back. Comparing whole files also covers the fields that have no check of their own above.
  g_options = OptionsRecord{};
  g_image_dir[0] = 0;
  g_custom_colour = g_maker_type = g_colour_intensity = 0;
  ASSERT_EQ(load_settings_files(), 1);
  EXPECT_STREQ(g_image_dir, "/home/user/pictures/");
  EXPECT_EQ(g_custom_colour, 0xA0B0C0);
  EXPECT_EQ(g_maker_type, 0x10003);
  EXPECT_EQ(g_colour_intensity, 190);
  save_settings_files();
  EXPECT_EQ(read_bytes(at("morva.dfs")), first);
}

TEST_F(Settings, StartUpFixesWhateverTheFileHeld) {
  Bytes image(808, 0);
  image[2] = image[3] = 0xff;      // every main flag
  image[726] = image[727] = 0xff;  // truth type, engine and high byte
  write_bytes(at("morva.dfs"), image);
  ASSERT_EQ(load_settings_files(), 1);
  // 0xffff without the bits 0x4000, 0x0040 and 0x0002 is 0xbfbd.
  EXPECT_EQ(g_options.main_flags, 0xbfbd);     // singles, visualizer and classes off
  // The file held zero here, so the bit was added by loading.
  EXPECT_EQ(g_options.solver_options, 0x1);    // the solver's bit 0x1 always on
  EXPECT_EQ(g_options.solver_choice, 0xff0f);  // engine choice cleared
}

TEST_F(Settings, ImageDirectoryOfTwoHundredCharactersIsIgnored) {
  strcpy(g_image_dir, "./images/");
  Bytes image(808, 0);
  memset(&image[8], 'a', 200);  // no NUL in the field
  write_bytes(at("morva.dfs"), image);
  ASSERT_EQ(load_settings_files(), 1);
  EXPECT_STREQ(g_image_dir, "./images/");
  // The record's copy is cut to 199 characters and a NUL, but the directory in use keeps its
  // earlier value, since a cut path would name some other place.
  EXPECT_EQ(strlen(g_options.image_dir), 199u);
  EXPECT_TRUE(g_fake_windows.logged("Settings: image directory too long, not used\n", 4));

  image[8 + 199] = 0;  // 199 characters fit
  write_bytes(at("morva.dfs"), image);
  ASSERT_EQ(load_settings_files(), 1);
  EXPECT_EQ(std::string(g_image_dir), std::string(199, 'a'));
}

TEST_F(Settings, LongImageDirectoryIsSavedAsAtMost199Characters) {
  // The directory global can hold a longer text than the 200-byte file field, so saving has to cut
  // it and still leave room for the NUL.
  memset(g_image_dir, 'd', IMAGE_DIR_LEN - 1);
  g_image_dir[IMAGE_DIR_LEN - 1] = 0;
  save_settings_files();
  Bytes image = read_bytes(at("morva.dfs"));
  EXPECT_EQ(peek_text(image, 8, 200), std::string(199, 'd'));
  EXPECT_EQ(image[8 + 199], 0);
  EXPECT_EQ(peek32(image, 208), 0xC43A53E6u);  // the stamp right after the field is intact
}

TEST_F(Settings, ShortFileIsReadAsFarAsItGoesAndBackupFileIsTheFallback) {
  g_options.frame_x = 321;
  // Only the backup name is written, so loading must fall back to it. Its 100 bytes include the
  // counter at 0 but end well before frame_x at 752.
  Bytes image(100, 0);
  image[0] = 42;
  write_bytes(at("morvabak.dfs"), image);
  ASSERT_EQ(load_settings_files(), 1);
  EXPECT_EQ(g_options.image_counter, 42);
  EXPECT_EQ(g_options.frame_x, 321);  // past the end of the file: as it was
  EXPECT_TRUE(g_fake_windows.logged("Settings file short: 100 of 808 bytes\n", 4));
}

TEST_F(Settings, NoSettingsFileReturnsZeroAndChangesNothing) {
  fill_options();
  OptionsRecord before = g_options;
  EXPECT_EQ(load_settings_files(), 0);
  EXPECT_EQ(memcmp(&before, &g_options, sizeof before), 0);
}

TEST_F(Settings, MethodOrdersRoundTripAndDefaultWhenMissingOrDamaged) {
  Bytes options(808, 0);
  write_bytes(at("morva.dfs"), options);
  ASSERT_EQ(load_settings_files(), 1);
  // Without a logic file the default orders apply. A word is row * 64 + state, so row 5 in state 1
  // is 321.
  for (int i = 0; i < 256; i++) ASSERT_EQ(g_method_user2[i], i * 64 + 1);

  // The four orders differ in their states or their direction, so two orders swapped in the file
  // would be noticed.
  for (int i = 0; i < 256; i++) {
    g_method_default[i] = (u16)(i << 6);
    g_method_active[i] = (u16)((255 - i) << 6 | 2);
    g_method_user1[i] = (u16)(i << 6 | 1);
    g_method_user2[i] = (u16)(i << 6 | 2);
  }
  save_settings_files();
  Bytes logic = read_bytes(at("mlogic.set"));
  // An 8-byte header and four orders of 256 two-byte words make 8 + 4 * 512 = 2056 bytes. The
  // orders therefore start at 8, 520, 1032 and 1544.
  ASSERT_EQ(logic.size(), 2056u);
  EXPECT_EQ(peek32(logic, 0), (u32)g_method_rows);
  EXPECT_EQ(peek32(logic, 4), 0u);
  EXPECT_EQ(peek16(logic, 520), 255 << 6 | 2);  // the active order's first word
  EXPECT_EQ(peek16(logic, 1544 + 2), 1 << 6 | 2);
  set_default_method_orders();
  ASSERT_EQ(load_settings_files(), 1);
  EXPECT_EQ(g_method_active[0], 255 << 6 | 2);
  EXPECT_EQ(g_method_user1[5], 5 << 6 | 1);

  // A word of 0 means that nothing is patched and only the size changes. 0x4001 is row 256 in
  // state 1, one row past the table; the word 3 is row 0 with a state that is not accepted.
  struct Damage {
    const char* what;
    size_t size;
    size_t at;
    u16 word;
  } damages[] = {{"short", 2000, 0, 0}, {"row past the table", 2056, 8 + 2 * 7, 0x4001},
                 {"unknown state", 2056, 1032, 3}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    Bytes bad = logic;
    bad.resize(d.size);
    if (d.word) bad[d.at] = (u8)d.word, bad[d.at + 1] = (u8)(d.word >> 8);
    write_bytes(at("mlogic.set"), bad);
    g_fake_windows.clear();
    // A damaged logic file does not fail the load. It replaces all the orders, though, even when
    // only one word in one of them is bad.
    ASSERT_EQ(load_settings_files(), 1);
    EXPECT_TRUE(g_fake_windows.logged("Logic settings file damaged, default method orders used\n", 4));
    EXPECT_EQ(g_method_active[0], 1);
    EXPECT_EQ(g_method_user1[5], 5 * 64 + 1);
  }
}

TEST_F(Settings, FailedSaveLeavesBothFilesAsTheyWere) {
  fill_options();
  save_settings_files();
  Bytes options = read_bytes(at("morva.dfs"));
  Bytes logic = read_bytes(at("mlogic.set"));
  // Memory now differs from both files, so a save that got through in spite of the fault would
  // change the bytes compared below.
  g_options.image_counter = 9;
  g_method_active[0] = 7 << 6;

  // A fault number says which call of its kind fails, counted from 1, and 0 means none. The
  // initializers put the rename count second and the fsync count third.
  struct Fault {
    const char* what;
    IoFaults faults;
  } faults[] = {{"write", {1, 0, 0, 0}}, {"fsync", {0, 0, 1, 0}}, {"rename", {0, 1, 0, 0}}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    g_fake_windows.clear();
    g_io_faults = f.faults;
    save_settings_files();
    g_io_faults = IoFaults{};
    EXPECT_TRUE(g_fake_windows.logged("Can't save defs file\n", 3));
    EXPECT_EQ(read_bytes(at("morva.dfs")), options);
    EXPECT_EQ(read_bytes(at("mlogic.set")), logic);  // not written after the first failure
    EXPECT_FALSE(file_present(at("___temp.tmp")));
  }

  g_fake_windows.clear();
  // The settings file is saved first and takes one write, so the second write belongs to the logic
  // file. A change in the number of writes per file would need another number here.
  g_io_faults.write_fail_at = 2;  // the settings file goes through, the logic file fails
  save_settings_files();
  EXPECT_TRUE(g_fake_windows.logged("can't save settings file\n", 4));
  EXPECT_EQ(read_bytes(at("mlogic.set")), logic);
  EXPECT_EQ(peek16(read_bytes(at("morva.dfs")), 0), 9);
}

// Random settings and logic files: the reader never reads or writes out of bounds, its texts
// always end, the method orders hold only valid words, and nothing on disk changes.
TEST_F(Settings, MutatedFilesAreReadSafely) {
  // The fixed seed makes each run produce the same files, so a failing iteration can be repeated.
  std::mt19937 rng(1013);
  fill_options();
  save_settings_files();
  const Bytes good_options = read_bytes(at("morva.dfs"));
  const Bytes good_logic = read_bytes(at("mlogic.set"));
  for (int iter = 0; iter < 1500; iter++) {
    Bytes options = good_options, logic = good_logic;
    switch (iter % 4) {
      case 0:  // random bytes of a random length
        // The length runs from 0 to 1199, which covers an empty file as well as one longer than
        // 808 bytes.
        options.resize(rng() % 1200);
        for (u8& b : options) b = (u8)rng();
        break;
      case 1:  // truncated
        options.resize(rng() % 808);
        logic.resize(rng() % 2056);
        break;
      case 2:  // flipped bytes
        // The XOR value is between 1 and 255, never 0, so each step really changes the byte it
        // picks.
        for (int k = 0; k < 12; k++) options[rng() % options.size()] ^= (u8)(1 + rng() % 255);
        for (int k = 0; k < 4; k++) logic[rng() % logic.size()] ^= (u8)(1 + rng() % 255);
        break;
      default:  // oversized, with unterminated texts
        // The resize only appends 0x41 bytes; the two fills below then take the whole text fields,
        // leaving no NUL in either.
        options.resize(808 + rng() % 300, 0x41);
        memset(&options[8], 'x', 200);
        memset(&options[212], 'y', 500);
        break;
    }
    write_bytes(at("morva.dfs"), options);
    write_bytes(at("mlogic.set"), logic);
    // Even an empty or random settings file counts as loaded, because one was found.
    ASSERT_EQ(load_settings_files(), 1);
    ASSERT_LT(strlen(g_options.image_dir), 200u);
    ASSERT_LT(strlen(g_options.browser), 500u);
    ASSERT_LT(strlen(g_image_dir), (size_t)IMAGE_DIR_LEN);
    // 0x4000 is 256 * 64, so a smaller word names a row from 0 to 255.
    for (int i = 0; i < 256; i++) ASSERT_LT(g_method_active[i], 0x4000);
    ASSERT_EQ(read_bytes(at("morva.dfs")), options);
    ASSERT_EQ(read_bytes(at("mlogic.set")), logic);
  }
}

}  // namespace
