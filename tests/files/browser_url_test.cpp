// The puzzle URL as the browser gets it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "files/browser_url.h"
#include "support/fake_window_ops.h"

namespace {

struct UrlCase {
  int browser_set;
  const char* url;
  int result;
  const char* out;
  const char* logged;   // null: nothing logged
  int style;
};

TEST(BrowserUrl, ChecksAndBlankRemoval) {
  const UrlCase cases[] = {
      {0, "http://example.org/p", 0, "", "Please Set Browser\n", 1},
      {1, "ab", 0, "", "No URL\n", 3},
      {1, "", 0, "", "No URL\n", 3},
      {1, "http://nodots/x", 0, "", "Invalid URL\n", 3},
      {1, "-dhttp://a.b", 0, "", "Invalid URL\n", 3},   // would be read as an option
      {1, " http://ex ample.org/ p q ", 1, "http://example.org/pq", nullptr, 0},
      {1, "a.b", 0, "", "Invalid URL\n", 3},              // not a web address
      {1, "file:///etc/passwd.x", 0, "", "Invalid URL\n", 3},
      {1, "https://a.b/c", 1, "https://a.b/c", nullptr, 0},
      {1, "http://a.b/x;rm -rf ~;$(id)`id`|&>", 1, "http://a.b/x;rm-rf~;$(id)`id`|&>", nullptr, 0},
  };
  for (const UrlCase& c : cases) {
    g_fake_windows.clear();
    char out[100];
    memset(out, 'Z', sizeof out);
    EXPECT_EQ(url_for_browser(c.browser_set, c.url, 100, out, sizeof out), c.result) << c.url;
    EXPECT_STREQ(out, c.out) << c.url;
    if (c.logged) {
      EXPECT_TRUE(g_fake_windows.logged(c.logged, c.style)) << c.url;
      EXPECT_EQ(g_fake_windows.log.size(), 1u) << c.url;
    } else {
      EXPECT_TRUE(g_fake_windows.log.empty()) << c.url;
    }
  }
}

// The URL field is 100 bytes and need not end in a NUL: nothing past it is read.
TEST(BrowserUrl, ReadsNoFurtherThanItsField) {
  char field[100 + 8];
  memset(field, 'x', sizeof field);
  memcpy(field, "http://a.", 9);
  memcpy(field + 100, "tail.", 5);
  char out[200];
  EXPECT_EQ(url_for_browser(1, field, 100, out, sizeof out), 1);
  EXPECT_EQ(strlen(out), 100u);
  // A URL that does not fit is not opened cut short.
  g_fake_windows.clear();
  char small[8];
  EXPECT_EQ(url_for_browser(1, "http://a.b/long", 100, small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(g_fake_windows.logged("Invalid URL\n", 3));
  char fits[14];
  EXPECT_EQ(url_for_browser(1, "http:// a. b ", 100, fits, sizeof fits), 1);   // blanks take no room
  EXPECT_STREQ(fits, "http://a.b");
}

TEST(BrowserUrl, RandomFieldsStayBounded) {
  std::mt19937 rng(4242);
  char field[100], out[100];
  for (int round = 0; round < 4000; round++) {
    for (char& c : field) c = (char)(rng() % 4 == 0 ? ' ' : rng() % 256);
    int size = 1 + (int)(rng() % 100);
    g_fake_windows.clear();
    memset(out, 'Z', sizeof out);
    int ok = url_for_browser(1, field, sizeof field, out, size);
    size_t n = strnlen(out, (size_t)size);
    ASSERT_LT(n, (size_t)size);
    if (ok) {
      ASSERT_EQ(memchr(out, ' ', n), nullptr);
      ASSERT_NE(out[0], '-');
      ASSERT_TRUE(g_fake_windows.log.empty());
    } else {
      ASSERT_EQ(g_fake_windows.log.size(), 1u);
    }
  }
}

}  // namespace
