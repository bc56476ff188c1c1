#include "oxbeam/foundation/tracing.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <streambuf>
#include <utility>

#include "oxbeam/foundation/random_seed.hpp"

namespace oxbeam::tracing {

// A file descriptor behind an ostream: std::ofstream cannot be given the
// flags that refuse a symbolic link.
class TraceStream::Buffer : public std::streambuf {
public:
  // Left uninitialised: a run writes a few records, and clearing the whole
  // buffer first would touch pages that nothing else uses.
  Buffer() : storage_(new char[kSize]) { resetPut(); }
  ~Buffer() override { closeFile(); }

  // The file is not truncated on opening: emptying a file frees its blocks,
  // and on a file system mounted with discard, with the flush that follows
  // on closing, that costs a short run more time than its own work. The
  // records overwrite the old text from the start, and whatever is left of it
  // is cut off once the first record is written or the file closes.
  bool openFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    written_ = 0;
    stale_ = 0;
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) stale_ = info.st_size;
    resetPut();
    return fd_ >= 0;
  }
  bool isOpen() const { return fd_ >= 0; }
  bool closeFile() {
    if (fd_ < 0) return true;
    bool ok = flushAll();
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    resetPut();
    return ok;
  }

protected:
  int_type overflow(int_type ch) override {
    if (fd_ < 0 || !flushAll()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return fd_ >= 0 && flushAll() ? 0 : -1; }

private:
  void resetPut() { setp(storage_.get(), storage_.get() + kSize); }
  bool flushAll() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        resetPut();
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
      written_ += n;
    }
    resetPut();
    if (written_ < stale_) {
      if (::ftruncate(fd_, written_) != 0) return false;
      stale_ = written_;
    }
    return true;
  }

  static constexpr std::size_t kSize = 1 << 14;
  std::unique_ptr<char[]> storage_;
  int fd_ = -1;
  off_t written_ = 0;
  off_t stale_ = 0;  // the end of the old text still in the file
};

TraceStream::TraceStream() : std::ostream(nullptr), buffer_(std::make_unique<Buffer>()) { rdbuf(buffer_.get()); }

TraceStream::~TraceStream() { buffer_->closeFile(); }

void TraceStream::open(const std::string& path) {
  if (buffer_->isOpen() || !buffer_->openFile(path)) {
    setstate(std::ios::failbit);
    return;
  }
  clear();
}

bool TraceStream::isOpen() const { return buffer_->isOpen(); }

void TraceStream::close() {
  if (!buffer_->closeFile()) setstate(std::ios::failbit);
}

namespace detail {
struct TraceProvider {
  std::shared_ptr<TraceStream> stream;
  std::mutex mutex;
  bool shutDown = false;
};
}  // namespace detail

namespace {

std::mutex gProviderMutex;
std::shared_ptr<detail::TraceProvider> gProvider;
thread_local std::shared_ptr<Span> gActive;

std::uint64_t randomId() {
  static std::mutex mutex;
  static std::mt19937_64 engine{foundation::randomSeed()};
  std::lock_guard lock(mutex);
  std::uint64_t id = 0;
  while (id == 0) id = engine();
  return id;
}

std::int64_t nanoseconds(std::chrono::nanoseconds d) { return static_cast<std::int64_t>(d.count()); }

}  // namespace

Span::Span(std::string name, std::shared_ptr<detail::TraceProvider> provider)
    : name_(std::move(name)), provider_(std::move(provider)) {}

Span::~Span() { end(); }

void Span::stop() {
  if (durationNs_ < 0) durationNs_ = nanoseconds(std::chrono::steady_clock::now().time_since_epoch()) - startSteadyNs_;
}

void Span::end() {
  if (ended_) return;
  ended_ = true;
  if (!provider_) return;
  stop();
  const auto duration = durationNs_;
  try {
    std::string record = fmt::format(
        "{{\n"
        "  name          : {}\n"
        "  trace_id      : {:016x}{:016x}\n"
        "  span_id       : {:016x}\n"
        "  tracestate    : \n"
        "  parent_span_id: {:016x}\n"
        "  start         : {}\n"
        "  duration      : {}\n"
        "  description   : \n"
        "  span kind     : Internal\n"
        "  status        : Unset\n"
        "  attributes    : \n"
        "  events        : \n"
        "  links         : \n"
        "  resources     : \n"
        "\tservice.name: unknown_service\n"
        "\ttelemetry.sdk.language: cpp\n"
        "\ttelemetry.sdk.name: opentelemetry\n"
        "\ttelemetry.sdk.version: 1.13.0\n"
        "  instr-lib     : oxbeam-1.13.0\n"
        "}}\n",
        name_, traceIdHigh_, traceIdLow_, spanId_, parentSpanId_, startNs_, duration);
    std::lock_guard lock(provider_->mutex);
    if (provider_->shutDown) return;
    *provider_->stream << record;
    provider_->stream->flush();
  } catch (...) {
    // A span that cannot be recorded must not disturb the run.
  }
}

Scope::Scope(std::shared_ptr<Span> span) : span_(std::move(span)), previous_(gActive) { gActive = span_; }

Scope::Scope(Scope&& other) noexcept : span_(std::move(other.span_)), previous_(std::move(other.previous_)) {}

Scope::~Scope() {
  if (!span_) return;
  // Scopes normally close innermost first; one closed out of turn leaves the
  // active span alone.
  if (gActive == span_) gActive = std::move(previous_);
  previous_.reset();
  span_.reset();
}

std::shared_ptr<TraceStream> traceStream() {
  static std::shared_ptr<TraceStream> stream = std::make_shared<TraceStream>();
  return stream;
}

void initTracing(std::string_view fileName) {
  auto stream = traceStream();
  if (stream->isOpen()) {
    stream->setstate(std::ios::failbit);
  } else {
    stream->open(std::string(fileName));
  }
  auto provider = std::make_shared<detail::TraceProvider>();
  provider->stream = stream;
  std::shared_ptr<detail::TraceProvider> previous;
  {
    std::lock_guard lock(gProviderMutex);
    previous = std::exchange(gProvider, std::move(provider));
  }
  if (previous) {
    std::lock_guard lock(previous->mutex);
    previous->shutDown = true;
  }
}

void shutdownTracing() {
  std::shared_ptr<detail::TraceProvider> previous;
  {
    std::lock_guard lock(gProviderMutex);
    previous = std::exchange(gProvider, nullptr);
  }
  if (previous) {
    std::lock_guard lock(previous->mutex);
    previous->shutDown = true;
  }
  traceStream()->close();
}

std::shared_ptr<Span> startSpan(const char* name) {
  std::shared_ptr<detail::TraceProvider> provider;
  {
    std::lock_guard lock(gProviderMutex);
    provider = gProvider;
  }
  std::shared_ptr<Span> span(new Span(name, std::move(provider)));
  if (gActive) {
    span->traceIdHigh_ = gActive->traceIdHigh_;
    span->traceIdLow_ = gActive->traceIdLow_;
    span->parentSpanId_ = gActive->spanId_;
  } else {
    span->traceIdHigh_ = randomId();
    span->traceIdLow_ = randomId();
  }
  span->spanId_ = randomId();
  span->startNs_ = nanoseconds(std::chrono::system_clock::now().time_since_epoch());
  span->startSteadyNs_ = nanoseconds(std::chrono::steady_clock::now().time_since_epoch());
  return span;
}

Scope startActiveSpan(const char* name) { return Scope(startSpan(name)); }

}  // namespace oxbeam::tracing
