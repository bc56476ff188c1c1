#include "part_runner.hpp"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "context.hpp"
#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

constexpr unsigned kMaxThreads = 8;
// A part of a large site takes a fraction of a millisecond.
constexpr std::size_t kPartsPerThread = 16;
// Parts handed on but not yet finished, for each thread: enough that no
// thread waits for a slow part before it, few enough that the data of the
// parts waiting stays small beside the document.
constexpr std::size_t kAheadPerThread = 4;

unsigned usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
  return std::max(std::thread::hardware_concurrency(), 1U);
}

void renderOne(Part& part) {
  part.collectData();
  part.generateCode();
  part.releaseData();
}

/// The parts handed on to the threads and those they finished.
class Pool {
public:
  Pool(const Context& context, std::span<Part* const> parts) : context_(context), parts_(parts), done_(parts.size()) {}

  ~Pool() { stop(); }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  /// Starts up to `count` threads; fewer when the system refuses more.
  void start(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  std::size_t threadCount() const { return threads_.size(); }

  void handOn(std::size_t index) {
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back(index);
    }
    handedOn_.notify_one();
  }
  /// The part failed before it could be handed on: it counts as finished.
  void fail(std::size_t index, std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    done_[index] = Done{true, std::move(error)};
  }
  /// Waits for the part; throws its error.
  void await(std::size_t index) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return done_[index].finished; });
    if (done_[index].error) std::rethrow_exception(done_[index].error);
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    handedOn_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

private:
  struct Done {
    bool finished = false;
    std::exception_ptr error;
  };

  void work() {
    // Each thread lends its own copy: a part adds it to its data while it
    // renders.
    nlohmann::json templateData = context_.templateData();
    while (true) {
      std::unique_lock lock(mutex_);
      handedOn_.wait(lock, [this] { return stopped_ || !waiting_.empty(); });
      if (stopped_) return;
      const std::size_t index = waiting_.front();
      waiting_.pop_front();
      lock.unlock();
      Part& part = *parts_[index];
      std::exception_ptr error;
      part.lendTemplateData(&templateData);
      try {
        renderOne(part);
      } catch (...) {
        error = std::current_exception();
      }
      part.lendTemplateData(nullptr);
      lock.lock();
      done_[index] = Done{true, std::move(error)};
      lock.unlock();
      // Only the calling thread waits for finished parts.
      finished_.notify_one();
    }
  }

  const Context& context_;
  std::span<Part* const> parts_;
  std::mutex mutex_;
  std::condition_variable handedOn_;
  std::condition_variable finished_;
  std::deque<std::size_t> waiting_;
  std::vector<Done> done_;
  bool stopped_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

unsigned renderThreads(std::size_t parts) {
  const std::size_t byParts = parts / kPartsPerThread;
  return static_cast<unsigned>(std::max<std::size_t>(std::min<std::size_t>({usableProcessors(), kMaxThreads, byParts}), 1));
}

void renderParts(const Context& context, std::span<Part* const> parts, unsigned threads,
                 const std::function<void(Part&)>& finished) {
  std::optional<Pool> pool;
  if (threads > 1) {
    context.buildSharedTables();
    pool.emplace(context, parts);
    pool->start(threads);
    if (pool->threadCount() == 0) pool.reset();
  }
  if (!pool) {
    for (Part* part : parts) {
      part->prepare();
      renderOne(*part);
      finished(*part);
    }
    return;
  }
  const std::size_t ahead = pool->threadCount() * kAheadPerThread;
  std::size_t prepared = 0;
  bool failed = false;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    for (; !failed && prepared < parts.size() && prepared < index + ahead; ++prepared) {
      try {
        parts[prepared]->prepare();
      } catch (...) {
        // The parts before it still come first, and so may their errors.
        pool->fail(prepared, std::current_exception());
        failed = true;
        break;
      }
      pool->handOn(prepared);
    }
    pool->await(index);
    finished(*parts[index]);
  }
  pool->stop();
}

}  // namespace oxbeam::openapi_generator::doc_html
