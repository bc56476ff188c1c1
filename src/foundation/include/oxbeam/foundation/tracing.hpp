#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace oxbeam::tracing {

namespace detail {
struct TraceProvider;
}

/// The process-wide trace file. Opened without following a symbolic link, so
/// a planted link cannot make a run truncate some other file.
class TraceStream : public std::ostream {
public:
  TraceStream();
  ~TraceStream() override;
  TraceStream(const TraceStream&) = delete;
  TraceStream& operator=(const TraceStream&) = delete;

  /// Creates the file or takes it over; its old text is gone once the
  /// records are written out (when the buffer is full, at a flush or when
  /// the stream closes). On failure sets the failure state.
  void open(const std::string& path);
  bool isOpen() const;
  /// Buffers a whole record; the file never ends inside one. Nothing when
  /// the file is not open.
  void writeRecord(std::string_view record);
  /// Flushes and closes; a failure sets the failure state.
  void close();

private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
};

/// A named span. It ends on `end()` or when its last holder releases it, and
/// is then written to the trace file (when tracing was started before it).
class Span {
public:
  ~Span();
  Span(const Span&) = delete;
  Span& operator=(const Span&) = delete;

  void end();
  /// Fixes the span's duration without writing it: for work done on another
  /// thread, whose span end() then writes in the order the caller chooses.
  void stop();
  const std::string& name() const { return name_; }

private:
  friend std::shared_ptr<Span> startSpan(const char* name);

  Span(std::string name, std::shared_ptr<detail::TraceProvider> provider);

  std::string name_;
  std::shared_ptr<detail::TraceProvider> provider_;
  std::uint64_t traceIdHigh_ = 0;
  std::uint64_t traceIdLow_ = 0;
  std::uint64_t spanId_ = 0;
  std::uint64_t parentSpanId_ = 0;
  std::int64_t startNs_ = 0;
  std::int64_t startSteadyNs_ = 0;
  std::int64_t durationNs_ = -1;
  bool ended_ = false;
};

/// Makes a span the active one (the parent of spans started meanwhile) and
/// holds it; destroying the scope restores the previous active span and
/// releases the span.
class Scope {
public:
  explicit Scope(std::shared_ptr<Span> span);
  ~Scope();
  Scope(Scope&& other) noexcept;
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  Scope& operator=(Scope&&) = delete;

  Span& span() const { return *span_; }

private:
  std::shared_ptr<Span> span_;
  std::shared_ptr<Span> previous_;
};

/// The trace stream, created (without a file) on the first call.
std::shared_ptr<TraceStream> traceStream();

/// Opens the trace file and starts recording spans. Never throws for a file
/// that cannot be created: the spans are then lost.
void initTracing(std::string_view fileName);

/// Stops recording and closes the trace file.
void shutdownTracing();

std::shared_ptr<Span> startSpan(const char* name);
Scope startActiveSpan(const char* name);

}  // namespace oxbeam::tracing
