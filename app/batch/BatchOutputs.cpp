#include "app/batch/BatchOutputs.h"

#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <map>

#include "image/FileNames.h"

namespace {

// A file name without its extension (the text from its last dot).
std::string Stem(const std::string& fileName) { return fileName.substr(0, fileName.rfind('.')); }

}  // namespace

struct TBatchOutputs::Names {
  struct Input {
    std::string Directory;  // normalized
    std::string Stem;
  };
  std::mutex mutex;
  std::condition_variable claimed;        // a file claimed or ended
  std::map<std::string, std::string> inputs;   // normalized name -> as given
  std::map<std::string, std::string> outputs;  // normalized output -> the input that claimed it
  std::vector<Input> order;                    // the inputs by index
  std::set<int> pending;                       // started, neither claimed nor ended
};

std::string NormalizedFileName(const std::string& name) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(name, ec).string();
  if (ec) return name;
  const std::string directory = DirectoryPart(absolute);
  char resolved[PATH_MAX];
  if (realpath(directory.c_str(), resolved) == nullptr)
    return std::filesystem::path(absolute).lexically_normal().string();
  return WithTrailingSlash(resolved) + FileNamePart(absolute);
}

TBatchOutputs::TBatchOutputs(const std::vector<std::string>& inputs) : names_(std::make_shared<Names>()) {
  for (const std::string& input : inputs) {
    const std::string normalized = NormalizedFileName(input);
    names_->inputs.emplace(normalized, input);
    names_->order.push_back({DirectoryPart(normalized), Stem(FileNamePart(normalized))});
  }
}

TBatchOutputs TBatchOutputs::ForWorker() const { return TBatchOutputs(names_); }

void TBatchOutputs::StartFile(int index) {
  std::lock_guard lock(names_->mutex);
  file_ = index;
  names_->pending.insert(index);
}

void TBatchOutputs::EndFile() {
  {
    std::lock_guard lock(names_->mutex);
    names_->pending.erase(file_);
    file_ = -1;
  }
  names_->claimed.notify_all();
}

void TBatchOutputs::Claim(const std::string& input, const std::string& output) {
  const std::string ownInput = NormalizedFileName(input);
  const std::string normalized = NormalizedFileName(output);
  Names& names = *names_;
  std::unique_lock lock(names.mutex);
  const std::string directory = DirectoryPart(normalized);
  const std::string stem = Stem(FileNamePart(normalized));
  const auto earlierMayClaimIt = [&] {
    for (const int earlier : names.pending) {
      if (earlier >= file_) break;
      const Names::Input& other = names.order[static_cast<std::size_t>(earlier)];
      if (other.Directory == directory && stem.ends_with(other.Stem)) return true;
    }
    return false;
  };
  if (file_ >= 0) names.claimed.wait(lock, [&] { return !earlierMayClaimIt(); });
  // Claimed, taken or refused: later files need not wait for it any more.
  struct Done {
    TBatchOutputs& view;
    ~Done() {
      view.names_->pending.erase(view.file_);
      view.names_->claimed.notify_all();
    }
  } done{*this};

  if (const auto written = names.outputs.find(normalized); written != names.outputs.end())
    throw EOutputConflict("its output " + output + " is already the output of " + written->second +
                          " in this batch; nothing was written");
  if (const auto other = names.inputs.find(normalized); other != names.inputs.end() && normalized != ownInput)
    throw EOutputConflict("its output would replace " + other->second +
                          ", another file of this batch; nothing was written");
  names.outputs.emplace(normalized, input);
}
