// The image-folder chooser, shown for real and answered with real keys: it opens in the home
// directory while the image directory is missing, then in the image directory; a typed path and
// Return choose that folder, Escape leaves the setting alone; the toolkit writes no complaint, also
// not for keys typed after a folder that cannot be read.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/dirdlg.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "files/settings.h"
#include "gui/main/main_frame.h"
#include "grid_events.h"
#include "program_run.h"

namespace {

constexpr int ID_SET_IMAGE_DIR = 199;   // "Set Image Directory"
constexpr int SHOWN_MS = 300;           // time a shown chooser is given to take the keyboard

ShownDialog s_dialog;
std::string s_typed_dir;

wxDirDialog* chooser() { return dynamic_cast<wxDirDialog*>(s_dialog.m_shown); }

// The folder GTK's chooser shows; empty in its "Recent" list.
std::string chooser_folder() {
  using CurrentFolder = char* (*)(void*);
  using Free = void (*)(void*);
  static auto current_folder = (CurrentFolder)dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder");
  static auto free_text = (Free)dlsym(RTLD_DEFAULT, "g_free");
  if (!current_folder || !free_text || !chooser()) return "";
  char* folder = current_folder(chooser()->GetHandle());
  std::string text = folder ? folder : "";
  free_text(folder);
  return text;
}

std::string canonical(const std::string& path) {
  std::error_code failed;
  std::filesystem::path p = std::filesystem::canonical(path, failed);
  return failed ? path : p.string();
}

wxUIActionSimulator& keys() {
  static wxUIActionSimulator input;
  return input;
}

// The menu command is carried out after this step, so that the script goes on while the chooser
// runs its modal loop.
ScriptStep open_chooser(const std::string& name) {
  return do_step(name, [] {
    wxTheApp->CallAfter([] {
      wxCommandEvent command(wxEVT_MENU, ID_SET_IMAGE_DIR);
      g_main_frame->ProcessWindowEvent(command);
    });
  });
}

ScriptStep chooser_shown(const std::string& name) { return held_for(name, [] { return chooser() != nullptr; }, SHOWN_MS); }

}  // namespace

TEST(ImageFolderChooser, StartsInAFolderAndTakesATypedPath) {
  std::string home = make_fixture_home("image_chooser");
  s_typed_dir = home + "/typed pictures";
  std::filesystem::create_directories(s_typed_dir);
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("no image directory", [] {
        s_dialog.Register();
        snprintf(g_image_dir, sizeof g_image_dir, "%s", "./missing images/");
      }),
      open_chooser("choose the image directory"),
      chooser_shown("the chooser shown"),
      do_step("it shows the home directory; the folder typed", [] {
        CHILD_EXPECT_EQ(chooser_folder(), canonical(wxGetHomeDir().utf8_string()));
        keys().Text((s_typed_dir + "/").c_str());
      }),
      do_step("Return", [] { keys().Char(WXK_RETURN); }),
      {"the typed folder chosen", [] { return !chooser() && std::string(g_image_dir) == s_typed_dir; }, 5000},
      open_chooser("choose again"),
      chooser_shown("the chooser shown again"),
      do_step("it shows the image directory; Escape", [] {
        CHILD_EXPECT_EQ(chooser_folder(), canonical(s_typed_dir));
        keys().Char(WXK_ESCAPE);
      }),
      {"closed, the setting kept", [] { return !chooser() && std::string(g_image_dir) == s_typed_dir; }, 5000},
      do_step("the hook off", [] { s_dialog.Unregister(); }),
      close_program(),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}

// A typed folder that cannot be read leaves GTK's path entry without its completion list; the keys
// typed after it must not make the toolkit complain, and Escape leaves the setting alone.
TEST(ImageFolderChooser, KeysAfterAMissingFolderTypedQuietly) {
  std::string home = make_fixture_home("image_chooser_missing");
  Script script;
  script.steps = {
      {"settle", grid_settled, 15000},
      do_step("the hook on", [] {
        s_dialog.Register();
        snprintf(g_image_dir, sizeof g_image_dir, "%s", "./missing images/");
      }),
      open_chooser("choose the image directory"),
      chooser_shown("the chooser shown"),
      do_step("a missing folder typed", [] { keys().Text("/no such folder/"); }),
      held_for("its reading failed", [] { return chooser() != nullptr; }, SHOWN_MS),
      do_step("a name typed in it", [] { keys().Text("abc"); }),
      held_for("the name taken", [] { return chooser() != nullptr; }, SHOWN_MS),
      // An Escape may be taken by the path entry first.
      {"closed by Escape", [] { if (chooser()) keys().Char(WXK_ESCAPE); return !chooser(); }, 5000},
      {"the setting kept", [] { return std::string(g_image_dir) == "./missing images/"; }, 1000},
      do_step("the hook off", [] { s_dialog.Unregister(); }),
      close_program(),
  };
  RunReport run = run_program(home, script, 60000);
  expect_clean_run(run);
  EXPECT_EQ(run.exit_code, 0);
}
