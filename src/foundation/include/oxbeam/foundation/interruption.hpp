#pragma once

#include <stdexcept>

/// SIGINT and SIGTERM while a run is writing files. Outside a write the
/// signal ends the process at once, as it would without a handler: nothing of
/// the run is on disk yet. During one it is noted, and the writer's next
/// check throws Interrupted, so that what it wrote is taken back on the way
/// out like after any failure; the program then ends as the signal would have
/// ended it.
namespace oxbeam::foundation {

/// The signal that stopped the run.
class Interrupted : public std::runtime_error {
public:
  explicit Interrupted(int signal);
  int signal() const { return signal_; }

private:
  int signal_;
};

/// Handles SIGINT and SIGTERM from now on, as described above.
void installInterruptHandlers();

/// While one exists, SIGINT and SIGTERM are noted rather than ending the
/// process. Scopes nest.
class DeferInterrupts {
public:
  DeferInterrupts();
  ~DeferInterrupts();
  DeferInterrupts(const DeferInterrupts&) = delete;
  DeferInterrupts& operator=(const DeferInterrupts&) = delete;
};

/// The run's output is in place: a signal noted so far, and SIGINT and
/// SIGTERM from now on until the next DeferInterrupts, no longer end the
/// run, which finishes as it would have; taking back a complete output
/// would lose it.
void outputCommitted();

/// Throws Interrupted when a signal was noted.
void throwIfInterrupted();
/// The signal noted, or 0.
int pendingInterrupt();
/// Ends the process as the signal would have ended it, so that the caller
/// sees its conventional status (130 for SIGINT, 143 for SIGTERM in a shell).
[[noreturn]] void endBySignal(int signal);

}  // namespace oxbeam::foundation
