#include "oxbeam/foundation/tracing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string_view>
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
  // records are held until the buffer is full or the file closes, then
  // overwrite the old text from the start in one write, and whatever is
  // left of it is cut off: a run that writes as much as the last one frees
  // no block, and one killed before leaves the last run's records whole.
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
  // A whole record: what the buffer holds is written out first when the
  // record would not fit, so that the file never ends inside one, whenever
  // the run ends. A record longer than the buffer goes straight to the file.
  void putRecord(std::string_view record) {
    if (fd_ < 0) return;
    if (record.size() > room() && !flushAll()) return;
    if (record.size() > room()) {
      writeOut(record.data(), record.size());
      return;
    }
    std::memcpy(pptr(), record.data(), record.size());
    pbump(static_cast<int>(record.size()));
  }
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
  std::size_t room() const { return static_cast<std::size_t>(epptr() - pptr()); }
  void resetPut() { setp(storage_.get(), storage_.get() + kSize); }
  bool flushAll() {
    const bool ok = writeOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    resetPut();
    return ok;
  }
  // Whatever of the old text lies past the end of what is written is cut off
  // after the write, so that a run killed in between leaves its records
  // whole, followed at worst by old ones.
  bool writeOut(const char* p, std::size_t left) {
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
      written_ += n;
    }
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

void TraceStream::writeRecord(std::string_view record) { buffer_->putRecord(record); }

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

// The ids come from the kernel's seed through a splitmix sequence: every
// value of 64 bits once per period, at a few instructions each, where a
// Mersenne twister first fills 312 words of state at every run.
std::uint64_t randomId() {
  static std::mutex mutex;
  static std::uint64_t state = foundation::randomSeed();
  std::lock_guard lock(mutex);
  std::uint64_t id = 0;
  while (id == 0) {
    state += 0x9e3779b97f4a7c15ULL;
    id = state;
    id = (id ^ (id >> 30)) * 0xbf58476d1ce4e5b9ULL;
    id = (id ^ (id >> 27)) * 0x94d049bb133111ebULL;
    id ^= id >> 31;
  }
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

namespace {

// The record's text, made by hand in place: it is written at the end of
// every span of every run, and a general formatter costs several times as
// much.
char* putText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* putHex(char* out, std::uint64_t value) {
  for (int i = 15; i >= 0; --i) {
    out[i] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  }
  return out + 16;
}

char* putDecimal(char* out, std::int64_t value) {
  char digits[20];
  int at = sizeof digits;
  // The magnitude as unsigned: the lowest value has none of its own.
  std::uint64_t left = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  do {
    digits[--at] = static_cast<char>('0' + left % 10);
    left /= 10;
  } while (left != 0);
  if (value < 0) *out++ = '-';
  return putText(out, std::string_view(digits + at, sizeof digits - static_cast<std::size_t>(at)));
}

constexpr std::string_view kRecordTail =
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
    "}\n";

// Room for a record of the name's length: its labels, four ids and two
// numbers of at most 20 characters each.
constexpr std::size_t kRecordFrame = 256 + kRecordTail.size();

std::size_t putRecord(char* out, const std::string& name, std::uint64_t traceHigh, std::uint64_t traceLow,
                      std::uint64_t span, std::uint64_t parent, std::int64_t start, std::int64_t duration) {
  char* const begin = out;
  out = putText(out, "{\n  name          : ");
  out = putText(out, name);
  out = putText(out, "\n  trace_id      : ");
  out = putHex(out, traceHigh);
  out = putHex(out, traceLow);
  out = putText(out, "\n  span_id       : ");
  out = putHex(out, span);
  out = putText(out, "\n  tracestate    : \n  parent_span_id: ");
  out = putHex(out, parent);
  out = putText(out, "\n  start         : ");
  out = putDecimal(out, start);
  out = putText(out, "\n  duration      : ");
  out = putDecimal(out, duration);
  *out++ = '\n';
  out = putText(out, kRecordTail);
  return static_cast<std::size_t>(out - begin);
}

}  // namespace

void Span::end() {
  if (ended_) return;
  ended_ = true;
  if (!provider_) return;
  stop();
  try {
    char onStack[1024];
    std::unique_ptr<char[]> onHeap;
    char* text = onStack;
    if (kRecordFrame + name_.size() > sizeof onStack) {
      onHeap = std::make_unique_for_overwrite<char[]>(kRecordFrame + name_.size());
      text = onHeap.get();
    }
    const std::size_t size =
        putRecord(text, name_, traceIdHigh_, traceIdLow_, spanId_, parentSpanId_, startNs_, durationNs_);
    std::lock_guard lock(provider_->mutex);
    if (provider_->shutDown) return;
    provider_->stream->writeRecord(std::string_view(text, size));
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
