#include <cstdlib>
#include <exception>

#include "oxbeam/cli/application.hpp"

int main(int argc, char** argv) {
  oxbeam::cli::Application application;
  int status = 0;
  try {
    application.configure(argc, argv);
    status = application.run(argc, argv);
  } catch (...) {
    // Ends at once: the application is left as it is, its spans already
    // written.
    std::exit(oxbeam::cli::reportFailure(std::current_exception()));
  }
  return status;
}
