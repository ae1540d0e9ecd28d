// TrueType generation: the glyphs converted and hinted on several threads.
//
// A glyph's conversion, instructions and hinted widths depend on the glyph
// and the font alone, so the glyphs are done side by side: the glyph loop
// takes the decisions that need the whole font (names, decomposition) and
// queues each glyph, and the workers copy, convert and hint what is
// queued, each with an outline sink, an interpreter and a program generator
// of its own and its own memo of fitted curves. A full queue has the
// loop's thread do the oldest glyphs itself. A worker writes only its
// glyph's copy, output glyph and places in the work data, and reads the
// font; what made the font programs is copied for each worker before any
// glyph is hinted. Composites that stay composites read their components'
// output glyphs, so they come last, in order, on the loop's thread.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "formats/truetype/ttexport.h"
#include "formats/truetype/ttexport_work.h"
#include "model/glyph.h"
#include "outline/quad2cubic.h"

// The builder's own copy of a glyph it changes on the way: what the file is
// made of, without the cell and background pictures (the generation's copy
// of the font holds the user's own glyphs where it only reads them).
// Without kept TrueType data the builder drops the copy's stored record
// unread (TT_EXPORT::ConvertCopy): such a copy is made without it.
inline std::unique_ptr<GLYPH> BuilderCopyOf(const GLYPH* glyph, bool trueTypeRecord = true) {
  auto copy = std::make_unique<GLYPH>(1);
  copy->CopyForGeneration(glyph, trueTypeRecord);
  return copy;
}

class TT_EXPORT::GLYPH_QUEUE {
 public:
  struct JOB {
    int32 output = 0;
    const GLYPH* source = nullptr;  // null for an output glyph without one
    // The copy when the loop made it; the worker copies the source else.
    std::unique_ptr<GLYPH> copy;
    std::string name;  // the name an unnamed glyph takes, empty for none
    TTGLYPH* out = nullptr;
    bool composite = false;  // the output glyph is a composite
  };

  GLYPH_QUEUE(const TT_EXPORT& exporter, WORK& w) : x_(exporter), w_(w) {
    fits_.assign(size_t(std::max(exporter.outputCount, 0)), 1);
    const bool hints = w.hinting && (w.visual || w.autohint) && w.interpreter && w.generator;
    here_.interpreter = hints ? w.interpreter.get() : nullptr;
    here_.generator = hints ? w.generator.get() : nullptr;
    int threads = exporter.glyphThreads > 0 ? exporter.glyphThreads
                                            : int(std::thread::hardware_concurrency());
    // A glyph hinted here takes some hundred microseconds, one only
    // converted a few: a thread is worth its start for some dozens of the
    // first or some thousands of the second.
    const int perThread = hints ? kHintedGlyphsPerThread : kConvertedGlyphsPerThread;
    threads = std::min({std::max(threads, 1), kMaxThreads, exporter.outputCount / perThread});
    if (threads < 2) return;
    // The workers' kits are made here, before this thread's interpreter and
    // generator hint anything.
    for (int i = 1; i < threads; ++i) {
      auto kit = std::make_unique<OWN_KIT>();
      if (hints) {
        kit->ownInterpreter = std::make_unique<TTH_INTERPRETER>();
        kit->ownInterpreter->SetFont(w.font);
        kit->ownGenerator = std::make_unique<TT_PROGRAM_GENERATOR>(*w.generator);
        kit->ownGenerator->SetInterpreter(kit->ownInterpreter.get());
        kit->kit.interpreter = kit->ownInterpreter.get();
        kit->kit.generator = kit->ownGenerator.get();
      }
      kits_.push_back(std::move(kit));
    }
    capacity_ = 2 * size_t(threads);
    // Each wake of a worker costs a switch into the kernel and back: the
    // batches are as large as keeps every thread some of them to take, and
    // those of glyphs only converted hold as much work as some hinted.
    batchSize_ = std::clamp<size_t>(size_t(exporter.outputCount) / (4 * size_t(threads)), kMinBatch,
                                    hints ? kMaxHintedBatch : kMaxConvertedBatch);
    for (std::unique_ptr<OWN_KIT>& kit : kits_) {
      try {
        workers_.emplace_back([this, k = &kit->kit] { Work(*k); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: those running do the work
      }
    }
  }

  ~GLYPH_QUEUE() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
      queue_.clear();
    }
    ready_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  GLYPH_QUEUE(const GLYPH_QUEUE&) = delete;
  GLYPH_QUEUE& operator=(const GLYPH_QUEUE&) = delete;

  // Workers run beside this thread.
  bool Threaded() const { return !workers_.empty(); }

  void Submit(JOB job) {
    // A composite that stays one takes its bounds from its components'
    // output glyphs: it is done at the end, once they are all written.
    if (job.composite) {
      composites_.push_back(std::move(job));
      return;
    }
    if (workers_.empty()) {
      Run(job, here_);
      return;
    }
    // The glyphs go to the workers some at a time: a glyph takes less time
    // than waking a thread for it.
    batch_.push_back(std::move(job));
    if (batch_.size() >= batchSize_) Send();
  }

  // Does what is left (this thread takes its share), ends the workers and
  // passes on the first failure of one.
  void Finish() {
    if (!batch_.empty()) Send();
    while (!workers_.empty()) {
      BATCH batch;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) break;
        batch = std::move(queue_.front());
        queue_.pop_front();
      }
      RunAll(batch, here_);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    if (failure_) std::rethrow_exception(failure_);
    RunAll(composites_, here_);
  }

  // The glyph's program fits a glyph (true for a glyph not hinted).
  bool Fits(int32 output) const { return fits_[size_t(output)] != 0; }

 private:
  // Past eight workers the threads mostly wait on one another (the
  // allocator, the kernel's page tables): no sooner done, more processor time.
  static constexpr int kMaxThreads = 8;
  static constexpr int kHintedGlyphsPerThread = 32;
  static constexpr int kConvertedGlyphsPerThread = 1536;
  static constexpr size_t kMinBatch = 8;
  static constexpr size_t kMaxHintedBatch = 32;
  static constexpr size_t kMaxConvertedBatch = 256;

  using BATCH = std::vector<JOB>;

  // What one thread converts and hints with; no interpreter when nothing
  // is hinted.
  struct KIT {
    std::unique_ptr<TT_EXPORT_ITERATOR> sink;
    TTH_INTERPRETER* interpreter = nullptr;
    TT_PROGRAM_GENERATOR* generator = nullptr;
  };
  struct OWN_KIT {
    KIT kit;
    std::unique_ptr<TTH_INTERPRETER> ownInterpreter;
    std::unique_ptr<TT_PROGRAM_GENERATOR> ownGenerator;
  };

  // Queues the batch; with the queue full this thread does the oldest
  // batch instead of waiting.
  void Send() {
    BATCH oldest;
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.size() >= capacity_) {
        oldest = std::move(queue_.front());
        queue_.pop_front();
      }
      queue_.push_back(std::move(batch_));
      wake = idle_ > 0;
    }
    batch_ = BATCH();
    if (wake) ready_.notify_one();
    RunAll(oldest, here_);
  }

  void Run(JOB& job, KIT& kit) {
    // A glyph that nothing changes on its way is read where it is.
    if (!job.copy && !kit.interpreter &&
        x_.ConvertUnchanged(w_, kit.sink, job.source, job.name, job.output, job.out))
      return;
    // The source here shows its own outline (a glyph showing its mask was
    // copied by the loop), so ConvertCopy drops the record of the copy
    // whenever the data are not kept.
    if (!job.copy && job.source) job.copy = BuilderCopyOf(job.source, w_.keep || job.source->swapped);
    GLYPH* copy = job.copy.get();
    const int clockwise = x_.ConvertCopy(w_, kit.sink, job.source, copy, job.name, job.output, job.out);
    if (kit.interpreter) {
      std::optional<int32> advance;
      if (job.source) advance = RoundInt(job.source->Metrics(0).x * x_.scale);
      const bool fits = x_.InstructGlyph(w_, *kit.interpreter, *kit.generator, advance, copy,
                                         job.output, job.out, clockwise);
      fits_[size_t(job.output)] = fits ? 1 : 0;
    }
    job.copy.reset();
  }

  void RunAll(BATCH& batch, KIT& kit) {
    for (JOB& job : batch) Run(job, kit);
  }

  void Work(KIT& kit) {
    try {
      SPLINE_RUN_MEMO fittedRuns;  // this thread's
      for (;;) {
        BATCH batch;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          ++idle_;
          ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
          --idle_;
          if (queue_.empty()) return;
          batch = std::move(queue_.front());
          queue_.pop_front();
        }
        RunAll(batch, kit);
      }
    } catch (...) {
      // The glyphs left are taken by the other threads or by Finish.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  const TT_EXPORT& x_;
  WORK& w_;
  std::vector<uint8> fits_;  // per output glyph, each written by one thread
  KIT here_;                 // this thread's
  std::vector<std::unique_ptr<OWN_KIT>> kits_;
  std::vector<std::thread> workers_;
  BATCH batch_;       // glyphs not yet queued
  BATCH composites_;  // composites kept as such, in output order
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<BATCH> queue_;
  size_t capacity_ = 0;
  size_t batchSize_ = kMinBatch;
  int idle_ = 0;  // workers waiting for a batch
  bool closing_ = false;
  std::exception_ptr failure_;
};
