// DialogController driven through fake view hooks: the
// field length rule, Convert and its question, Batch Convert's prefixes,
// messages and summary, and where the core's texts go.
#include "dialog/dialog_controller.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "dialog/dialog_texts.h"
#include "small_take.h"
#include "support/diagnostics.h"
#include "support/error_report.h"
#include "support/status.h"
#include "test_support.h"

namespace pellwick::dialog {
namespace {

using test::TempDir;

// Hooks that record every call, in order, as "kind: text".
struct FakeView {
  bool answerYes = false;
  std::vector<std::string> log;

  std::vector<std::string> Of(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const std::string& entry : log) {
      if (entry.rfind(kind + ": ", 0) == 0) texts.push_back(entry.substr(kind.size() + 2));
    }
    return texts;
  }

  ViewHooks Hooks() {
    ViewHooks hooks;
    hooks.askYesNo = [this](const std::string& q) {
      log.push_back("ask: " + q);
      return answerYes;
    };
    hooks.openDocument = [this](const std::string& path) { log.push_back("open: " + path); };
    hooks.showMessage = [this](const std::string& m) { log.push_back("message: " + m); };
    hooks.showStatus = [this](const std::string& line) { log.push_back("status: " + line); };
    return hooks;
  }
};

const std::regex kSummary(R"((\d+)/(\d+) converted using \d+\.\d{3} seconds)");

std::string Repeat(const std::string& piece, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += piece;
  return text;
}

TEST(dialog_controller_test, fields_hold_256_characters_counted_as_the_edit_fields_count) {
  const std::string e = "\xC3\xA9";             // é: two bytes, one unit
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E: four bytes, two units
  struct Case {
    const char* what;
    std::string asf, amc, bvh;
    std::optional<PathField> overlong;
  };
  const std::string fits(256, 'a');
  const std::string over(257, 'a');
  const Case cases[] = {
      {"256 characters fit", fits, fits, fits, std::nullopt},
      {"257 do not", over, "m", "b", PathField::kAsf},
      {"two-byte characters count once", Repeat(e, 256), "m", "b", std::nullopt},
      {"one more of them is too many", Repeat(e, 257), "m", "b", PathField::kAsf},
      {"characters beyond U+FFFF count twice", "a", Repeat(clef, 128), "b", std::nullopt},
      {"so 129 of them are too many", "a", Repeat(clef, 129), "b", PathField::kAmc},
      {"AMC is named before ASF", over, over, "b", PathField::kAmc},
      {"ASF before BVH", over, "m", over, PathField::kAsf},
      {"BVH alone", "a", "m", over, PathField::kBvh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeView view;
    DialogController controller(view.Hooks());
    EXPECT_EQ(controller.ReadBack(c.asf, c.amc, c.bvh), c.overlong);
    // The texts are taken as read either way; an overlong one gets one message.
    EXPECT_EQ(controller.asfPath, c.asf);
    EXPECT_EQ(controller.amcPath, c.amc);
    EXPECT_EQ(controller.bvhPath, c.bvh);
    EXPECT_EQ(view.log, c.overlong ? std::vector<std::string>{"message: This field holds at "
                                                              "most 256 characters."}
                                   : std::vector<std::string>{});
  }
}

TEST(dialog_controller_test, fields_start_with_the_list_names) {
  FakeView view;
  DialogController controller(view.Hooks());
  EXPECT_EQ(controller.asfPath, "list_asf.txt");
  EXPECT_EQ(controller.amcPath, "list_amc.txt");
  EXPECT_EQ(controller.bvhPath, "list_bvh.txt");
  EXPECT_EQ(&controller.Path(PathField::kAmc), &controller.amcPath);
}

class DialogControllerFiles : public ::testing::Test {
 protected:
  TempDir dir;
  FakeView view;
  DialogController controller{view.Hooks()};
  std::string asf = dir.Write("small.asf", test::kSmallAsf);

  // A motion of `frames` frames, or a path that does not exist for 0.
  std::string Motion(const std::string& name, int frames) {
    return frames == 0 ? dir.File(name) : dir.Write(name, test::SmallAmc(frames));
  }
};

TEST_F(DialogControllerFiles, convert_asks_only_when_the_set_was_converted) {
  struct Case {
    const char* what;
    int frames;  // 0: the motion is missing
    bool outputExists;
    bool yes;
    bool asked, opened;
    std::size_t messages;
  };
  const Case cases[] = {
      {"converted, Yes opens", 2, false, true, true, true, 0},
      {"converted, No does not", 2, false, false, true, false, 0},
      {"declined: nothing at all", 2, true, true, false, false, 0},
      {"failed: its message only", 0, false, true, false, false, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bvh = dir.File("out" + std::to_string(++n) + ".bvh");
    if (c.outputExists) dir.Write("out" + std::to_string(n) + ".bvh", "keep");
    view.log.clear();
    view.answerYes = c.yes;
    controller.statusPrefix = "file 1/9 ";  // left by a batch; Convert shows none
    controller.ReadBack(asf, Motion("m" + std::to_string(n) + ".amc", c.frames), bvh);

    controller.Convert();

    EXPECT_EQ(view.Of("ask").size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(view.Of("ask")[0], "Converted successfully!\nOpen " + bvh + " now?");
    }
    EXPECT_EQ(view.Of("open"),
              c.opened ? std::vector<std::string>{bvh} : std::vector<std::string>{});
    EXPECT_EQ(view.Of("message").size(), c.messages);
    const std::vector<std::string> statuses = view.Of("status");
    for (const std::string& status : statuses) {
      EXPECT_TRUE(status.rfind("Parsing ", 0) == 0 || status.rfind("Converting to ", 0) == 0 ||
                  (c.outputExists && &status == &statuses.back()))
          << status;
    }
    if (c.frames != 0 && !c.outputExists) {
      EXPECT_EQ(view.Of("status").back(), "Converting to " + bvh + ", frame 2");
    }
    if (c.outputExists) {
      EXPECT_EQ(test::ReadFile(bvh), "keep");
      // No box, but the status line says that nothing was made.
      ASSERT_FALSE(statuses.empty());
      EXPECT_EQ(statuses.back(),
                "Not converted: " + bvh + " already exists; nothing was overwritten.");
    }
  }
}

// Explorer's "Copy as path" puts double quotes around a path. Windows names
// hold none, so one pair is dropped there; elsewhere they are part of the
// name, and the message says so.
TEST_F(DialogControllerFiles, a_pasted_path_in_double_quotes) {
  const std::string amc = Motion("pasted.amc", 2);
  const std::string bvh = dir.File("pasted.bvh");
  controller.ReadBack("\"" + asf + "\"", "\"" + amc + "\"", "\"" + bvh + "\"");
  controller.Convert();
#ifdef _WIN32
  EXPECT_EQ(view.Of("message"), std::vector<std::string>{});
  EXPECT_EQ(view.Of("ask"),
            std::vector<std::string>{"Converted successfully!\nOpen " + bvh + " now?"});
  EXPECT_EQ(test::ReadFile(bvh).rfind("HIERARCHY", 0), 0u);
#else
  // The reader's own message follows; the first one names the quotes.
  ASSERT_GE(view.Of("message").size(), 1u);
  EXPECT_EQ(view.Of("message")[0].rfind("Error: Can not open file \"" + asf +
                                            "\"; the double quotes are part of the name !\n",
                                        0),
            0u)
      << view.Of("message")[0];
  EXPECT_FALSE(test::Exists(bvh));
#endif
}

// A declined Convert after a converted one replaces the earlier status
// ("Converting to ..., frame N"), which would otherwise stay as if the file
// were made again.
TEST_F(DialogControllerFiles, a_declined_convert_replaces_the_status_of_the_one_before) {
  const std::string bvh = dir.File("again.bvh");
  controller.ReadBack(asf, Motion("again.amc", 3), bvh);
  controller.Convert();
  ASSERT_EQ(view.Of("status").back(), "Converting to " + bvh + ", frame 3");
  view.log.clear();

  controller.Convert();

  EXPECT_EQ(view.log, std::vector<std::string>{"status: Not converted: " + bvh +
                                               " already exists; nothing was overwritten."});
}

// The views handle their events while the status line changes, so a
// command pressed meanwhile reaches the controller inside the running one:
// it is refused, and the running one ends as it would alone (before, the
// inner Convert wrote the file and the outer one then failed on it).
TEST_F(DialogControllerFiles, a_command_inside_a_running_one_is_refused) {
  struct Case {
    const char* what;
    bool outerBatch;
  };
  for (const Case& c : {Case{"inside Convert", false}, Case{"inside Batch Convert", true}}) {
    SCOPED_TRACE(c.what);
    TempDir lists;
    FakeView fresh;
    DialogController dialog(fresh.Hooks());
    const std::string bvh = dir.File(std::string(c.outerBatch ? "batch" : "single") + ".bvh");
    const std::string amc = Motion(c.outerBatch ? "batch.amc" : "single.amc", 4);
    if (c.outerBatch) {
      dialog.ReadBack(lists.Write("a.txt", asf + "\n"), lists.Write("m.txt", amc + "\n"),
                      lists.Write("b.txt", bvh + "\n"));
    } else {
      dialog.ReadBack(asf, amc, bvh);
    }
    std::vector<bool> taken;
    fresh.answerYes = false;
    dialog.hooks.showStatus = [&](const std::string& line) {
      fresh.log.push_back("status: " + line);
      EXPECT_TRUE(dialog.Busy());
      if (taken.size() < 2) {
        // The fields as a user would change them: a plain set.
        dialog.ReadBack(asf, amc, bvh);
        taken.push_back(dialog.Convert());
        taken.push_back(dialog.BatchConvert());
      }
    };

    EXPECT_TRUE(c.outerBatch ? dialog.BatchConvert() : dialog.Convert());

    EXPECT_EQ(taken, (std::vector<bool>{false, false}));
    EXPECT_FALSE(dialog.Busy());
    EXPECT_EQ(fresh.Of("message"), std::vector<std::string>{});
    EXPECT_EQ(fresh.Of("ask").size(), c.outerBatch ? 0u : 1u);
    EXPECT_EQ(test::ReadFile(bvh).rfind("HIERARCHY", 0), 0u);
    if (c.outerBatch) {
      EXPECT_TRUE(std::regex_match(fresh.Of("status").back(), kSummary));
    }
  }
  // Once it has ended, the next command is taken again.
  FakeView after;
  DialogController dialog(after.Hooks());
  dialog.ReadBack(asf, Motion("after.amc", 2), dir.File("after.bvh"));
  EXPECT_TRUE(dialog.Convert());
  EXPECT_EQ(after.Of("ask").size(), 1u);
}

// The dialog converts by the fixed rules only: where a message says that a
// tolerant reading would read the file, it names the command-line converter.
TEST_F(DialogControllerFiles, the_tolerant_hint_names_the_command_line_converter) {
  // The root's line in the middle of its block, as a writer of hash order
  // leaves it.
  std::string motion = test::SmallAmc(1);
  const std::string root = "root 1 2 3 10 20 30\n";
  motion.erase(motion.find(root), root.size());
  motion += root;
  controller.ReadBack(asf, dir.Write("hash.amc", motion), dir.File("out.bvh"));
  controller.Convert();
  const std::vector<std::string> messages = view.Of("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(std::string(kTolerantHintInDialog) + " !"), std::string::npos)
      << messages[0];
  EXPECT_EQ(messages[0].find(kTolerantHint), std::string::npos) << messages[0];
}

TEST_F(DialogControllerFiles, convert_question_passes_through_translate) {
  controller.hooks.translate = [](const char* text) {
    return std::string(text) == kConvertedQuestion ? std::string("Fertig: %s") : text;
  };
  const std::string bvh = dir.File("out.bvh");
  controller.ReadBack(asf, Motion("m.amc", 1), bvh);
  controller.Convert();
  EXPECT_EQ(view.Of("ask"), std::vector<std::string>{"Fertig: " + bvh});
}

TEST_F(DialogControllerFiles, batch_sets_prefixes_shows_failures_and_ends_with_the_summary) {
  const std::vector<std::string> amcs = {Motion("1.amc", 1), Motion("2.amc", 0),
                                         Motion("3.amc", 3)};
  const std::vector<std::string> bvhs = {dir.File("1.bvh"), dir.File("2.bvh"), dir.File("3.bvh")};
  controller.ReadBack(dir.Write("a.txt", asf + "\n" + asf + "\n" + asf + "\n"),
                      dir.Write("m.txt", amcs[0] + "\n" + amcs[1] + "\n" + amcs[2] + "\n"),
                      dir.Write("b.txt", bvhs[0] + "\n" + bvhs[1] + "\n" + bvhs[2] + "\n"));

  controller.BatchConvert();

  // Every status line of a set carries its number; the failing set's
  // message comes after its own texts and before the next set's.
  std::vector<std::string> kinds;
  for (std::size_t i = 0; i + 1 < view.log.size(); ++i) {
    const std::string& entry = view.log[i];
    if (entry.rfind("message: ", 0) == 0) {
      kinds.push_back("message");
      EXPECT_EQ(entry.rfind("message: Error: Can not open file " + amcs[1] + " !\n", 0), 0u)
          << entry;
      continue;
    }
    ASSERT_EQ(entry.rfind("status: file ", 0), 0u) << entry;
    const std::string set = entry.substr(13, 3);
    if (kinds.empty() || kinds.back() != set) kinds.push_back(set);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"1/3", "2/3", "message", "3/3"}));
  EXPECT_EQ(view.Of("status")[0], "file 1/3 Parsing " + asf);

  std::smatch summary;
  const std::string last = view.log.back();
  ASSERT_EQ(last.rfind("status: ", 0), 0u) << last;
  const std::string line = last.substr(8);
  ASSERT_TRUE(std::regex_match(line, summary, kSummary)) << line;
  EXPECT_EQ(summary[1].str() + "/" + summary[2].str(), "2/3");
  EXPECT_EQ(controller.statusPrefix, line);
  EXPECT_TRUE(view.Of("ask").empty());
  EXPECT_TRUE(test::Exists(bvhs[0]));
  EXPECT_FALSE(test::Exists(bvhs[1]));
  EXPECT_TRUE(test::Exists(bvhs[2]));
}

TEST_F(DialogControllerFiles, batch_shows_every_missing_list_in_its_own_box) {
  const std::string amc = dir.Write("m.txt", "x.amc\n");
  controller.ReadBack(dir.File("no_asf.txt"), amc, dir.File("no_bvh.txt"));
  controller.BatchConvert();
  const std::vector<std::string> messages = view.Of("message");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].rfind("Error: Can not open file " + dir.File("no_asf.txt") + " !\n", 0),
            0u);
  EXPECT_EQ(messages[1].rfind("Error: Can not open file " + dir.File("no_bvh.txt") + " !\n", 0),
            0u);
  EXPECT_EQ(view.Of("status").size(), 1u);
  EXPECT_EQ(view.Of("status")[0].rfind("0/0 converted using ", 0), 0u);
}

// A command run from inside another controller's command (a button of a
// second dialog pressed while the first one's status line is shown) sends
// its texts to its own controller; the outer command's sinks are back when
// it returns, and once both end nothing of the core reaches either.
TEST_F(DialogControllerFiles, a_commands_texts_reach_its_own_controller_and_end_with_it) {
  FakeView innerView;
  DialogController inner(innerView.Hooks());
  inner.ReadBack(asf, Motion("inner.amc", 0), dir.File("inner.bvh"));
  bool ranInner = false;
  controller.hooks.showStatus = [&](const std::string& line) {
    view.log.push_back("status: " + line);
    if (ranInner) return;
    ranInner = true;
    inner.Convert();
  };
  controller.ReadBack(asf, Motion("outer.amc", 0), dir.File("outer.bvh"));
  controller.Convert();

  ASSERT_TRUE(ranInner);
  const std::string missing = "message: Error: Can not open file ";
  ASSERT_EQ(innerView.Of("message").size(), 1u);
  EXPECT_EQ(innerView.log.back().rfind(missing + dir.File("inner.amc") + " !\n", 0), 0u);
  ASSERT_EQ(view.Of("message").size(), 1u);
  EXPECT_EQ(view.log.back().rfind(missing + dir.File("outer.amc") + " !\n", 0), 0u);
  EXPECT_EQ(view.Of("status"), std::vector<std::string>{"Parsing " + asf});
  EXPECT_EQ(innerView.Of("status"), std::vector<std::string>{"Parsing " + asf});

  const std::vector<std::string> outerLog = view.log;
  const std::vector<std::string> innerLog = innerView.log;
  EXPECT_FALSE(StatusSinkInstalled());
  ShowStatus("after the commands");
  ::testing::internal::CaptureStderr();
  ReportError(kCannotOpenFile, "x", nullptr, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Can not open file x !\n");
  EXPECT_EQ(view.log, outerLog);
  EXPECT_EQ(innerView.log, innerLog);
}

}  // namespace
}  // namespace pellwick::dialog
