// Pellwick: the desktop dialog of the ASF/AMC to BVH converter.
#include "app/converter_app.h"
#include "support/process_setup.h"

int main(int argc, char** argv) {
  pellwick::PrepareProcess();
  pellwick::app::ConverterApp app(argc, argv);
  return app.RunMainDialog();
}
