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

// Each code's name for front ends that export them (Python's ErrorCode),
// in the order of the numbers.
inline constexpr const char* kErrorCodeNames[kErrorCodeCount] = {
    "SUCCEED",
    "CANNOT_ALLOCATE_MEMORY",
    "CANNOT_CREATE_OBJECT",
    "IMAGE_SIZE_TOO_SMALL",
    "CANNOT_GET_IMAGE_INFORMATION",
    "COLOR_VALUE_RANGE",
    "IMAGE_GRAY_OR_TRUE_COLOR",
    "CANNOT_OPEN_FILE",
    "CANNOT_CREATE_FILE",
    "FILE_NAME_EMPTY",
    "CANNOT_OPEN_DIRECTORY",
    "CANNOT_CREATE_DIRECTORY",
    "DIRECTORY_NAME_EMPTY",
    "CANNOT_CREATE_WINDOW",
    "CANNOT_CREATE_DIALOG",
    "ITEM_CANNOT_BE_EMPTY",
    "CANNOT_GET_ACTIVE_VIEW",
    "CANNOT_CREATE_DOCUMENT",
    "CANNOT_GET_DOC_TEMPLATE",
    "CALL_STACK_ERROR",
    "CANNOT_INITIATE_AVI",
    "FORMAT_ERROR",
};

}  // namespace pellwick
