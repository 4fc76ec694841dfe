// ErrorCode: the numbered messages of the fixed message table
// (error_report.h gives their texts).
#pragma once

namespace pellwick {

// Index into the fixed message table; the value is the message number.
enum ErrorCode : int {
  kSucceed = 0,
  kCannotAllocateMemory = 1,
  kCannotCreateObject = 2,
  kImageSizeTooSmall = 3,
  kCannotGetImageInformation = 4,
  kColorValueRange = 5,
  kImageGrayOrTrueColor = 6,
  kCannotOpenFile = 7,
  kCannotCreateFile = 8,
  kFileNameEmpty = 9,
  kCannotOpenDirectory = 10,
  kCannotCreateDirectory = 11,
  kDirectoryNameEmpty = 12,
  kCannotCreateWindow = 13,
  kCannotCreateDialog = 14,
  kItemCannotBeEmpty = 15,
  kCannotGetActiveView = 16,
  kCannotCreateDocument = 17,
  kCannotGetDocTemplate = 18,
  kCallStackError = 19,
  kCannotInitiateAvi = 20,
  kFormatError = 21,
};

inline constexpr int kErrorCodeCount = 22;

}  // namespace pellwick
