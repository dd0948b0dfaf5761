#include <gtest/gtest.h>

#include "engine/core/Redact.h"

namespace engine::redact {
namespace {

TEST(RedactUrl, CredentialsQueryValuesAndFragmentsAreHidden) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"https://host/path", "https://host/path"},
      {"https://host:8443/a/b.json", "https://host:8443/a/b.json"},
      {"https://ann:s3cret@host/path", "https://host/path"},
      {"https://ann@host", "https://host"},
      {"https://a:b@c@host:1/p", "https://host:1/p"},
      {"https://host/path?token=abc", "https://host/path?token=***"},
      {"https://host/p?a=1&b=2;c=3", "https://host/p?a=***&b=***;c=***"},
      {"https://host/p?empty=&flag", "https://host/p?empty=&***"},
      {"https://host/p?abcdef0123", "https://host/p?***"},
      {"https://host/p?", "https://host/p?"},
      {"https://host/p?a=1&", "https://host/p?a=***&"},
      {"https://host/p#access_token=xyz", "https://host/p#***"},
      {"https://u:p@host/p?k=v#f", "https://host/p?k=***#***"},
      {"http://host?key=v/with/slash", "http://host?key=***"},
      {"file:///tmp/remote.json", "file:///tmp/remote.json"},
      {"not a url", "not a url"},
  };
  for (const auto& c : cases) EXPECT_EQ(Url(c.in), c.out) << c.in;
}

TEST(RedactPath, HomeAndDataHomeAreShortened) {
  const PathRoots inside{"/home/ann", "/home/ann/.local/share"};
  const PathRoots outside{"/home/ann/", "/srv/ann-data/"};
  const PathRoots none{"", ""};
  const struct {
    const PathRoots* roots;
    const char* in;
    const char* out;
  } cases[] = {
      {&inside, "/home/ann/.local/share/Pastelia/Pastelia", "~/.local/share/Pastelia/Pastelia"},
      {&inside, "/home/ann", "~"},
      {&inside, "/home/anna/profile", "/home/anna/profile"},
      {&inside, "/tmp/tmp.x1/profile", "/tmp/tmp.x1/profile"},
      {&inside, "relative/home/ann/x", "relative/home/ann/x"},
      {&outside, "/srv/ann-data/Pastelia/Pastelia", "$XDG_DATA_HOME/Pastelia/Pastelia"},
      {&outside, "/home/ann/games/p", "~/games/p"},
      {&none, "/home/ann/p", "/home/ann/p"},
  };
  for (const auto& c : cases) EXPECT_EQ(Path(c.in, *c.roots), c.out) << c.in;
}

TEST(RedactLine, EveryUrlAndRootInsideFreeTextIsHandled) {
  const PathRoots roots{"/home/ann", ""};
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"remote config: fetched 3 values from https://u:pw@h/c?token=t1 (0 refused)",
       "remote config: fetched 3 values from https://h/c?token=*** (0 refused)"},
      {"two: http://h/a?x=1 and 'https://h/b?y=2'", "two: http://h/a?x=*** and 'https://h/b?y=***'"},
      {"url: \"https://a:b@h/\"", "url: \"https://h/\""},
      {"profile: /home/ann/.local/share/P, log /home/ann/.local/share/P/pastelia.log",
       "profile: ~/.local/share/P, log ~/.local/share/P/pastelia.log"},
      {"file:///home/ann/remote.json?k=v", "file://~/remote.json?k=***"},
      {"no scheme ://h/?k=v stays", "no scheme ://h/?k=v stays"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.in, roots), c.out) << c.in;
}

}  // namespace
}  // namespace engine::redact
