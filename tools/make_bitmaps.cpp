// Draws the button, menu, cursor and tree pictures of the home directory: 24-bit BMP files for
// BITMAP_NAMES and 16 x 16 ICO files for ICON_NAMES, each a plain symbol of what its button or
// item does. Pictures with "$" in their name are drawn on the key colour (64,128,192), which the
// windows make transparent.
//   make_bitmaps <home directory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/mark_colours.h"
#include "tools/bitmap_names.h"

namespace {

constexpr int SIZE = 16;   // every picture is 16 x 16: it fits the 21 x 21 buttons with their frame
constexpr unsigned KEY = (BITMAP_KEY_RED << 16) | (BITMAP_KEY_GREEN << 8) | BITMAP_KEY_BLUE;
constexpr unsigned FACE = 0xD4D0C8, BLACK = 0x101010, WHITE = 0xFFFFFF, GREY = 0x909090, DARK = 0x404040;
constexpr unsigned BLUE = 0x1848C0, RED = 0xD02020, GREEN = 0x18A030, YELLOW = 0xF8E060, PRESSED = 0xFFF0A0;

struct Picture {
  unsigned px[SIZE][SIZE];
  void fill(unsigned c) {
    for (auto& row : px)
      for (auto& p : row) p = c;
  }
  void put(int x, int y, unsigned c) {
    if (x >= 0 && y >= 0 && x < SIZE && y < SIZE) px[y][x] = c;
  }
  void rect(int x1, int y1, int x2, int y2, unsigned c) {
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) put(x, y, c);
  }
  void frame(int x1, int y1, int x2, int y2, unsigned c) {
    rect(x1, y1, x2, y1, c);
    rect(x1, y2, x2, y2, c);
    rect(x1, y1, x1, y2, c);
    rect(x2, y1, x2, y2, c);
  }
  void line(int x1, int y1, int x2, int y2, unsigned c, int w = 1) {
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1), n = dx > dy ? dx : dy;
    for (int i = 0; i <= n; i++) {
      int x = n ? x1 + (x2 - x1) * i / n : x1, y = n ? y1 + (y2 - y1) * i / n : y1;
      rect(x, y, x + w - 1, y + w - 1, c);
    }
  }
  void disc(int cx, int cy, int r, unsigned c) {
    for (int y = -r; y <= r; y++)
      for (int x = -r; x <= r; x++)
        if (x * x + y * y <= r * r + r / 2) put(cx + x, cy + y, c);
  }
  void ring(int cx, int cy, int r, unsigned c) {
    for (int y = -r; y <= r; y++)
      for (int x = -r; x <= r; x++) {
        int d = x * x + y * y;
        if (d <= r * r + r && d >= (r - 1) * (r - 1)) put(cx + x, cy + y, c);
      }
  }
  // Triangle pointing left (dir 0), right 1, up 2, down 3, filling a box of side s at (x, y).
  void arrow_head(int x, int y, int s, int dir, unsigned c) {
    for (int i = 0; i < s; i++) {
      int half = (dir < 2 ? i : i) / 2;
      for (int j = -half; j <= half; j++) {
        int m = s / 2;
        if (dir == 0) put(x + i, y + m + j, c);
        if (dir == 1) put(x + s - 1 - i, y + m + j, c);
        if (dir == 2) put(x + m + j, y + i, c);
        if (dir == 3) put(x + m + j, y + s - 1 - i, c);
      }
    }
  }
};

// A 3 x 5 face for the characters the pictures show.
const char* glyph(char ch) {
  switch (ch) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'A': return "010101111101101";
    case 'C': return "111100100100111";
    case 'T': return "111010010010010";
    case 'H': return "101101111101101";
    case 'X': return "101101010101101";
    case 'D': return "110101101101110";
    case 'U': return "101101101101111";
    case 'S': return "111100111001111";
    case 'N': return "111101101101101";
    case '+': return "000010111010000";
    case '?': return "111001011000010";
    default: return "000000000000000";
  }
}

void text(Picture& p, int x, int y, const char* s, unsigned c, int scale = 1) {
  for (; *s; s++, x += 4 * scale) {
    const char* g = glyph(*s);
    for (int r = 0; r < 5; r++)
      for (int k = 0; k < 3; k++)
        if (g[r * 3 + k] == '1') p.rect(x + k * scale, y + r * scale, x + k * scale + scale - 1, y + r * scale + scale - 1, c);
  }
}

// A small 3 x 3 grid of cells, the puzzle.
void grid(Picture& p, int x, int y, int cell, unsigned line, unsigned inside) {
  int s = cell * 3;
  p.rect(x, y, x + s, y + s, inside);
  for (int i = 0; i <= 3; i++) {
    p.rect(x + i * cell, y, x + i * cell, y + s, line);
    p.rect(x, y + i * cell, x + s, y + i * cell, line);
  }
}

void magnifier(Picture& p, unsigned c) {
  p.ring(6, 6, 5, c);
  p.disc(6, 6, 3, 0xC8E8FF);
  p.line(10, 10, 14, 14, c, 2);
}

void folder(Picture& p, bool open) {
  p.rect(1, 4, 6, 5, 0xC89020);
  p.rect(1, 5, 14, 13, 0xE8B840);
  p.frame(1, 5, 14, 13, 0x805010);
  if (open) p.rect(3, 8, 15, 13, 0xF8D878);
}

void curved_arrow(Picture& p, bool left, unsigned c) {
  // a bar over the top bent down at both ends, the head on the side it goes to
  if (left) {
    p.rect(4, 4, 12, 5, c);
    p.rect(11, 4, 12, 12, c);
    p.rect(5, 11, 12, 12, c);
    p.arrow_head(0, 7, 7, 0, c);   // head pointing left at the lower end
    p.rect(5, 9, 6, 12, c);
  } else {
    p.rect(3, 4, 11, 5, c);
    p.rect(3, 4, 4, 12, c);
    p.rect(3, 11, 10, 12, c);
    p.arrow_head(9, 7, 7, 1, c);
    p.rect(9, 9, 10, 12, c);
  }
}

std::string basename_of(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The picture of one file name.
Picture draw(const std::string& n) {
  Picture p;
  bool keyed = n.find('$') != std::string::npos;
  p.fill(keyed ? KEY : FACE);
  auto is = [&](const char* prefix) { return n.rfind(prefix, 0) == 0; };
  bool pressed = n.find("$s") != std::string::npos || n.find("s.bmp") != std::string::npos;
  bool disabled = n.find("$d.bmp") != std::string::npos || n.find("d$") != std::string::npos;
  if (is("none")) return p;
  if (is("n") && n.size() > 1 && n[1] >= '1' && n[1] <= '9') {   // digit selector
    char d[2] = {n[1], 0};
    if (n.find("$s") != std::string::npos) p.rect(1, 1, 14, 14, PRESSED), p.frame(1, 1, 14, 14, RED);
    text(p, 5, 3, d, n.find("$d") != std::string::npos ? GREY : BLUE, 2);
    return p;
  }
  if (is("game")) {   // new puzzle, with the maker's level in the lower right
    grid(p, 1, 1, 4, DARK, WHITE);
    p.rect(2, 2, 4, 4, BLUE), p.rect(10, 6, 12, 8, BLUE), p.rect(6, 10, 8, 12, BLUE);
    if (n == "game_s.bmp") {
      p.frame(1, 1, 14, 14, RED);
      return p;
    }
    char level = n[4];
    const char* mark = level == 'p' ? "+" : nullptr;
    char d[2] = {level, 0};
    p.rect(11, 9, 15, 15, YELLOW);
    text(p, 12, 10, mark ? mark : d, RED);
    return p;
  }
  if (n == "accept.bmp") {
    p.line(2, 8, 6, 12, GREEN, 2), p.line(6, 12, 13, 3, GREEN, 2);
    return p;
  }
  if (is("open2")) return folder(p, true), p;
  if (is("open")) {
    if (is("opentr")) {   // the tree panel toggle: the arrow shows where the panel goes
      p.arrow_head(4, 3, 9, n == "opentro$.bmp" ? 0 : 1, BLUE);
      return p;
    }
    folder(p, n == "open_s.bmp");
    p.arrow_head(6, 6, 6, 3, BLUE);   // load into the grid
    return p;
  }
  if (is("vuv")) {   // the solver window: a grid being worked through
    grid(p, 1, 1, 4, DARK, pressed ? PRESSED : WHITE);
    p.line(3, 8, 6, 11, GREEN, 2), p.line(6, 11, 13, 3, GREEN, 2);
    return p;
  }
  if (is("cursor1")) {   // the cell-command cursor: a cross with an open centre
    p.rect(7, 0, 8, 5, BLACK), p.rect(7, 10, 8, 15, BLACK);
    p.rect(0, 7, 5, 8, BLACK), p.rect(10, 7, 15, 8, BLACK);
    return p;
  }
  if (is("lbut")) {   // plain direction buttons
    int dir = n[4] == 'l' ? 0 : n[4] == 'r' ? 1 : n[4] == 'u' ? 2 : 3;
    if (pressed) p.rect(1, 1, 14, 14, PRESSED);
    p.arrow_head(3, 3, 10, dir, BLUE);
    return p;
  }
  if (is("xx_")) {   // row, column, cell (bit) and box markers on a small grid
    grid(p, 1, 1, 4, GREY, WHITE);
    if (n == "xx_row.bmp") p.rect(2, 6, 12, 8, BLUE);
    if (n == "xx_col.bmp") p.rect(6, 2, 8, 12, BLUE);
    if (n == "xx_bit.bmp") p.rect(6, 6, 8, 8, BLUE);
    if (n == "xx_box.bmp") p.rect(2, 2, 12, 12, BLUE), p.rect(5, 5, 9, 9, WHITE);
    return p;
  }
  if (n == "save.bmp") {
    p.rect(1, 1, 14, 14, BLUE), p.rect(4, 1, 11, 6, WHITE), p.rect(4, 9, 11, 14, 0xC0C0C0);
    return p;
  }
  if (is("expo2") || is("find2")) return magnifier(p, DARK), p;   // explorer, find
  if (is("exp$m")) {   // export a picture
    p.rect(1, 3, 14, 12, WHITE), p.frame(1, 3, 14, 12, DARK);
    p.disc(5, 7, 2, YELLOW), p.line(2, 12, 7, 8, GREEN), p.line(7, 8, 13, 12, GREEN);
    return p;
  }
  if (is("arr2")) {   // undo (the files ending in r) and redo (ending in l): a bent arrow
    bool undo = n.substr(4, 2).find('r') != std::string::npos;
    curved_arrow(p, undo, disabled ? GREY : BLUE);
    if (pressed) p.frame(1, 1, 14, 14, RED);
    return p;
  }
  if (is("cand")) {   // candidates shown (a) or hidden (b)
    p.rect(1, 1, 14, 14, WHITE), p.frame(1, 1, 14, 14, DARK);
    if (n == "cand$a.bmp") {
      for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) p.rect(3 + c * 4, 3 + r * 4, 4 + c * 4, 4 + r * 4, BLUE);
    } else {
      text(p, 5, 4, "5", BLACK, 2);
    }
    return p;
  }
  if (is("filt")) {   // the candidate filters: Cell, Hatch, Hide, Truth, none
    char which = n[5];
    if (pressed) p.rect(1, 1, 14, 14, PRESSED);
    p.frame(1, 1, 14, 14, DARK);
    if (which == 'b') p.rect(5, 5, 10, 10, BLUE);                                   // cell
    if (which == 'c') for (int i = -12; i < 14; i += 4) p.line(2 + i, 13, 13 + i, 2, RED);   // hatch
    if (which == 'a') text(p, 3, 3, "0", GREY, 1), text(p, 9, 3, "0", GREY), text(p, 6, 8, "5", BLUE);  // hide
    if (which == 'd') text(p, 5, 3, "T", BLUE, 2);                                  // truth
    if (which == 'e') p.line(2, 13, 13, 2, GREY);
    for (int y = 0; y < SIZE; y++)
      for (int x = 0; x < SIZE; x++)
        if (p.px[y][x] == RED && (x < 2 || y < 2 || x > 13 || y > 13)) p.px[y][x] = pressed ? PRESSED : KEY;
    return p;
  }
  if (is("dead2")) {   // a puzzle without a solution
    p.disc(7, 7, 6, DARK), p.line(4, 4, 10, 10, WHITE, 2), p.line(10, 4, 4, 10, WHITE, 2);
    return p;
  }
  if (is("help2")) return p.disc(7, 7, 7, BLUE), text(p, 4, 3, "?", WHITE, 2), p;
  if (is("cut")) {   // apply: eliminations (red cross), assignments (green check), both
    bool grey = disabled;
    bool elim = n.find('e') != std::string::npos && !is("cutax$");
    bool assign = n.find("ax") != std::string::npos || n.find("ae") != std::string::npos;
    if (n == "cutex$.bmp") elim = true, assign = false;
    if (elim) p.line(1, 2, 8, 9, grey ? GREY : RED, 2), p.line(8, 2, 1, 9, grey ? GREY : RED, 2);
    if (assign || !elim) p.line(6, 10, 9, 13, grey ? GREY : GREEN, 2), p.line(9, 13, 14, 5, grey ? GREY : GREEN, 2);
    return p;
  }
  if (is("mode")) {   // the C, A and T draw modes
    char m = (char)(n[4] - 'a' + 'A');
    char s[2] = {m, 0};
    if (pressed) p.rect(1, 1, 14, 14, PRESSED), p.frame(1, 1, 14, 14, RED);
    text(p, 5, 3, s, disabled ? GREY : (m == 'C' ? GREEN : m == 'A' ? RED : BLUE), 2);
    return p;
  }
  if (is("color")) {   // the "Mark Cell" items: the colour mark 1 to 5 each sets, as the cell shows it
    p.rect(2, 2, 13, 13, (unsigned)cell_mark_colour(n[5] - '0')), p.frame(2, 2, 13, 13, DARK);
    return p;
  }
  if (is("cm_del")) return p.line(3, 3, 12, 12, RED, 2), p.line(12, 3, 3, 12, RED, 2), p;
  if (is("tar")) {   // expand (+) and collapse (-) the method tree
    if (pressed) p.rect(1, 1, 14, 14, PRESSED);
    p.frame(2, 2, 13, 13, DARK), p.rect(4, 7, 11, 8, BLACK);
    if (is("tarplus")) p.rect(7, 4, 8, 11, BLACK);
    return p;
  }
  if (is("tres")) {   // the tree selector: User 1, User 2, Default; 4 to 7 selected
    int k = n[4] - '0';
    static const char* labels[4] = {"1", "2", "D", "U"};
    if (k >= 4) p.rect(1, 1, 14, 14, PRESSED), p.frame(1, 1, 14, 14, RED);
    text(p, 5, 3, labels[k % 4], BLUE, 2);
    return p;
  }
  p.frame(2, 2, 13, 13, RED);   // a name without a drawing of its own
  return p;
}

// Icons: the tree states (0 unchecked, 1 checked, 2 preferred, 3 off), roots, menus, smileys.
Picture draw_icon(const std::string& n) {
  Picture p;
  p.fill(KEY);
  auto is = [&](const char* prefix) { return n.rfind(prefix, 0) == 0; };
  if (is("tree") || is("rtree")) {
    int state = n[is("rtree") ? 5 : 4] - '0';
    bool root = is("rtree");
    if (root) p.rect(0, 0, 15, 3, 0xA0A0A0);
    p.rect(2, 3, 13, 14, WHITE), p.frame(2, 3, 13, 14, DARK);
    if (state == 1 || state == 2 || state == 4) p.line(4, 8, 6, 11, GREEN, 2), p.line(6, 11, 11, 5, GREEN, 2);
    if (state == 2 || state == 4) p.rect(10, 10, 13, 13, RED);
    if (state == 3) p.rect(5, 8, 10, 9, GREY);
    return p;
  }
  if (is("yield")) return p.disc(7, 7, 7, GREY), p.rect(3, 6, 12, 9, WHITE), p;
  if (is("smile")) {
    int mood = n[5] - '1';
    p.disc(7, 7, 7, mood < 3 ? YELLOW : 0xF0A040);
    p.rect(4, 4, 5, 6, BLACK), p.rect(10, 4, 11, 6, BLACK);
    if (mood < 3) p.line(4, 10, 7, 12, BLACK), p.line(7, 12, 11, 10, BLACK);
    else p.line(4, 12, 7, 10, BLACK), p.line(7, 10, 11, 12, BLACK);
    return p;
  }
  if (is("table")) {
    p.rect(1, 2, 14, 13, WHITE), p.frame(1, 2, 14, 13, DARK);
    for (int y = 5; y < 13; y += 3) p.rect(1, y, 14, y, GREY);
    p.rect(6, 2, 6, 13, GREY);
    return p;
  }
  if (is("m_dead2")) return draw("dead2$.bmp");
  if (is("m_explor") || is("explore2")) return draw("expo2$.bmp");
  if (is("m_lib")) {   // the library: books
    unsigned c = is("m_lib2") ? GREEN : RED;
    p.rect(2, 3, 5, 14, c), p.rect(7, 2, 9, 14, BLUE), p.rect(11, 4, 13, 14, YELLOW);
    return p;
  }
  return draw("vuv$.bmp");   // the solver's window and menu item
}

void put16(std::vector<unsigned char>& b, unsigned v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); }
void put32(std::vector<unsigned char>& b, unsigned v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }

// BITMAPINFOHEADER, then 24-bit rows bottom-up padded to 4 bytes; with_mask: the icon's doubled
// height and its 1-bit AND rows (1 where the key colour is).
void put_dib(std::vector<unsigned char>& b, const Picture& p, bool with_mask) {
  int row = (SIZE * 3 + 3) & ~3, mask_row = ((SIZE + 31) / 32) * 4;
  put32(b, 40), put32(b, SIZE), put32(b, with_mask ? SIZE * 2 : SIZE), put16(b, 1), put16(b, 24), put32(b, 0);
  put32(b, row * SIZE + (with_mask ? mask_row * SIZE : 0)), put32(b, 2835), put32(b, 2835), put32(b, 0), put32(b, 0);
  for (int y = SIZE - 1; y >= 0; y--) {
    for (int x = 0; x < SIZE; x++) {
      unsigned c = p.px[y][x];
      if (with_mask && c == KEY) c = 0;
      b.push_back(c & 0xFF), b.push_back((c >> 8) & 0xFF), b.push_back((c >> 16) & 0xFF);
    }
    for (int k = SIZE * 3; k < row; k++) b.push_back(0);
  }
  if (!with_mask) return;
  for (int y = SIZE - 1; y >= 0; y--) {
    std::vector<unsigned char> bits((size_t)mask_row, 0);
    for (int x = 0; x < SIZE; x++)
      if (p.px[y][x] == KEY) bits[(size_t)x / 8] |= (unsigned char)(0x80 >> (x % 8));
    b.insert(b.end(), bits.begin(), bits.end());
  }
}

bool write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

bool write_bmp(const std::string& path, const Picture& p) {
  std::vector<unsigned char> dib;
  put_dib(dib, p, false);
  std::vector<unsigned char> b = {'B', 'M'};
  put32(b, (unsigned)(14 + dib.size())), put32(b, 0), put32(b, 14 + 40);
  b.insert(b.end(), dib.begin(), dib.end());
  return write_file(path, b);
}

bool write_ico(const std::string& path, const Picture& p) {
  std::vector<unsigned char> dib;
  put_dib(dib, p, true);
  std::vector<unsigned char> b;
  put16(b, 0), put16(b, 1), put16(b, 1);
  b.push_back(SIZE), b.push_back(SIZE), b.push_back(0), b.push_back(0);
  put16(b, 1), put16(b, 24), put32(b, (unsigned)dib.size()), put32(b, 6 + 16);
  b.insert(b.end(), dib.begin(), dib.end());
  return write_file(path, b);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_bitmaps <home directory>\n");
    return 2;
  }
  std::string home = argv[1];
  for (const char* name : BITMAP_NAMES)
    if (!write_bmp(home + "/" + name, draw(basename_of(name)))) {
      fprintf(stderr, "make_bitmaps: can't write %s/%s\n", home.c_str(), name);
      return 1;
    }
  for (const char* name : ICON_NAMES)
    if (!write_ico(home + "/" + name, draw_icon(basename_of(name)))) {
      fprintf(stderr, "make_bitmaps: can't write %s/%s\n", home.c_str(), name);
      return 1;
    }
  return 0;
}
