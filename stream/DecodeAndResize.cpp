#include "stream/DecodeAndResize.h"

#include <cassert>

#include "resample/FilteredRowStretch.h"
#include "stretch/NearestRowStretch.h"

namespace {

// A row stretch as the pipeline's consumer: sizes the target first.
template <typename Stretch>
class Consumer final : public RowConsumer {
 public:
  Consumer(Stretch& stretch, TBitmap& target, const TargetSizer& sizeTarget)
      : stretch_(stretch), target_(target), sizeTarget_(sizeTarget) {}

  void Start(int width, int height) override {
    sizeTarget_(target_, width, height);
    stretch_.Start(width, height);
  }
  void Prepare(bool mayUseThread) override {
    if constexpr (requires { stretch_.PrepareLists(mayUseThread); }) stretch_.PrepareLists(mayUseThread);
  }
  int NextNeededRow(int row) const override {
    if constexpr (requires { stretch_.NextNeededRow(row); })
      return stretch_.NextNeededRow(row);
    else
      return row;
  }
  void Take(const TRowBand& band, int first, int count) override { stretch_.Take(band, first, count); }

 private:
  Stretch& stretch_;
  TBitmap& target_;
  const TargetSizer& sizeTarget_;
};

template <typename Stretch>
void Run(TJPEGImage& jpeg, Stretch& stretch, TBitmap& target, const TargetSizer& sizeTarget, ResizeMemory& memory,
         int threads) {
  Consumer<Stretch> consumer(stretch, target, sizeTarget);
  RowPipeline pipeline(consumer, memory.Bands, threads);
  jpeg.DecodeRows(pipeline);
  assert(stretch.Done());
}

}  // namespace

void DecodeAndResize(TJPEGImage& jpeg, TBitmap& target, const ResizeMethod& method, const TargetSizer& sizeTarget,
                     ResizeMemory& memory, const StreamOptions& options) {
  if (method.NearestPixel) {
    // Copying the sampled rows costs next to nothing beside the decoding:
    // a second thread would only add its hand-overs.
    NearestRowStretch stretch(target);
    Run(jpeg, stretch, target, sizeTarget, memory, 1);
  } else {
    FilteredRowStretch stretch(target, method.Kernel, method.Radius, memory.Stretch, options.Path);
    Run(jpeg, stretch, target, sizeTarget, memory, options.Threads);
  }
}
