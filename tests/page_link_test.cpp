// How the overview page links to the PES files: relative to its folder,
// each step escaped for a URL.

#include <gtest/gtest.h>

#include "batch/page_link.h"

namespace naldrix {
namespace {

TEST(PageLink, LeadsFromThePagesFolderToTheFile) {
  const struct {
    const char* page;
    const char* target;
    const char* link;
  } cases[] = {
      {"/a/overview.html", "/a/rose.pes", "rose.pes"},
      {"/a/overview.html", "/a/b/c/rose.pes", "b/c/rose.pes"},
      {"/a/b/overview.html", "/a/c/rose.pes", "../c/rose.pes"},
      {"/x/y/z/o.html", "/a/rose.pes", "../../../a/rose.pes"},
      {"/o.html", "/rose.pes", "rose.pes"},
      {"/a/./b/../o.html", "/a/c/./rose.pes", "c/rose.pes"},
      {"/a/o.html", "/a/\xc3\xa9\xc3\xa9n bloem #1 100%.pes", "%C3%A9%C3%A9n%20bloem%20%231%20100%25.pes"},
      {"/a/o.html", "/a/it's \"x\" & <y>?.pes", "it%27s%20%22x%22%20%26%20%3Cy%3E%3F.pes"},
      {"/ab/o.html", "/abc/r.pes", "../abc/r.pes"},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::page_link(c.page, c.target), c.link) << c.page << " -> " << c.target;
}

}  // namespace
}  // namespace naldrix
