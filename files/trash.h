// The freedesktop trash: an item goes to the trash of its own file system, where a file manager
// lists it and can restore it. An item on the home trash's file system goes to the home trash
// ($XDG_DATA_HOME/Trash); any other to its volume's trash under the volume's top directory:
// $topdir/.Trash/$uid when $topdir/.Trash is a real directory with the sticky bit set, else
// $topdir/.Trash-$uid. A trash directory (or its files/ and info/) that is a symbolic link or
// not the user's own is never used; a missing one is made, with mode 0700, only when an item
// goes in. Each item gets files/<name> and info/<name>.trashinfo with its original path
// (relative to $topdir in a volume's trash) and the deletion time; <name> is the item's name
// made unique.
#pragma once
#include <string>

constexpr int TRASH_NAME_TRIES = 1000;  // "name", "name.2", ... tried for a free name in the trash

// The file system an item lies on, as the trash sees it: home when the home trash lies on it,
// else top is its top directory (the mount point), "" when the directory cannot be read.
struct TrashVolume {
  bool home = false;
  std::string top;
};
// Decides it by the device numbers of the directory, the home trash and their parents.
TrashVolume find_trash_volume(const std::string& directory);
// The decision the trash uses for the item's directory (canonical): find_trash_volume unless a
// test puts another file system in its place.
extern TrashVolume (*g_trash_volume_of)(const std::string& directory);

// The home trash directory: $XDG_DATA_HOME/Trash, else $HOME/.local/share/Trash.
std::string trash_directory();

// Where an item would go: the trash directory (it, its files/ and info/ existing or to be made),
// the item's path and the original path its info file records.
struct TrashPlace {
  std::string trash, item, recorded;
};
// 1 when a trash can take the item at path (it exists and its file system has a trash that is
// usable or can be made); nothing is made. original, when given, is the place the item is
// known by (the program holds it for the user elsewhere): the info file records it in place of
// path.
int find_trash(const char* path, TrashPlace* place, const char* original = nullptr);
// Makes the trash ready and moves the item into it; stored and info get where the item and its
// info file went. 1 moved; 0 left where it was.
int put_in_trash(const TrashPlace& place, std::string* stored, std::string* info);
