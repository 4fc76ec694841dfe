// The native Windows dialog (win/), driven by its controls' ids as a user
// would: texts set, buttons pressed, the status line read, and every box it
// opens answered by a second thread. Runs under wine with a display (Xvfb).
// With PELLWICK_SCREENSHOT set, the dialog after a conversion is saved
// there as a PNG file.
// windows.h first, as gdiplus.h builds on its types.
// clang-format off
#include <windows.h>
#include <gdiplus.h>
// clang-format on

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/app_strings.h"
#include "convert/convert.h"
#include "small_take.h"
#include "support/platform/wide_path.h"
#include "test_support.h"
#include "testing/convert_file_set.h"
#include "win/main_window.h"
#include "win/resource_ids.h"

namespace pellwick {
namespace {

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  EXPECT_TRUE(platform::ToWide(text, wide));
  return wide;
}

std::string Text(HWND window) {
  wchar_t buffer[4096];
  const int length = GetWindowTextW(window, buffer, 4096);
  return platform::ToUtf8(std::wstring_view(buffer, static_cast<std::size_t>(length)));
}

std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

void SetItemText(HWND dialog, int id, const std::string& text) {
  SetWindowTextW(GetDlgItem(dialog, id), Wide(text).c_str());
}

// A box that the dialog opened, as the answering thread saw it.
struct Box {
  std::string caption;
  std::string text;      // the message of a message box, or the About box's version label
  HICON icon = nullptr;  // a message box's icon
};

// The system's question and warning icons (IDI_QUESTION, IDI_WARNING: the
// narrow macros of the headers, as numbers for the wide call).
const HICON kQuestionIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32514));
const HICON kWarningIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32515));

// The icon a message box shows: its static icon control (20 on Windows,
// 1088 in wine's template).
HICON BoxIcon(HWND box) {
  for (const int id : {20, 1088}) {
    const HWND control = GetDlgItem(box, id);
    if (control == nullptr || !IsWindowVisible(control)) continue;
    if (const auto icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0))) {
      return icon;
    }
  }
  return nullptr;
}

// Answers every dialog box that the test thread opens: Yes or No for a
// question (as set), OK for the rest, and keeps what each box showed.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(HWND main, bool yes = false)
      : main_(main), yes_(yes), thread_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
  ~BoxAnswerer() {
    stop_ = true;
    worker_.join();
  }
  std::vector<Box> Boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }

 private:
  void Run() {
    while (!stop_) {
      EnumThreadWindows(thread_, &BoxAnswerer::Visit, reinterpret_cast<LPARAM>(this));
      Sleep(10);
    }
  }

  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    auto* answerer = reinterpret_cast<BoxAnswerer*>(self);
    wchar_t name[64];
    GetClassNameW(window, name, 64);
    if (window == answerer->main_ || std::wstring(name) != L"#32770" || !IsWindowVisible(window) ||
        answerer->answered_.count(window) != 0) {
      return TRUE;
    }
    Box box{Text(window), "", BoxIcon(window)};
    if (const HWND message = GetDlgItem(window, 0xFFFF)) box.text = Text(message);
    if (const HWND version = GetDlgItem(window, IDC_VERSION_LABEL)) box.text = Text(version);
    int answer = IDOK;
    if (GetDlgItem(window, IDYES) != nullptr) answer = answerer->yes_ ? IDYES : IDNO;
    {
      std::lock_guard lock(answerer->mutex_);
      answerer->boxes_.push_back(box);
      answerer->answered_.insert(window);
    }
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    return TRUE;
  }

  HWND main_;
  bool yes_;
  DWORD thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Box> boxes_;
  std::set<HWND> answered_;
  std::thread worker_;
};

// The main dialog, shown, for one test.
class Dialog {
 public:
  Dialog() : window_(win::CreateMainDialog(GetModuleHandleW(nullptr))) {
    EXPECT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    Pump();
  }
  ~Dialog() {
    if (IsWindow(window_)) DestroyWindow(window_);
  }
  HWND window() const { return window_; }
  void Press(int id) {
    SendMessageW(GetDlgItem(window_, id), BM_CLICK, 0, 0);
    Pump();
  }
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

 private:
  HWND window_;
};

// Saves the window's pixels as a PNG file through GDI+.
void SaveScreenshot(HWND window, const std::string& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    Gdiplus::Bitmap image(bitmap, nullptr);
    // The PNG encoder of GDI+.
    const CLSID png = {
        0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    EXPECT_EQ(image.Save(Wide(path).c_str(), &png, nullptr), Gdiplus::Ok);
  }
  Gdiplus::GdiplusShutdown(token);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(win_dialog, the_templates_hold_the_controls_in_dialog_units) {
  Dialog dialog;
  const HWND window = dialog.window();
  EXPECT_EQ(Text(window), app::kMainCaption);
  RECT size{0, 0, 333, 119};
  MapDialogRect(window, &size);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  struct Control {
    int id;
    const wchar_t* kind;
    std::string text;
    RECT units;  // left, top, right, bottom
  } controls[] = {
      {IDC_SETTINGS_GROUP, L"Button", app::kSettingsGroup, {6, 4, 326, 93}},
      {IDC_ASF_LABEL, L"Static", app::kAsfLabel, {17, 20, 44, 28}},
      {IDC_AMC_LABEL, L"Static", app::kAmcLabel, {17, 39, 46, 47}},
      {IDC_BVH_LABEL, L"Static", app::kBvhLabel, {17, 58, 45, 66}},
      {IDC_ASF_PATH, L"Edit", dialog::kDefaultAsfList, {51, 19, 300, 31}},
      {IDC_AMC_PATH, L"Edit", dialog::kDefaultAmcList, {51, 38, 300, 50}},
      {IDC_BVH_PATH, L"Edit", dialog::kDefaultBvhList, {51, 57, 300, 69}},
      {IDC_ASF_BROWSE, L"Button", app::kBrowseButton, {305, 19, 319, 31}},
      {IDC_AMC_BROWSE, L"Button", app::kBrowseButton, {305, 38, 319, 50}},
      {IDC_BVH_BROWSE, L"Button", app::kBrowseButton, {305, 57, 319, 69}},
      {IDC_STATUS, L"Edit", "", {17, 75, 318, 87}},
      {IDC_CONVERT, L"Button", app::kConvertButton, {121, 99, 181, 113}},
      {IDC_BATCH_CONVERT, L"Button", app::kBatchConvertButton, {193, 99, 253, 113}},
      {IDCANCEL, L"Button", app::kCloseButton, {265, 99, 325, 113}},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.id);
    const HWND control = GetDlgItem(window, c.id);
    ASSERT_NE(control, nullptr);
    wchar_t kind[32];
    GetClassNameW(control, kind, 32);
    EXPECT_STRCASEEQ(platform::ToUtf8(kind).c_str(), platform::ToUtf8(c.kind).c_str());
    EXPECT_EQ(Text(control), c.text);
    // The dialog manager maps the place and the size each on its own.
    RECT expected{c.units.left, c.units.top, c.units.right - c.units.left,
                  c.units.bottom - c.units.top};
    MapDialogRect(window, &expected);
    expected.right += expected.left;
    expected.bottom += expected.top;
    RECT actual;
    GetWindowRect(control, &actual);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
  }
  // The status line is read-only and out of the Tab order.
  const LONG_PTR status = GetWindowLongPtrW(GetDlgItem(window, IDC_STATUS), GWL_STYLE);
  EXPECT_NE(status & ES_READONLY, 0);
  EXPECT_EQ(status & WS_TABSTOP, 0);
}

TEST(win_dialog, convert_writes_the_file_asks_to_open_it_and_shows_the_status) {
  test::TempDir dir;
  const std::string asf = dir.Write("take.asf", test::kSmallAsf);
  const std::string amc = dir.Write("take.amc", test::SmallAmc(3));
  const std::string bvh = dir.File("take.bvh");
  const std::string reference = dir.File("reference.bvh");
  ASSERT_TRUE(ConvertFileSet(asf, amc, reference));
  Dialog dialog;
  SetItemText(dialog.window(), IDC_ASF_PATH, asf);
  SetItemText(dialog.window(), IDC_AMC_PATH, amc);
  SetItemText(dialog.window(), IDC_BVH_PATH, bvh);
  std::vector<Box> boxes;
  {
    BoxAnswerer answerer(dialog.window());
    dialog.Press(IDC_CONVERT);
    boxes = answerer.Boxes();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Pellwick");
  EXPECT_EQ(boxes[0].text, "Converted successfully!\nOpen " + bvh + " now?");
  EXPECT_EQ(boxes[0].icon, kQuestionIcon);
  EXPECT_EQ(test::ReadFile(bvh), test::ReadFile(reference));
  EXPECT_EQ(ItemText(dialog.window(), IDC_STATUS), "Converting to " + bvh + ", frame 3");
  // Once more: the output exists now, and the set is declined without a
  // box; the status line says that nothing was made.
  BoxAnswerer again(dialog.window());
  dialog.Press(IDC_CONVERT);
  EXPECT_TRUE(again.Boxes().empty());
  EXPECT_EQ(ItemText(dialog.window(), IDC_STATUS),
            "Not converted: " + bvh + " already exists; nothing was overwritten.");
  if (const char* screenshot = std::getenv("PELLWICK_SCREENSHOT")) {
    SetForegroundWindow(dialog.window());
    RedrawWindow(dialog.window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Dialog::Pump();
    Sleep(300);
    Dialog::Pump();
    SaveScreenshot(dialog.window(), screenshot);
  }
}

// The dialog handles its messages while the status line changes, so a
// button pressed during a conversion reaches it inside the running
// command: Convert and Batch Convert are not taken, Close waits for the
// command to end.
TEST(win_dialog, buttons_pressed_during_a_conversion_are_not_taken) {
  test::TempDir dir;
  const std::string asf = dir.Write("take.asf", test::kSmallAsf);
  const std::string amc = dir.Write("take.amc", test::SmallAmc(200));
  const std::string reference = dir.File("reference.bvh");
  ASSERT_TRUE(ConvertFileSet(asf, amc, reference));
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "with Close" : "without Close");
    const std::string bvh = dir.File(close ? "closed.bvh" : "take.bvh");
    Dialog dialog;
    SetItemText(dialog.window(), IDC_ASF_PATH, asf);
    SetItemText(dialog.window(), IDC_AMC_PATH, amc);
    SetItemText(dialog.window(), IDC_BVH_PATH, bvh);
    // Queued now, handled at the conversion's first status text.
    for (const int id : {IDC_CONVERT, IDC_BATCH_CONVERT}) {
      PostMessageW(dialog.window(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog.window(), id)));
    }
    if (close) PostMessageW(dialog.window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    std::vector<Box> boxes;
    {
      BoxAnswerer answerer(dialog.window());
      dialog.Press(IDC_CONVERT);
      boxes = answerer.Boxes();
    }
    // One question, for the one conversion, and no error.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Converted successfully!\nOpen " + bvh + " now?");
    EXPECT_EQ(test::ReadFile(bvh), test::ReadFile(reference));
    EXPECT_EQ(IsWindow(dialog.window()) == FALSE, close);
    if (!close) {
      EXPECT_EQ(ItemText(dialog.window(), IDC_STATUS), "Converting to " + bvh + ", frame 200");
    }
  }
}

TEST(win_dialog, batch_convert_ends_with_the_summary) {
  test::TempDir dir;
  const std::string asf = dir.Write("take.asf", test::kSmallAsf);
  const std::string amc = dir.Write("take.amc", test::SmallAmc(2));
  const std::string asfList = dir.Write("asf.txt", asf + "\r\n" + asf + "\r\n");
  const std::string amcList = dir.Write("amc.txt", amc + "\r\n" + amc + "\r\n");
  const std::string bvhList = dir.Write("bvh.txt", dir.File("a.bvh") + "\r\n" + dir.File("b.bvh"));
  Dialog dialog;
  SetItemText(dialog.window(), IDC_ASF_PATH, asfList);
  SetItemText(dialog.window(), IDC_AMC_PATH, amcList);
  SetItemText(dialog.window(), IDC_BVH_PATH, bvhList);
  BoxAnswerer answerer(dialog.window());
  dialog.Press(IDC_BATCH_CONVERT);
  EXPECT_TRUE(answerer.Boxes().empty());
  EXPECT_EQ(ItemText(dialog.window(), IDC_STATUS).rfind("2/2 converted using ", 0), 0u)
      << ItemText(dialog.window(), IDC_STATUS);
  EXPECT_TRUE(test::Exists(dir.File("a.bvh")));
  EXPECT_TRUE(test::Exists(dir.File("b.bvh")));
}

TEST(win_dialog, an_overlong_field_is_named_and_selected_and_failures_show_their_messages) {
  test::TempDir dir;
  Dialog dialog;
  const std::string longName = dir.File(std::string(300, 'm') + ".amc");
  SetItemText(dialog.window(), IDC_ASF_PATH, dir.File("missing.asf"));
  SetItemText(dialog.window(), IDC_AMC_PATH, longName);
  SetItemText(dialog.window(), IDC_BVH_PATH, dir.File("out.bvh"));
  std::vector<Box> boxes;
  {
    BoxAnswerer answerer(dialog.window());
    dialog.Press(IDC_CONVERT);
    boxes = answerer.Boxes();
  }
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "This field holds at most 256 characters.");
  EXPECT_EQ(boxes[1].icon, kWarningIcon);
  EXPECT_EQ(boxes[1].text.rfind("Error: Can not open file " + dir.File("missing.asf") + " !", 0),
            0u)
      << boxes[1].text;
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog.window(), IDC_AMC_PATH));
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(GetDlgItem(dialog.window(), IDC_AMC_PATH), EM_GETSEL,
               reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, Wide(longName).size());
  EXPECT_FALSE(test::Exists(dir.File("out.bvh")));
}

TEST(win_dialog, the_window_menu_opens_the_about_box) {
  Dialog dialog;
  const HMENU menu = GetSystemMenu(dialog.window(), FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUT_BOX));
  wchar_t item[64];
  GetMenuStringW(menu, IDM_ABOUT_BOX, item, 64, MF_BYCOMMAND);
  EXPECT_EQ(platform::ToUtf8(item), app::kAboutMenuText);
  EXPECT_NE(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, 0u);
  std::vector<Box> boxes;
  {
    BoxAnswerer answerer(dialog.window());
    SendMessageW(dialog.window(), WM_SYSCOMMAND, IDM_ABOUT_BOX, 0);
    boxes = answerer.Boxes();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, app::kAboutCaption);
  EXPECT_EQ(boxes[0].text, app::kVersionLabel);
}

TEST(win_dialog, close_ends_the_dialog) {
  Dialog dialog;
  dialog.Press(IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog.window()));
}

TEST(win_dialog, file_filters_name_the_type_then_all_files) {
  const std::wstring filter = win::FileFilter(L"asf");
  EXPECT_EQ(filter, std::wstring(L"asf file(*.asf)\0*.asf\0All Files(*.*)\0*.*\0", 41));
}

}  // namespace
}  // namespace pellwick
