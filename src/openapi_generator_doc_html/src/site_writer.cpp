#include "site_writer.hpp"

#include <utility>

#include "oxbeam/foundation/file_error.hpp"
#include "oxbeam/foundation/path_text.hpp"

namespace oxbeam::openapi_generator::doc_html {
namespace {

// Enough to keep the writing thread busy while a page renders, little beside
// the document.
constexpr std::size_t kMaxWaitingBytes = std::size_t{8} << 20;
// The thread starts once this much waits: a small site is written by the
// thread that renders it, which spares it the thread's start, stack and heap,
// more than the writing of its few files would gain.
constexpr std::size_t kThreadFromBytes = std::size_t{1} << 20;
static_assert(kThreadFromBytes <= kMaxWaitingBytes, "a writer waits only while the thread runs");
// The first files are written as they come, by the rendering thread: a small
// site is then never held whole, and a large one loses no more than a few
// files' writing on that thread.
constexpr std::size_t kWrittenAtOnceBytes = std::size_t{64} << 10;

}  // namespace

SiteWriter::SiteWriter(code_morph::base::Project& project, bool ownThread)
    : project_(project),
      writer_(*project.fileSystem(), project.rootDir().empty() ? "." : project.rootDir()),
      ownThread_(ownThread) {}

SiteWriter::~SiteWriter() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void SiteWriter::write(code_morph::base::SourceFile& file) {
  written_.insert(&file);
  file.updateContent();
  Job job{file.path(), file.pathBelow(writer_.outputDirectory()), file.takeContent()};
  if (!ownThread_ || (!worker_.joinable() && writtenAtOnce_ + job.content.size() < kWrittenAtOnceBytes)) {
    // A failure still waits for the commit, and a later file of a path
    // before it may still be the one reported.
    writtenAtOnce_ += job.content.size();
    add(job);
    return;
  }
  std::unique_lock lock(mutex_);
  // One text larger than the limit still goes, once nothing else waits.
  changed_.wait(lock, [this] { return waitingBytes_ < kMaxWaitingBytes; });
  waitingBytes_ += job.content.size();
  jobs_.push_back(std::move(job));
  if (!worker_.joinable() && waitingBytes_ >= kThreadFromBytes) worker_ = std::thread([this] { work(); });
  lock.unlock();
  changed_.notify_all();
}

void SiteWriter::writeText(code_morph::base::SourceFile& file, std::string_view text) {
  written_.insert(&file);
  texts_.push_back(LastingText{file.path(), file.pathBelow(writer_.outputDirectory()), text});
}

void SiteWriter::work() {
  while (true) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return cancelled_ || closed_ || !jobs_.empty(); });
    if (cancelled_ || jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    add(job);
    lock.lock();
    waitingBytes_ -= job.content.size();
    lock.unlock();
    changed_.notify_all();
  }
}

void SiteWriter::add(const Job& job) {
  // Past a failure only a file before it in path order can change the answer.
  if (failure_ && job.path >= failedPath_) return;
  try {
    writer_.add(job.pathBelow, job.content);
  } catch (...) {
    failedPath_ = job.path;
    failure_ = std::current_exception();
  }
}

void SiteWriter::finishWork() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) {
    worker_.join();
  } else {
    work();
  }
}

template <typename Path, typename Add>
void SiteWriter::addLasting(const Path& path, const Add& add) {
  if (failure_ && path() >= failedPath_) return;
  try {
    add();
  } catch (...) {
    failedPath_ = path();
    failure_ = std::current_exception();
  }
}

void SiteWriter::remove(const std::string& relativePath) { removals_.push_back(relativePath); }

void SiteWriter::commit() {
  for (const auto& [path, file] : project_.files()) {
    if (!written_.contains(file.get())) write(*file);
  }
  finishWork();
  // The writer is the main thread's alone now.
  std::size_t lasting = texts_.size();
  for (const LastingFolder& folder : folders_) lasting += folder.count;
  writer_.reserve(lasting);
  for (const LastingText& each : texts_) {
    addLasting([&] { return each.path; }, [&] { writer_.addLasting(each.pathBelow, each.text); });
  }
  std::string below;
  for (const LastingFolder& folder : folders_) {
    for (std::size_t index = 0; index < folder.count; ++index) {
      const FolderText each = folder.at(index);
      below.assign(folder.pathBelow);
      if (!below.empty() && below.back() != '/') below += '/';
      below += each.name;
      addLasting([&] { return foundation::joinPlainPath(folder.path, each.name); },
                 [&] { writer_.addLasting(below, each.text, each.digest); });
    }
  }
  if (failure_) std::rethrow_exception(failure_);
  for (const std::string& path : removals_) {
    try {
      writer_.remove(path);
    } catch (const FileError&) {
      // A path that leads out of the output directory names no file of it.
    }
  }
  writer_.commit();
}

}  // namespace oxbeam::openapi_generator::doc_html
