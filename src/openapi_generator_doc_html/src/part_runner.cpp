#include "part_runner.hpp"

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
#include "oxbeam/foundation/processors.hpp"
#include "part.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// Beyond this the thread that prepares the examples in order is the bound,
// and each thread more keeps a heap of its own.
constexpr unsigned kMaxThreads = 4;
// A part of a large site takes a fraction of a millisecond.
constexpr std::size_t kPartsPerThread = 16;
// Parts prepared but not yet written, for each thread: enough that the
// threads go on past a slow part, few enough that the pages finished behind
// it stay small beside the document.
constexpr std::size_t kAheadPerThread = 8;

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
    // Each thread, the calling one included, lends a copy of its own: a part
    // adds it to its data while it renders.
    templateData_.assign(count + 1, context_.templateData());
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this, i] { work(templateData_[i + 1]); });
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
  /// Whether the part is finished; throws its error.
  bool finished(std::size_t index) {
    std::lock_guard lock(mutex_);
    if (done_[index].error) std::rethrow_exception(done_[index].error);
    return done_[index].finished;
  }
  /// Renders a part handed on that no thread has taken yet on the calling
  /// thread, rather than waiting idle; false when there is none.
  bool renderWaiting() {
    std::unique_lock lock(mutex_);
    if (waiting_.empty()) return false;
    const std::size_t index = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    render(index, templateData_[0]);
    return true;
  }
  /// Waits for the part.
  void await(std::size_t index) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return done_[index].finished; });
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

  void work(nlohmann::json& templateData) {
    while (true) {
      std::unique_lock lock(mutex_);
      handedOn_.wait(lock, [this] { return stopped_ || !waiting_.empty(); });
      if (stopped_) return;
      const std::size_t index = waiting_.front();
      waiting_.pop_front();
      lock.unlock();
      render(index, templateData);
    }
  }

  void render(std::size_t index, nlohmann::json& templateData) {
    Part& part = *parts_[index];
    std::exception_ptr error;
    part.lendTemplateData(&templateData);
    try {
      renderOne(part);
    } catch (...) {
      error = std::current_exception();
    }
    part.lendTemplateData(nullptr);
    {
      std::lock_guard lock(mutex_);
      done_[index] = Done{true, std::move(error)};
    }
    // Only the calling thread waits for finished parts.
    finished_.notify_one();
  }

  const Context& context_;
  std::span<Part* const> parts_;
  std::vector<nlohmann::json> templateData_;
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
  return static_cast<unsigned>(
      std::max<std::size_t>(std::min<std::size_t>({foundation::usableProcessors(), kMaxThreads, byParts}), 1));
}

void renderParts(const Context& context, std::span<Part* const> parts, unsigned threads,
                 const std::function<void(Part&)>& finished) {
  std::optional<Pool> pool;
  if (threads > 1) {
    context.buildSharedTables();
    pool.emplace(context, parts);
    pool->start(threads - 1);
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
  const std::size_t ahead = (pool->threadCount() + 1) * kAheadPerThread;
  std::size_t prepared = 0;
  bool failed = false;
  for (std::size_t written = 0; written < parts.size();) {
    for (; !failed && prepared < parts.size() && prepared < written + ahead; ++prepared) {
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
    if (pool->finished(written)) {
      finished(*parts[written++]);
    } else if (!pool->renderWaiting()) {
      // Waking up costs most on a busy machine: the thread waits only when
      // the other threads have every part in hand.
      pool->await(written);
    }
  }
  pool->stop();
}

}  // namespace oxbeam::openapi_generator::doc_html
