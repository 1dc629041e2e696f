#include "app/jobs/ResampleJob.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "app/batch/FileSteps.h"
#include "app/choices/ChoiceTable.h"
#include "app/jobs/DamagedData.h"
#include "app/jobs/OutputName.h"
#include "app/jobs/OverwriteQuestion.h"
#include "app/jobs/TargetSize.h"
#include "image/Errors.h"
#include "photo/OutputSegments.h"
#include "resample/FilteredStretch.h"
#include "resample/Kernels.h"
#include "stream/DecodeAndResize.h"
#include "stream/DecodeUpright.h"
#include "stretch/StretchBitmap.h"

namespace {

// The support radius handed to the filtered stretch, for Lanczos3 and
// Mitchell alike.
constexpr float kStretchRadius = 3.0f;

WeightNorm WeightsOf(const Choices& choices) {
  return choices.LegacyWeights ? WeightNorm::AsComputed : WeightNorm::DividedBySum;
}

// The plane that covers a whole width × height bitmap (end points inclusive).
TPlane WholePlane(int width, int height) {
  TPlane plane{};
  plane.Origin = {0, 0};
  plane.XEnd = {width - 1, 0};
  plane.YEnd = {0, height - 1};
  return plane;
}

// The nearest-pixel resize of "very sharp - fast". A refusal of the
// stretcher leaves TargetBitmap without this file's picture, so it must not
// be saved: the refusal becomes this file's error.
void PlaneStretch(WorkingState& state) {
  // Grayscale files decode to a palette picture, which the stretcher
  // refuses; as 24-bit it is resized like any other.
  state.SourceBitmap.SetPixelFormat(pf24bit);

  std::string refusal;
  TStretchBitmap stretcher([&refusal](const std::string& message) { refusal = message; });
  stretcher.Source = &state.SourceBitmap;
  stretcher.Target = &state.TargetBitmap;
  stretcher.AutoSize = true;
  stretcher.SourcePlane = WholePlane(state.SourceBitmap.Width(), state.SourceBitmap.Height());
  stretcher.TargetPlane = WholePlane(state.TargetBitmap.Width(), state.TargetBitmap.Height());
  if (!stretcher.Execute())
    throw std::runtime_error(refusal.empty() ? "The picture could not be resized." : refusal);
}

// The output size for an (upright) source of width × height. With "Never
// enlarge" a target larger than the source on either side keeps the
// source's size. An extreme aspect ratio rounds a side to 0; such a side
// becomes 1 so the output is a real picture, never an empty file.
void SizeTarget(TBitmap& target, const Choices& choices, int width, int height) {
  SetTargetSize(target, choices.ResizeTo, height, width, choices.Size);
  if (choices.NeverEnlarge && (target.Width() > width || target.Height() > height)) target.SetSize(width, height);
  if (target.Width() < 1 || target.Height() < 1)
    target.SetSize(std::max(target.Width(), 1), std::max(target.Height(), 1));
}

// Encodes TargetBitmap with what the photo choices carry of the file last
// read, and writes it under the output name, claimed in the batch first;
// the file's third step is taken whatever happens. A stop request is
// honoured before anything is written.
void WriteTarget(WorkingState& state, JobHost& host, const Choices& choices, const std::string& fileName,
                 const std::string& addition, bool turnedUpright) {
  const std::string outputName = OutputName(fileName, addition);
  TJPEGImage& jpeg = state.JpegImage;
  jpeg.JpegQuality = static_cast<std::uint8_t>(InRange(&Choices::Quality, choices.Quality));
  // A gray photo decoded at its 256 levels stays gray; decoded through the
  // quantizer (earlier versions) it was written in colour.
  jpeg.GrayOutput = jpeg.Header().Components == 1 && !jpeg.QuantizeGray;
  jpeg.OptimizeCoding = choices.Optimize;
  jpeg.FullChroma = choices.Subsampling == ChromaSubsampling::Full;
  // As the input: ReadJpegFile set it from the file's header.
  if (choices.Progressive == Progression::Always) jpeg.ProgressiveOutput = true;
  if (choices.Progressive == Progression::Never) jpeg.ProgressiveOutput = false;
  const TFileSteps lastStep(host, /*taken=*/2);
  ThrowIfStopRequested(host);
  if (state.BatchOutputs != nullptr) state.BatchOutputs->Claim(fileName, outputName);
  const std::vector<TJpegSegment> segments =
      OutputSegments(jpeg.PhotoSegments(), {choices.KeepProfile, choices.KeepMetadata},
                     {state.TargetBitmap.Width(), state.TargetBitmap.Height(), turnedUpright, jpeg.GrayOutput ? 1 : 3});
  // Without a copy: TargetBitmap is sized anew for every file.
  jpeg.TakeBitmapByExchange(state.TargetBitmap);
  jpeg.WriteJpegFile(outputName, segments);
}

}  // namespace

void PrepareResampleBatch(WorkingState& state, ResizeFilter filter) {
  state.UsePlaneStretcher = false;
  switch (filter) {
    case ResizeFilter::Sharp: state.SelectedKernel = Lanczos3Kernel; break;
    case ResizeFilter::Normal: state.SelectedKernel = MitchellKernel; break;
    case ResizeFilter::VerySharp: state.UsePlaneStretcher = true; break;
    case ResizeFilter::None: break;  // the kernel keeps its value
  }
}

std::string ResampleRefusal(const WorkingState& state, const Choices& choices) {
  if (!state.UsePlaneStretcher && state.SelectedKernel == nullptr)
    return "No filter chosen. Choose " + QuotedItemTexts(ChoiceRowOf(&Choices::Filter)) + " in the Filter box.";
  if (ChosenItem(&Choices::ResizeTo, choices.ResizeTo) == nullptr)
    return "No side chosen to resize. Choose " + QuotedItemTexts(ChoiceRowOf(&Choices::ResizeTo)) +
           " under \"Resize to\".";
  return {};
}

void ProcessResampleFile(WorkingState& state, JobHost& host, const std::string& fileName) {
  const Choices choices = host.CurrentChoices();
  if (const std::string refusal = ResampleRefusal(state, choices); !refusal.empty())
    throw std::runtime_error(refusal);
  state.JpegImage.MaxPixels = choices.MaxPixels;
  // Earlier versions' pixels also for gray photos: through the quantizer.
  state.JpegImage.QuantizeGray = choices.LegacyWeights;
  state.JpegImage.ReadJpegFile(fileName);
  // A picture stored on its side or mirrored is decoded whole and turned
  // upright before anything else; an upright one is decoded and resized at
  // once, band by band.
  const TOrientation stored =
      choices.AutoOrient ? StoredOrientation(state.JpegImage.PhotoSegments()) : TOrientation::TopLeft;
  const bool turn = stored != TOrientation::TopLeft;
  const ResizeMethod method{state.UsePlaneStretcher, state.SelectedKernel, kStretchRadius, WeightsOf(choices)};
  const auto sizeTarget = [&choices](TBitmap& target, int width, int height) {
    SizeTarget(target, choices, width, height);
  };
  try {
    if (turn) {
      DecodeUpright(state.JpegImage, state.SourceBitmap, stored, state.StoredBitmap, {state.ResizeThreads});
    } else {
      DecodeAndResize(state.JpegImage, state.TargetBitmap, method, sizeTarget, state.ResizeScratch,
                      {state.ResizeThreads});
    }
  } catch (const std::bad_alloc&) {
    const TJPEGImage::THeader& picture = state.JpegImage.Header();
    throw ENotEnoughMemory(static_cast<std::uint64_t>(picture.Width), static_cast<std::uint64_t>(picture.Height));
  }

  // Damaged data that still decoded: written and reported, or refused.
  const std::vector<std::string> warnings = state.JpegImage.Warnings();
  if (!warnings.empty() && choices.Strict) throw std::runtime_error(DamagedDataFailure(warnings.front()));
  ThrowIfStopRequested(host);

  if (turn) {
    ResampleAndSave(state, host, choices, fileName, /*turnedUpright=*/true);
  } else {
    const std::string addition = SettleAddition(state, host, choices.Addition);
    host.StepProgress();
    host.StepProgress();
    WriteTarget(state, host, choices, fileName, addition, /*turnedUpright=*/false);
  }
  for (const std::string& warning : warnings) host.ReportWarning(fileName, warning);
}

void ResampleAndSave(WorkingState& state, JobHost& host, const Choices& choices, const std::string& fileName,
                     bool turnedUpright) {
  // 1. With an empty addition the output replaces the input: ask once.
  const std::string addition = SettleAddition(state, host, choices.Addition);

  // 2. The output size.
  TBitmap& target = state.TargetBitmap;
  SizeTarget(target, choices, state.SourceBitmap.Width(), state.SourceBitmap.Height());
  host.StepProgress();

  // 3. The resize.
  if (state.UsePlaneStretcher)
    PlaneStretch(state);
  else
    FilteredStretch(state.SourceBitmap, target, state.SelectedKernel, kStretchRadius, state.ResizeScratch.Stretch,
                    {StretchPath::Automatic, state.ResizeThreads, WeightsOf(choices)});
  host.StepProgress();

  // 4. Encode and write.
  WriteTarget(state, host, choices, fileName, addition, turnedUpright);
}
