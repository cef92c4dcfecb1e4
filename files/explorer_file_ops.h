// The explorer's file and directory commands without their windows: copy and cut into the
// one-item copy buffer in the home's work directory "_temp", paste from it, delete into the
// trash, rename, new puzzle file and new directory. Each acts on one tree entry given as the
// pane root, the entry's path relative to it ("" the root itself) and its entry number
// (-1 none); it logs its refusals and returns whether the trees must be rebuilt.
//
// Beyond the checks of each command, four rules hold everywhere: a typed name is refused when
// it holds '/', begins with '.' or is empty, so nothing lands outside its directory or hides; no
// command replaces an existing item without the user's consent (rename never does); nothing the
// user cut or deleted is removed for good, where no trash takes it, without a question; the files
// the program returns to (the default puzzle file, the file of the puzzle last loaded and the
// file of the puzzle the explorer's close may restore; compared as the same file on disk, not as
// strings) are never moved, renamed or replaced, nor a directory that holds one of them. Of
// these only the default puzzle file is never deleted: deleting the others is asked first or
// leaves the current puzzle in the edit buffer.
#pragma once
#include "files/home_dir.h"

constexpr int FILE_COPY_NAME_LEN = 608;  // g_file_copy_name: the buffered item's name
constexpr int EXPLORER_NAME_MAX = 200;   // a renamed entry's new name, its suffix included, at most
constexpr int EXPLORER_PATH_MAX = 498;   // a renamed entry's relative directory plus its new name

// g_file_copy_kind bits; 0 is an empty buffer.
constexpr int FILE_COPY_CUT = 1;
constexpr int FILE_COPY_COPIED = 2;
constexpr int FILE_COPY_DIR = 4;
constexpr int FILE_COPY_PASTED = 8;  // a cut item pasted at least once: no longer the only copy
extern int g_file_copy_kind;
extern char g_file_copy_name[FILE_COPY_NAME_LEN];
extern char g_file_copy_path[FILE_PATH_LEN];   // "_temp/<name>" in the home directory
extern char g_file_copy_from[FILE_PATH_LEN];   // where the buffered item was copied or cut from

// The work directory "_temp" of the home directory.
int explorer_work_dir(char* out, int size);
// Empties the copy buffer's memory (the work directory is left as it is).
void explorer_reset_copy_buffer();
// At the explorer's close: the buffer empties and the work directory with it. A copy (a copied
// item, or a cut one already pasted) is removed for good; a cut item never pasted goes to the
// trash as the item the user cut (its original path the place it was cut from), and whatever
// else lies there to the trash as it is; what no trash takes is removed only when the user
// agrees, declined it stays and "Kept in the work directory: <path>\n" is logged (4). A work
// directory that is a link is left alone; a link inside it goes without what it points at.
void explorer_release_copy_buffer();

// 1 when name can become the name of a new item in a directory; logs "Invalid name\n" (4) and
// returns 0 when it is empty, begins with '.' or holds '/' (explorer_name_allowed).
int check_entry_name(const char* name);
// Typed names (rename, Paste As, New File, New Dir) are taken alike: cut on a character boundary
// so that the name with its suffix is at most EXPLORER_NAME_MAX bytes, refused with a log line
// when check_entry_name refuses it, when it holds a control character or is no valid UTF-8, or
// when the relative path it makes is longer than EXPLORER_PATH_MAX.
// 1 when path (a full path) is one of the files the program returns to, or a directory that
// holds one of them.
int is_protected_entry(const char* path);

// Copy (cut 0) or cut (cut 1) the entry into the buffer, replacing what the buffer held: a copy
// is removed for good, a cut never pasted goes to the trash (or for good when the user agrees
// where no trash takes it; declined, nothing is copied and the log says why). 1 when the buffer
// now holds it; after a cut the trees are to be rebuilt. A refused, declined or failed cut
// leaves the entry where it was.
int explorer_copy_entry_at(const char* root, const char* rel, const char* label, int index, int cut);

// 1 when deleting the file entry would delete the current puzzle's file, so the user is asked
// first ("Delete File").
int explorer_delete_asks(const char* root, const char* rel, int index);
// Deletes the entry into the trash (confirmed: the user agreed to delete the current puzzle's
// file; else the shell asks). 1 when the trees are to be rebuilt, also after the user declined
// ("Delete was aborted.", 4).
int explorer_delete_entry_at(const char* root, const char* rel, int index, int confirmed);
// Empties the buffer when its path is path (logs "cleared copybuf\n", 4).
void explorer_forget_copy_source(const char* path);

// The name "Paste ... As" offers: the buffered name with its first ".sud" cut off; 1 when it
// was cut (the typed name then gets ".sud" again).
int explorer_paste_offer(char* out, int size);
// Pastes the buffered item into the directory entry under the buffered name (as_name null) or
// under as_name (".sud" appended when the offer cut it). On success wanted gets the pasted
// file's path relative to root (left unchanged for a directory) and 1 is returned. An existing
// item of that name that no trash takes is replaced only when the user agrees to delete it for
// good; declined, nothing is pasted and the log says why.
int explorer_paste_entry_at(const char* root, const char* rel, int index, const char* as_name, char* wanted,
                            int wanted_size);

// The checks before the rename dialog: 1 when the entry may be renamed; out gets the name
// offered (the label, its first ".sud" cut off for a file).
int explorer_rename_check(const char* root, const char* rel, const char* label, int index, char* out, int size);
// Renames the entry to the typed name (".sud" appended for a file). wanted gets the new
// relative path once it is known. 1 renamed (rebuild), 0 nothing changed.
int explorer_rename_entry_at(const char* root, const char* rel, const char* label, const char* typed, char* wanted,
                             int wanted_size);

// A new empty puzzle file in the directory entry, named by typed cut at its first '.' plus
// ".sud". wanted gets its relative path. 1 made.
int explorer_new_file_at(const char* root, const char* rel, int index, const char* typed, char* wanted,
                         int wanted_size);
// A new directory in the directory entry, named by typed cut at its first '.'. 1 made; a
// failure is logged.
int explorer_new_dir_at(const char* root, const char* rel, int index, const char* typed);
