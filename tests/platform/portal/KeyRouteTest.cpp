#include "desktop/portal/KeyRoute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Portal = KeyRoute::Portal;
using Notice = KeyRoute::Notice;
using Notices = std::vector<Notice>;

struct Case {
  const char* what;
  bool sole_reader;
  bool session_active;
  Portal portal;
  bool keyboards_found;
  bool reads_keyboards;
  bool portal_serves;
  Notices notices;
};

// A table reads better in its columns than as clang-format would wrap it.
// clang-format off
const Case kCases[] = {
  // what                                      sole   active portal            found  reads  serves notices
  {"keys not registered yet",                  true,  true,  Portal::NotAsked, true,  false, false, {}},
  {"no portal: keyboards",                     true,  true,  Portal::Absent,   true,  true,  false, {}},
  {"no portal, no keyboard",                   true,  true,  Portal::Absent,   false, true,  false, {Notice::NoKeys}},
  {"asking: keyboards stand in, and said",     true,  true,  Portal::Pending,  true,  true,  false, {Notice::Asking}},
  {"asking, no keyboard: only the asking",     true,  true,  Portal::Pending,  false, true,  false, {Notice::Asking}},
  {"bound: the portal alone",                  true,  true,  Portal::Bound,    true,  false, true,  {}},
  {"bound, no keyboard: nothing amiss",        true,  true,  Portal::Bound,    false, false, true,  {}},
  {"refused: nothing is read",                 true,  true,  Portal::Refused,  true,  false, false, {Notice::Refused}},
  {"refused, no keyboard: only the refusal",   true,  true,  Portal::Refused,  false, false, false, {Notice::Refused}},
  {"failed: keyboards",                        true,  true,  Portal::Failed,   true,  true,  false, {}},
  {"failed, no keyboard",                      true,  true,  Portal::Failed,   false, true,  false, {Notice::NoKeys}},
  {"no answer: keyboards, and said",           true,  true,  Portal::Silent,   true,  true,  false, {Notice::NoAnswer}},
  {"no answer, no keyboard: both said",        true,  true,  Portal::Silent,   false, true,  false, {Notice::NoAnswer, Notice::NoKeys}},
  {"session away: keyboards closed",           true,  false, Portal::Absent,   true,  false, false, {}},
  {"session away while asking",                true,  false, Portal::Pending,  true,  false, false, {Notice::Asking}},
  {"another copy reads, asking: nothing said", false, true,  Portal::Pending,  true,  false, false, {}},
  {"session away, failed portal",              true,  false, Portal::Failed,   true,  false, false, {}},
  {"session away, bound: the portal serves",   true,  false, Portal::Bound,    true,  false, true,  {}},
  {"another copy reads: nothing",              false, true,  Portal::Absent,   false, false, false, {}},
  {"another copy reads, bound: nothing",       false, true,  Portal::Bound,    true,  false, false, {}},
  {"another copy reads, silent: nothing said", false, true,  Portal::Silent,   false, false, false, {}},
};
// clang-format on

TEST(KeyRoute, WhatIsReadAndWhatIsSaidFollowsWhatIsKnown) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    KeyRoute route(c.sole_reader);
    route.SetPortal(c.portal);
    route.SetKeyboardsFound(c.keyboards_found);
    EXPECT_EQ(route.ReadsKeyboards(c.session_active), c.reads_keyboards);
    EXPECT_EQ(route.PortalServes(), c.portal_serves);
    EXPECT_EQ(route.Notices(), c.notices);
  }
}

TEST(KeyRoute, KeysThePortalLeftUnboundAreNamedUntilItBindsAgain) {
  KeyRoute route(true);
  route.SetBound({"F9", "Ctrl+A"});
  EXPECT_TRUE(route.PortalServes());
  EXPECT_EQ(route.Notices(), Notices{Notice::Unbound});
  EXPECT_EQ(route.Unbound(), (std::vector<std::string>{"F9", "Ctrl+A"}));

  route.SetBound({});
  EXPECT_EQ(route.Notices(), Notices{});
  route.SetBound({"F9"});
  route.SetPortal(Portal::Failed);
  EXPECT_TRUE(route.Unbound().empty()) << "a portal that no longer serves binds nothing";
  EXPECT_EQ(route.Notices(), Notices{});
}

}  // namespace
