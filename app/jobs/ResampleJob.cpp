#include "app/jobs/ResampleJob.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "app/batch/FileSteps.h"
#include "app/choices/ChoiceTable.h"
#include "app/jobs/DamagedData.h"
#include "app/batch/OutputPlace.h"
#include "app/jobs/OverwriteQuestion.h"
#include "app/jobs/OutputSize.h"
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

// The output size for an (upright) source of width × height, as
// OutputSizeFor decides it for every mode.
void SizeTarget(TBitmap& target, const Choices& choices, int width, int height) {
  const TPictureSize size = OutputSizeFor(choices, {width, height});
  target.SetSize(size.Width, size.Height);
}

// Encodes TargetBitmap with what the photo choices carry of the file last
// read, and writes it in its place (OutputPlace, with the settled
// addition), claimed in the batch first, dated as the input was when the
// job began if so chosen; the file's third step is taken whatever happens.
// A stop request is honoured before anything is written.
void WriteTarget(WorkingState& state, JobHost& host, Choices choices, const std::string& fileName,
                 const std::string& addition, bool turnedUpright) {
  choices.Addition = addition;
  const std::string outputName = OutputPlace(fileName, TOutputRule::Of(choices)).Path();
  state.JpegImage.JpegQuality = static_cast<std::uint8_t>(InRange(&Choices::Quality, choices.Quality));
  const TFileSteps lastStep(host, /*taken=*/2);
  ThrowIfStopRequested(host);
  if (state.BatchOutputs != nullptr) state.BatchOutputs->Claim(fileName, outputName);
  const std::vector<TJpegSegment> segments =
      OutputSegments(state.JpegImage.PhotoSegments(), {choices.KeepProfile, choices.KeepMetadata},
                     {state.TargetBitmap.Width(), state.TargetBitmap.Height(), turnedUpright});
  // Without a copy: TargetBitmap is sized anew for every file.
  state.JpegImage.TakeBitmapByExchange(state.TargetBitmap);
  state.JpegImage.WriteJpegFile(outputName, segments, state.InputTimes);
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
  // Before the file is read, which may change its access time.
  state.InputTimes = choices.KeepDate ? FileTimesOf(fileName) : std::nullopt;
  state.JpegImage.MaxPixels = choices.MaxPixels;
  state.JpegImage.ReadJpegFile(fileName);
  // A picture stored on its side or mirrored is decoded whole and turned
  // upright before anything else; an upright one is decoded and resized at
  // once, band by band.
  const TOrientation stored =
      choices.AutoOrient ? StoredOrientation(state.JpegImage.PhotoSegments()) : TOrientation::TopLeft;
  const bool turn = stored != TOrientation::TopLeft;
  const ResizeMethod method{state.UsePlaneStretcher, state.SelectedKernel, kStretchRadius};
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
    const std::string addition = SettleAddition(state, host, fileName, choices);
    host.StepProgress();
    host.StepProgress();
    WriteTarget(state, host, choices, fileName, addition, /*turnedUpright=*/false);
  }
  for (const std::string& warning : warnings) host.ReportWarning(fileName, warning);
}

void ResampleAndSave(WorkingState& state, JobHost& host, const Choices& choices, const std::string& fileName,
                     bool turnedUpright) {
  // 1. With an empty addition the output replaces the input: ask once.
  const std::string addition = SettleAddition(state, host, fileName, choices);

  // 2. The output size.
  TBitmap& target = state.TargetBitmap;
  SizeTarget(target, choices, state.SourceBitmap.Width(), state.SourceBitmap.Height());
  host.StepProgress();

  // 3. The resize.
  if (state.UsePlaneStretcher)
    PlaneStretch(state);
  else
    FilteredStretch(state.SourceBitmap, target, state.SelectedKernel, kStretchRadius, state.ResizeScratch.Stretch,
                    {StretchPath::Automatic, state.ResizeThreads});
  host.StepProgress();

  // 4. Encode and write.
  WriteTarget(state, host, choices, fileName, addition, turnedUpright);
}
