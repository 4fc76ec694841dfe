#include "win/main_window.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "convert/wide_text.h"
#include "dialog/dialog_controller.h"
#include "pellwick/version.h"
#include "win/resource_ids.h"

namespace pellwick::win {
namespace {

constexpr int kMaxPathChars = static_cast<int>(dialog::kMaxPathChars);
constexpr wchar_t kAboutMenuText[] = L"&About Pellwick...";

std::string FieldText(HWND dialog, int id) {
  const HWND field = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(field);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return Utf8Text(text);
}

void SetPathText(HWND dialog, int id, const std::string& utf8) {
  const std::wstring text = WideText(utf8);
  const HWND field = GetDlgItem(dialog, id);
  SendMessageW(field, EM_SETLIMITTEXT, std::max<std::size_t>(kMaxPathChars, text.size()), 0);
  SetWindowTextW(field, text.c_str());
}

class MainWindow {
 public:
  MainWindow(HWND dialog, bool modal) : dialog_(dialog), modal_(modal), controller_(MakeHooks()) {}

  void Init() {
    for (const int id : {IDC_ASF_PATH, IDC_AMC_PATH, IDC_BVH_PATH}) {
      SendMessageW(GetDlgItem(dialog_, id), EM_SETLIMITTEXT, kMaxPathChars, 0);
    }
    WriteFields();
    if (HMENU menu = GetSystemMenu(dialog_, FALSE)) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, IDM_ABOUT_BOX, kAboutMenuText);
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const auto& [kind, size] : {std::pair{ICON_BIG, 32}, std::pair{ICON_SMALL, 16}}) {
      const HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(IDR_PELLWICK_ICON), IMAGE_ICON,
                                     size, size, LR_DEFAULTCOLOR);
      if (icon != nullptr) SendMessageW(dialog_, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
  }

  // True when the command was one of the dialog's.
  bool Command(int id, int notification) {
    // While a command runs (its status texts handle the dialog's messages),
    // no other is taken; Close and OK end the dialog once it is done.
    if (controller_.Busy()) {
      switch (id) {
        case IDOK:
        case IDCANCEL: closeWhenDone_ = id; return true;
        case IDC_ASF_BROWSE:
        case IDC_AMC_BROWSE:
        case IDC_BVH_BROWSE:
        case IDC_CONVERT:
        case IDC_BATCH_CONVERT: return true;
        default: return false;
      }
    }
    switch (id) {
      case IDC_ASF_BROWSE: Browse(dialog::PathField::kAsf, L"asf"); return true;
      case IDC_AMC_BROWSE: Browse(dialog::PathField::kAmc, L"amc"); return true;
      case IDC_BVH_BROWSE: Browse(dialog::PathField::kBvh, L"bvh"); return true;
      case IDC_CONVERT:
        ReadFields();
        controller_.Convert();
        AfterCommand();
        return true;
      case IDC_BATCH_CONVERT:
        ReadFields();
        controller_.BatchConvert();
        AfterCommand();
        return true;
      case IDOK:
        if (ReadFields()) Close(IDOK);
        return true;
      case IDCANCEL: Close(IDCANCEL); return true;
      case IDC_ASF_PATH:
      case IDC_AMC_PATH:
      case IDC_BVH_PATH:
        // Back within the limit after a longer text: the limit is the
        // usual one again.
        if (notification == EN_CHANGE) {
          const HWND field = GetDlgItem(dialog_, id);
          if (GetWindowTextLengthW(field) <= kMaxPathChars) {
            SendMessageW(field, EM_SETLIMITTEXT, kMaxPathChars, 0);
          }
        }
        return false;
      default: return false;
    }
  }

 private:
  dialog::ViewHooks MakeHooks() {
    dialog::ViewHooks hooks;
    hooks.askYesNo = [this](const std::string& question) {
      FlushStatus();
      return MessageBoxW(dialog_, WideText(question).c_str(), kBoxCaption,
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    hooks.openDocument = [this](const std::string& path) {
      ShellExecuteW(dialog_, L"open", WideText(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    hooks.showMessage = [this](const std::string& message) {
      FlushStatus();
      MessageBoxW(dialog_, WideText(message).c_str(), kBoxCaption, MB_OK | MB_ICONWARNING);
    };
    hooks.showStatus = [this](const std::string& line) { ShowStatus(line); };
    return hooks;
  }

  void ShowStatus(const std::string& line) {
    pendingStatus_ = line;
    const DWORD now = GetTickCount();
    if (pumped_ && now - lastPump_ < kStatusPumpMilliseconds) return;
    FlushStatus();
    Pump();
    lastPump_ = GetTickCount();
    pumped_ = true;
  }

  // The last status text on the line, and a close asked for meanwhile.
  // Destroying the dialog ends this object: nothing may follow it.
  void AfterCommand() {
    FlushStatus();
    if (closeWhenDone_ != 0) Close(closeWhenDone_);
  }

  void FlushStatus() {
    if (!pendingStatus_) return;
    SetDlgItemTextW(dialog_, IDC_STATUS, WideText(*pendingStatus_).c_str());
    pendingStatus_.reset();
  }

  // Handles what is pending for the dialog: painting, input, other commands.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      if (!IsDialogMessageW(dialog_, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }

  bool ReadFields() {
    const std::optional<dialog::PathField> tooLong =
        controller_.ReadBack(FieldText(dialog_, IDC_ASF_PATH), FieldText(dialog_, IDC_AMC_PATH),
                             FieldText(dialog_, IDC_BVH_PATH));
    if (!tooLong) return true;
    const HWND field = GetDlgItem(dialog_, FieldId(*tooLong));
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    return false;
  }

  void WriteFields() {
    SetPathText(dialog_, IDC_AMC_PATH, controller_.amcPath);
    SetPathText(dialog_, IDC_ASF_PATH, controller_.asfPath);
    SetPathText(dialog_, IDC_BVH_PATH, controller_.bvhPath);
  }

  static int FieldId(dialog::PathField field) {
    switch (field) {
      case dialog::PathField::kAsf: return IDC_ASF_PATH;
      case dialog::PathField::kAmc: return IDC_AMC_PATH;
      case dialog::PathField::kBvh: break;
    }
    return IDC_BVH_PATH;
  }

  void Browse(dialog::PathField field, const wchar_t* extension) {
    ReadFields();
    const std::wstring filter = FileFilter(extension);
    std::wstring file(32768, L'\0');
    OPENFILENAMEW chooser{};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = dialog_;
    chooser.lpstrFilter = filter.c_str();
    chooser.nFilterIndex = 1;
    chooser.lpstrFile = file.data();
    chooser.nMaxFile = static_cast<DWORD>(file.size());
    // The BVH field names a file still to be written: it need not exist.
    chooser.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&chooser)) {
      file.resize(wcslen(file.c_str()));
      controller_.Path(field) = Utf8Text(file);
    }
    WriteFields();
  }

  void Close(int result) {
    if (modal_) {
      EndDialog(dialog_, result);
    } else {
      DestroyWindow(dialog_);
    }
  }

  HWND dialog_;
  bool modal_;
  dialog::DialogController controller_;
  std::optional<std::string> pendingStatus_;
  DWORD lastPump_ = 0;
  bool pumped_ = false;
  int closeWhenDone_ = 0;  // IDOK or IDCANCEL pressed while a command ran
};

INT_PTR CALLBACK MainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      window = new MainWindow(dialog, lParam != 0);
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(window));
      window->Init();
      return TRUE;
    }
    case WM_COMMAND:
      return window != nullptr && window->Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == IDM_ABOUT_BOX) {
        ShowAboutBox(dialog);
        return TRUE;
      }
      return FALSE;
    case WM_NCDESTROY:
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      delete window;
      return FALSE;
    default: return FALSE;
  }
}

INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextW(box, IDC_VERSION_LABEL,
                      WideText("Pellwick Version " PELLWICK_VERSION_MAJOR_MINOR).c_str());
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

INT_PTR RunMainDialog(HINSTANCE instance) {
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), nullptr, MainProc, 1);
}

HWND CreateMainDialog(HINSTANCE instance) {
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), nullptr, MainProc, 0);
}

void ShowAboutBox(HWND owner) {
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT_BOX), owner, AboutProc, 0);
}

std::wstring FileFilter(const std::wstring& extension) {
  std::wstring filter = extension + L" file(*." + extension + L")";
  filter += L'\0';
  filter += L"*." + extension;
  filter += L'\0';
  filter += L"All Files(*.*)";
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  return filter;  // the string's own terminator ends the list
}

}  // namespace pellwick::win
