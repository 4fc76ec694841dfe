// Pellwick: the desktop dialog of the ASF/AMC to BVH converter.
#include <cstdlib>
#include <iostream>

#include "app/command_line.h"
#include "app/converter_app.h"
#include "dialog/process_start.h"

int main(int argc, char** argv) {
  pellwick::PrepareProcess();
  if (const auto answered = pellwick::app::AnswerInformationRequest(argc, argv, std::cout)) {
    return *answered;
  }
  // Qt aborts without a display; say so in one line instead.
  if (const auto missing = pellwick::app::MissingDisplay(argc, argv, std::getenv)) {
    std::cerr << *missing << "\n";
    return 1;
  }
  pellwick::app::ConverterApp app(argc, argv);
  return app.RunMainDialog();
}
