#include "oxbeam/foundation/interruption.hpp"

#include <fmt/format.h>

#include <csignal>
#include <cstdlib>

namespace oxbeam::foundation {

namespace {

// Read and written by the handler: plain flags of the one thread.
volatile std::sig_atomic_t deferDepth = 0;
volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t committed = 0;

extern "C" void onInterrupt(int signal) {
  if (committed != 0) return;
  if (deferDepth == 0) {
    // What the handler may call: back to the default, then the signal again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  if (pendingSignal == 0) pendingSignal = signal;
}

const char* signalName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal"; }

}  // namespace

Interrupted::Interrupted(int signal)
    : std::runtime_error(fmt::format("Interrupted by {}", signalName(signal))), signal_(signal) {}

void installInterruptHandlers() {
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
}

DeferInterrupts::DeferInterrupts() {
  // A new write can be taken back again.
  if (deferDepth == 0) committed = 0;
  deferDepth = deferDepth + 1;
}

DeferInterrupts::~DeferInterrupts() { deferDepth = deferDepth - 1; }

void outputCommitted() {
  committed = 1;
  pendingSignal = 0;
}

void throwIfInterrupted() {
  if (const int signal = pendingSignal) throw Interrupted(signal);
}

int pendingInterrupt() { return pendingSignal; }

void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  // A signal that does not end the process (blocked, say) still fails the run.
  std::_Exit(128 + signal);
}

}  // namespace oxbeam::foundation
