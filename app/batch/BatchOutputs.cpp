// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/BatchOutputs.h"

#include <chrono>
#include <map>

#include "app/batch/FileResult.h"

#include "app/batch/OutputPlace.h"
#include "messages/Messages.h"

// Keeps two files of a batch from writing the same output, and an output from replacing another
// file's input. The views share one set of names under one mutex, while each view keeps its own
// file index. A file is pending from StartFile until Claim or EndFile takes it off, and a later
// file with the same normalized output waits for that.
struct TBatchOutputs::Names {
  std::mutex mutex;
  std::condition_variable claimed;        // a file claimed or ended
  std::map<std::string, std::string> inputs;   // normalized name -> as given
  std::map<std::string, std::string> outputs;  // normalized output -> the input that claimed it
  std::map<int, std::string> pending;          // started, neither claimed nor ended: index -> normalized output
};

TBatchOutputs::TBatchOutputs(const std::vector<std::string>& inputs) : names_(std::make_shared<Names>()) {
  for (const std::string& input : inputs) names_->inputs.emplace(NormalizedFileName(input), input);
}

TBatchOutputs TBatchOutputs::ForWorker() const { return TBatchOutputs(names_); }

// Needs calls in index order: a waiting file sees only what is already pending, so an earlier file
// added late would be missed.
void TBatchOutputs::StartFile(int index, const std::string& output) {
  const std::string normalized = NormalizedFileName(output);
  std::lock_guard lock(names_->mutex);
  file_ = index;
  names_->pending[index] = normalized;
}

void TBatchOutputs::EndFile() {
  {
    std::lock_guard lock(names_->mutex);
    // Does nothing when Claim has already taken the entry off.
    names_->pending.erase(file_);
    file_ = -1;
  }
  names_->claimed.notify_all();
}

namespace {

// How often a waiting file looks for a stop request.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(50);

}  // namespace

void TBatchOutputs::WaitForEarlierLocked(std::unique_lock<std::mutex>& lock, const std::string& normalized,
                                         const std::function<bool()>& stopRequested) {
  if (file_ < 0) return;
  Names& names = *names_;
  const auto earlierMayClaimIt = [&] {
    // The map runs by index: with one output pending at 2, 5 and 7, file 5 waits for 2 only. Waits
    // thus never form a circle.
    for (const auto& [earlier, output] : names.pending) {
      if (earlier >= file_) break;
      if (output == normalized) return true;
    }
    return false;
  };
  while (earlierMayClaimIt()) {
    // Gives up the mutex while waiting. A stop request does not notify this variable, hence the
    // time limit.
    names.claimed.wait_for(lock, kStopCheckInterval);
    if (stopRequested && stopRequested()) throw EStopped();
  }
}

void TBatchOutputs::CheckLocked(const std::string& input, const std::string& output, const std::string& normalized) const {
  const Names& names = *names_;
  // With an empty addition, a.jpg may claim itself once: the second claim finds the first one
  // here.
  if (const auto written = names.outputs.find(normalized); written != names.outputs.end())
    throw EOutputConflict(Message(MessageId::OutputAlreadyWritten, output, written->second));
  if (const auto other = names.inputs.find(normalized);
      other != names.inputs.end() && normalized != NormalizedFileName(input))
    throw EOutputConflict(Message(MessageId::OutputWouldReplace, other->second));
}

void TBatchOutputs::AwaitTurn(const std::string& input, const std::string& output,
                              const std::function<bool()>& stopRequested) {
  const std::string normalized = NormalizedFileName(output);
  std::unique_lock lock(names_->mutex);
  WaitForEarlierLocked(lock, normalized, stopRequested);
  // The file stays pending, so later ones keep waiting until it claims or ends.
  CheckLocked(input, output, normalized);
}

void TBatchOutputs::Claim(const std::string& input, const std::string& output,
                          const std::function<bool()>& stopRequested) {
  const std::string normalized = NormalizedFileName(output);
  Names& names = *names_;
  std::unique_lock lock(names.mutex);
  WaitForEarlierLocked(lock, normalized, stopRequested);
  // Claimed, taken or refused: later files need not wait for it any more.
  struct Done {
    TBatchOutputs& view;
    ~Done() {
      view.names_->pending.erase(view.file_);
      view.names_->claimed.notify_all();
    }
  } done{*this};
  // The destructor of done runs before the lock is released, also when this throws, so woken files
  // find the claim already recorded.
  CheckLocked(input, output, normalized);
  names.outputs.emplace(normalized, input);
}
