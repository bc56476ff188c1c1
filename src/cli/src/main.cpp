#include <cstdlib>
#include <exception>

#include "oxbeam/cli/application.hpp"
#include "oxbeam/foundation/interruption.hpp"
#include "oxbeam/foundation/memory.hpp"
#include "oxbeam/foundation/tracing.hpp"

namespace {

// The spans held for the trace file's one write go out before the signal
// ends the process as it would have without its handler.
[[noreturn]] void endBySignal(int signal) {
  try {
    oxbeam::tracing::shutdownTracing();
  } catch (...) {
    // The signal's outcome stands whatever becomes of the trace.
  }
  oxbeam::foundation::endBySignal(signal);
}

}  // namespace

int main(int argc, char** argv) {
  oxbeam::foundation::installInterruptHandlers();
  // Before the first large allocation of the run.
  oxbeam::foundation::adviseHugeHeap();
  oxbeam::cli::Application application;
  int status = 0;
  try {
    application.configure(argc, argv);
    oxbeam::cli::noteStandardOutputFailures();
    status = application.run(argc, argv);
  } catch (const oxbeam::foundation::Interrupted& interrupted) {
    // What the run wrote was taken back on the way here.
    endBySignal(interrupted.signal());
  } catch (...) {
    // Ends at once: the application is left as it is; the trace file is
    // written as it closes at exit.
    std::exit(oxbeam::cli::reportFailure(std::current_exception()));
  }
  // A signal that came while the last files were renamed into place.
  if (const int signal = oxbeam::foundation::pendingInterrupt()) endBySignal(signal);
  // A report cut short is no success, whatever the run found.
  if (const int failed = oxbeam::cli::finishStandardOutput()) return failed;
  return status;
}
