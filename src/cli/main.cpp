#include <exception>
#include <iostream>

#include "oxbeam/cli/application.hpp"

int main(int argc, char** argv) {
  oxbeam::cli::Application application;
  try {
    application.configure();
    return application.run(argc, argv);
  } catch (const std::exception& error) {
    std::cout << error.what() << std::endl;
  } catch (...) {
    std::cout << "Unknown error." << std::endl;
  }
  // The application is destroyed on the way out, so the trace of a failed
  // run is complete as well.
  return 1;
}
