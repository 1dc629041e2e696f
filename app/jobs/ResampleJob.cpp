// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/jobs/ResampleJob.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/batch/ExistingOutputs.h"
#include "app/choices/ChoiceTable.h"
#include "app/jobs/BudgetedRead.h"
#include "app/jobs/DamagedData.h"
#include "app/jobs/ExpectedMemory.h"
#include "app/jobs/OutputColour.h"
#include "app/jobs/OutputSize.h"
#include "app/jobs/PhotoCarried.h"
#include "app/jobs/QualitySearch.h"
#include "app/jobs/SampledSize.h"
#include "colour/CodedColours.h"
#include "colour/ConvertPixels.h"
#include "files/AtomicFile.h"
#include "files/FileNames.h"
#include "formats/FormatErrors.h"
#include "formats/PhotoKind.h"
#include "image/DeepPicture.h"
#include "image/Errors.h"
#include "image/TurnUpright.h"
#include "messages/Messages.h"
#include "photo/OutputSegments.h"
#include "resample/FilteredStretch.h"
#include "resample/Kernels.h"
#include "resample/LinearLightStretch.h"
#include "stream/DecodeAndResize.h"
#include "stream/DecodeUpright.h"
#include "stretch/StretchBitmap.h"

namespace {

// The support radius handed to the filtered stretch, for Lanczos3 and
// Mitchell alike.
constexpr float kStretchRadius = 3.0f;

// The working objects keep their memory from one file to the next, which
// pays for photos of similar size. After a file that needed more than this,
// it is given back: the run's memory budget counts only the files at work.
constexpr std::uint64_t kKeptBetweenFiles = std::uint64_t{256} << 20;

// Gives the working objects' memory back when it goes out of scope, if told to.
struct TrimAfterFile {
  WorkingState& state;
  bool trim = false;
  ~TrimAfterFile() {
    if (!trim) return;
    state.SourceBitmap = TBitmap();
    state.StoredBitmap = TBitmap();
    state.TargetBitmap = TBitmap();
    state.JpegImage = TJPEGImage();
    state.OtherPhoto = TPhotoFile();
  }
};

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
    throw std::runtime_error(refusal.empty() ? Message(MessageId::PictureNotResized) : refusal);
}

// Refuses an output that JPEG or the pixel limit does not allow, before
// any of its pixels exist.
void CheckOutputSize(TPictureSize size, const Choices& choices) {
  if (const std::string refusal = OutputSizeRefusal(size, choices.MaxPixels); !refusal.empty())
    throw std::runtime_error(refusal);
}

// The output size for an (upright) source of width × height, as
// OutputSizeFor decides it for every mode, checked.
void SizeTarget(TBitmap& target, const Choices& choices, int width, int height) {
  const TPictureSize size = OutputSizeFor(choices, {width, height});
  CheckOutputSize(size, choices);
  target.SetSize(size.Width, size.Height);
}

// Whether the output is written as one gray component. A gray photo
// decoded at its 256 levels stays gray; decoded through the quantizer
// (earlier versions) it was written in colour. A colour photo whose output
// pixels are all neutral (a black-and-white picture stored in colour) is
// written gray too, as the same pixels in a smaller file, unless earlier
// versions' pixels are asked for or it carries its colour profile, which
// describes colour pixels. The check runs on the output's pixels, after the
// resize and any conversion: the fewest pixels, and exactly those written.
bool WritesGray(const TJPEGImage& jpeg, const TBitmap& target, const Choices& choices) {
  if (jpeg.Header().Components == 1) return !jpeg.QuantizeGray;
  const bool carriesProfile = choices.KeepProfile && !jpeg.PhotoSegments().IccProfile.empty();
  return !choices.LegacyWeights && !carriesProfile && target.HasOnlyGrays();
}

// The encoder's settings that follow the quality.
void EncodeAt(TJPEGImage& jpeg, int quality, const Choices& choices) {
  jpeg.JpegQuality = quality;
  jpeg.FullChroma = WritesFullChroma(choices.Subsampling, quality);
}

// Encodes TargetBitmap with what the photo choices carry of the file last
// read, and writes it in the order's place, claimed in the batch first,
// dated as the input was when the job began if so chosen; then the file's
// third step. A stop request is honoured before anything is written. What
// the photo choices could not carry comes back as warnings.
std::vector<std::string> WriteTarget(WorkingState& state, const TFileOrder& order, TFileWork& work,
                                     bool turnedUpright) {
  const Choices& choices = order.FileChoices;
  const std::string outputName = order.Output.Path();
  TJPEGImage& jpeg = state.JpegImage;
  EncodeAt(jpeg, EncoderQuality(choices.Quality), choices);
  jpeg.OptimizeCoding = choices.Optimize;
  jpeg.ProgressiveOutput = WritesProgressive(choices.Progressive, jpeg.Header().MultipleScans);
  // A file on each of several cores encodes on its own core alone.
  jpeg.EncodeThreads = state.ResizeThreads;
  work.ThrowIfStopRequested();
  work.Claim(order.Input, outputName);
  // Looked at again as it is written: a file that came meanwhile is in the
  // way as much as one that was there; one that comes later still stays
  // (MayReplace).
  const TPlaceAtWrite place = PlaceAtWrite(order);
  if (!place.InTheWay.empty()) throw std::runtime_error(place.InTheWay);
  // The colours are converted after the resize, on the output's pixels:
  // a fraction of the input's on every ordinary reduction (a 12 MP photo
  // to 600 px: 1 pixel in 44), where converting first would touch every
  // decoded pixel and keep the streaming decode from resizing rows as they
  // come. The filter then works on the photo's own values, as it does for
  // every photo that keeps its profile; the two orders differ by rounding.
  std::vector<std::string> lost;
  std::string notConverted;
  if (const auto toSrgb = ConversionToSrgb(state.JpegImage, choices, TRgbOrder::Bgr, &notConverted))
    ConvertBitmap(state.TargetBitmap, *toSrgb);
  if (!notConverted.empty()) lost.push_back(notConverted);
  jpeg.GrayOutput = WritesGray(jpeg, state.TargetBitmap, choices);
  const std::vector<TJpegSegment> segments =
      OutputSegments(jpeg.PhotoSegments(), CarriedBy(choices),
                     {state.TargetBitmap.Width(), state.TargetBitmap.Height(), turnedUpright, jpeg.GrayOutput ? 1 : 3},
                     &lost);
  // "At most N KB": first a guess from a sample of the picture's rows.
  const std::optional<std::uint64_t> estimate =
      choices.LimitFileSize ? EstimatedFileSize(jpeg, state.TargetBitmap, segments) : std::nullopt;
  // Without a copy: TargetBitmap is sized anew for every file.
  jpeg.TakeBitmapByExchange(state.TargetBitmap);
  TInheritedAttributes attributes;
  attributes.Times = state.InputTimes;
  attributes.Named = order.OutputNamed;
  attributes.RecordAs = FileNamePart(order.Input);
  attributes.MayReplace = place.FileThere;
  if (choices.LimitFileSize) {
    // Then a few encodings of the picture in hand.
    const TFittedFile fitted = FitFile(
        jpeg.JpegQuality, LimitBytes(choices.MaxFileSize),
        [&](int quality) {
          EncodeAt(jpeg, quality, choices);
          jpeg.EncodeKeepingPicture(segments);
          return std::vector<std::uint8_t>(jpeg.HeldData().begin(), jpeg.HeldData().end());
        },
        estimate);
    attributes.NewFileMode = jpeg.InputMode();
    WriteFileAtomically(outputName, fitted.Bytes.data(), fitted.Bytes.size(), attributes);
    work.NoteQuality(fitted.Quality);
    if (!fitted.Fits) lost.push_back(AboveLimitWarning(fitted.Bytes.size(), choices.MaxFileSize));
  } else {
    jpeg.WriteJpegFile(outputName, segments, attributes);
  }
  work.Step();
  return lost;
}

// The job of one file: its warnings once it is written; every error is
// thrown. The same for a photo of another kind than JPEG, `type`.
std::vector<std::string> ResampleFile(WorkingState& state, const TFileOrder& order, TFileWork& work);
std::vector<std::string> ResampleOtherPhoto(WorkingState& state, const TFileOrder& order, TFileWork& work,
                                            TPhotoType type);

// A JPEG file's name and content, read within the budget
// (ReadWithinBudget): one that holds another kind of photo says so, naming
// both, instead of the JPEG library's "Not a JPEG file".
void ReadJpegNamedFile(TJPEGImage& jpeg, const TFileOrder& order, TFileWork& work,
                       const std::function<std::uint64_t()>& needed, std::optional<TMemoryReservation>& memory) {
  try {
    ReadWithinBudget(jpeg, order.Input, order.InputNamed, nullptr, work, needed, memory);
  } catch (const EJPEG&) {
    if (const std::optional<TPhotoType> content = PhotoTypeOfFile(order.Input, order.InputNamed);
        content && *content != TPhotoType::Jpeg)
      throw EPhotoFormat(
          Message(MessageId::ContentIsOtherKind, PhotoTypeName(*content), PhotoTypeName(TPhotoType::Jpeg)));
    throw;
  }
}

// The photo's stored orientation and whether its EXIF is to say "upright"
// in the output. HEIF's own rotation and mirror are applied as it decodes:
// its EXIF orientation (which HEIF leaves to them) is never applied again,
// and reset in the output when it says otherwise. TIFF's Orientation tag is
// its EXIF's; PNG and WebP have only the EXIF's.
struct TOtherOrientation {
  TOrientation Stored = TOrientation::TopLeft;
  bool ExifReset = false;
};
TOtherOrientation OrientationOf(const TPhotoFile& photo, const Choices& choices) {
  const TPhotoHeader& header = photo.Header();
  if (header.TransformsApplied)
    return {TOrientation::TopLeft, StoredOrientation(photo.PhotoSegments()) != TOrientation::TopLeft};
  if (!choices.AutoOrient) return {};
  const TOrientation stored = header.Orientation.value_or(StoredOrientation(photo.PhotoSegments()));
  return {stored, stored != TOrientation::TopLeft};
}

// What the photo carries for the output, made for its kind: a TIFF's EXIF
// from its own structure (only when the information is carried), an HEIF's
// colour numbers as a profile of their own (kept or converted as every
// profile is). `hdr`: the numbers describe HDR, written as coded.
TPhotoSegments CarriedSegments(const TPhotoFile& photo, const Choices& choices, bool& hdr) {
  TPhotoSegments segments = photo.PhotoSegments();
  if (photo.Type() == TPhotoType::Tiff && choices.KeepMetadata) {
    if (std::optional<TJpegSegment> exif = ExifOfTiffFile(photo.FileData()))
      segments.Segments.insert(segments.Segments.begin(), std::move(*exif));
  }
  hdr = false;
  if (const auto& colours = photo.ColourDescription(); colours && segments.IccProfile.empty()) {
    hdr = IsHdrTransfer(colours->Transfer);
    segments.IccProfile = ProfileOfCodedColours(colours->Primaries, colours->Transfer);
  }
  return segments;
}

}  // namespace

void PrepareResampleBatch(JobSetup& setup, ResizeFilter filter) {
  setup.UsePlaneStretcher = false;
  switch (filter) {
    case ResizeFilter::Sharp: setup.SelectedKernel = Lanczos3Kernel; break;
    case ResizeFilter::Normal: setup.SelectedKernel = MitchellKernel; break;
    case ResizeFilter::VerySharp: setup.UsePlaneStretcher = true; break;
    case ResizeFilter::None: break;  // the kernel keeps its value
  }
}

std::string ResampleRefusal(const JobSetup& setup, const Choices& choices) {
  if (!setup.UsePlaneStretcher && setup.SelectedKernel == nullptr)
    return Message(MessageId::NoFilterChosen, QuotedItemTexts(ChoiceRowOf(&Choices::Filter)));
  if (ChosenItem(&Choices::ResizeTo, choices.ResizeTo) == nullptr)
    return Message(MessageId::NoSideChosen, QuotedItemTexts(ChoiceRowOf(&Choices::ResizeTo)));
  return {};
}

TFileResult ProcessResampleFile(WorkingState& state, const TFileOrder& order, TFileWork& work) {
  TFileResult result = ResultOf([&] { return ResampleFile(state, order, work); });
  result.Quality = work.ChosenQuality();
  return result;
}

namespace {

std::vector<std::string> ResampleFile(WorkingState& state, const TFileOrder& order, TFileWork& work) {
  const std::string& fileName = order.Input;
  const Choices& choices = order.FileChoices;
  if (const std::string refusal = ResampleRefusal(state, choices); !refusal.empty())
    throw std::runtime_error(refusal);
  StartTurn(order, work);
  // Before the file is read, which may change its access time.
  state.InputTimes = choices.KeepDate ? FileTimesOf(fileName) : std::nullopt;
  state.JpegImage.MaxPixels = choices.MaxPixels;
  // Earlier versions' pixels also for gray photos: through the quantizer.
  state.JpegImage.QuantizeGray = choices.LegacyWeights;
  if (const std::optional<TPhotoType> type = PhotoTypeOfName(fileName); type && *type != TPhotoType::Jpeg)
    return ResampleOtherPhoto(state, order, work, *type);
  // A picture stored on its side or mirrored is decoded whole and turned
  // upright before anything else; an upright one is decoded and resized at
  // once, band by band.
  TOrientation stored = TOrientation::TopLeft;
  bool turn = false;
  // The output's size is known from the header: one that cannot be made is
  // refused before any pixel is decoded, and the work waits until the
  // memory it takes is free. (An empty file has no header; its decoding
  // says so.)
  const auto needed = [&]() -> std::uint64_t {
    stored = choices.AutoOrient ? StoredOrientation(state.JpegImage.PhotoSegments()) : TOrientation::TopLeft;
    turn = stored != TOrientation::TopLeft;
    const TJPEGImage::THeader& header = state.JpegImage.Header();
    if (header.Width <= 0 || header.Height <= 0) return 0;
    const bool swap = turn && SidesSwap(stored);
    const TPictureSize output =
        OutputSizeFor(choices, {swap ? header.Height : header.Width, swap ? header.Width : header.Height});
    CheckOutputSize(output, choices);
    const TOutputEncoding encoding{choices.Optimize || WritesProgressive(choices.Progressive, header.MultipleScans),
                                   WritesFullChroma(choices.Subsampling, EncoderQuality(choices.Quality)),
                                   header.Components == 1 && !state.JpegImage.QuantizeGray};
    return ResampleMemory(header, state.JpegImage.HeldData().size(), turn, output, choices.LinearLight, encoding);
  };
  std::optional<TMemoryReservation> memory;
  TrimAfterFile trim{state};
  ReadJpegNamedFile(state.JpegImage, order, work, needed, memory);
  state.JpegImage.InkConversion = InkConversionFor(state.JpegImage);
  trim.trim = work.MemoryTotal() != 0 && memory && memory->Bytes() > kKeptBetweenFiles;
  ResizeMethod method{state.UsePlaneStretcher, state.SelectedKernel, kStretchRadius, WeightsOf(choices),
                      choices.LinearLight ? StretchLight::Linear : StretchLight::SrgbValues};
  // "Fill box": the resize reads only the window it keeps.
  if (const TJPEGImage::THeader& header = state.JpegImage.Header(); !turn && header.Width > 0) {
    const TSourceWindow window = SourceWindowFor(choices, {header.Width, header.Height});
    if (!window.IsWhole(header.Width, header.Height)) method.Window = window;
  }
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
  const std::vector<std::string> damage = state.JpegImage.Warnings();
  if (!damage.empty() && choices.Strict) throw std::runtime_error(DamagedDataFailure(damage.front()));
  work.ThrowIfStopRequested();

  std::vector<std::string> warnings;
  if (turn) {
    warnings = ResampleAndSave(state, order, work, /*turnedUpright=*/turn);
  } else {
    work.Step();
    work.Step();
    warnings = WriteTarget(state, order, work, /*turnedUpright=*/false);
  }
  warnings.insert(warnings.end(), damage.begin(), damage.end());
  // A profile left out is no damage to the picture: a warning, never a failure.
  if (const std::string& leftOut = state.JpegImage.PhotoSegments().IccProfileLeftOut; choices.KeepProfile && !leftOut.empty())
    warnings.push_back(leftOut);
  return warnings;
}

// ResampleAndSave for a picture of 16-bit samples, in linear light: the
// same size, window ("Fill box") and steps, each sample's own light.
std::vector<std::string> ResampleDeepAndSave(WorkingState& state, const TFileOrder& order, TFileWork& work,
                                             const TDeepPicture& source, bool turnedUpright) {
  const Choices& choices = order.FileChoices;
  TBitmap& target = state.TargetBitmap;
  SizeTarget(target, choices, source.Width(), source.Height());
  const TSourceWindow window = SourceWindowFor(choices, {source.Width(), source.Height()});
  work.Step();
  const DeepInputPlane cut{source.Row(window.Y) + 3 * static_cast<std::ptrdiff_t>(window.X), source.Stride(),
                           window.Width, window.Height};
  LinearLightStretch(cut, target, state.SelectedKernel, kStretchRadius, state.ResizeScratch.Stretch,
                     StretchPath::Automatic, state.ResizeThreads);
  work.Step();
  return WriteTarget(state, order, work, turnedUpright);
}

std::vector<std::string> ResampleOtherPhoto(WorkingState& state, const TFileOrder& order, TFileWork& work,
                                            TPhotoType type) {
  const std::string& fileName = order.Input;
  const Choices& choices = order.FileChoices;
  TPhotoFile& photo = state.OtherPhoto;
  const std::optional<TBackground> background = ParseBackground(choices.Background);
  const TBackground onto = background.value_or(TBackground{});

  // As for JPEG: the file's reading counted before it is read, the output's
  // size from the header, refused before any pixel is decoded, and the
  // memory the work takes waited for with nothing held. The picture is
  // decoded whole, turned upright if it is stored otherwise, and resized.
  TOtherOrientation orientation;
  bool turn = false;
  bool deep = false;
  const auto needed = [&]() -> std::uint64_t {
    const TPhotoHeader& header = photo.Header();
    if (!background && header.HasAlpha)
      throw std::runtime_error(Message(MessageId::BackgroundNoColour, choices.Background));
    orientation = OrientationOf(photo, choices);
    turn = orientation.Stored != TOrientation::TopLeft;
    const bool swap = turn && SidesSwap(orientation.Stored);
    const TPictureSize output =
        OutputSizeFor(choices, {swap ? header.Height : header.Width, swap ? header.Width : header.Height});
    CheckOutputSize(output, choices);
    const TJPEGImage::THeader asDecoded{header.Width, header.Height, header.Components, false, 0};
    const bool linear = choices.LinearLight && !state.UsePlaneStretcher;
    // Samples of more than 8 bits keep their precision into linear light:
    // decoded as 16-bit samples, twice the bytes of the bitmap.
    deep = linear && header.BitsPerSample > 8;
    const std::uint64_t pixels = static_cast<std::uint64_t>(header.Width) * static_cast<std::uint64_t>(header.Height);
    const TOutputEncoding encoding{choices.Optimize || WritesProgressive(choices.Progressive, false),
                                   WritesFullChroma(choices.Subsampling, EncoderQuality(choices.Quality)),
                                   DecodedComponents(header, onto) == 1};
    // A picture turned upright is there twice.
    return ResampleMemory(asDecoded, photo.FileBytes() + header.DecodeBytes, /*decodedWhole=*/true, output, linear,
                          encoding) +
           (turn ? pixels * 3 : 0) + (deep ? pixels * 3 * (turn ? 2 : 1) : 0);
  };
  std::optional<TMemoryReservation> memory;
  TrimAfterFile trim{state};
  ReadWithinBudget(photo, fileName, type, choices.MaxPixels, order.InputNamed, work, needed, memory);
  trim.trim = work.MemoryTotal() != 0 && memory && memory->Bytes() > kKeptBetweenFiles;
  const TPhotoHeader& header = photo.Header();
  TDeepPicture deepSource;
  try {
    if (deep) {
      TDeepPicture stored;
      photo.Decode(turn ? stored : deepSource, onto, state.ResizeThreads);
      if (turn) TurnUpright(stored, deepSource, orientation.Stored);
    } else {
      photo.Decode(turn ? state.StoredBitmap : state.SourceBitmap, onto, state.ResizeThreads);
      if (turn) TurnUpright(state.StoredBitmap, state.SourceBitmap, orientation.Stored);
    }
  } catch (const std::bad_alloc&) {
    throw ENotEnoughMemory(static_cast<std::uint64_t>(header.Width), static_cast<std::uint64_t>(header.Height));
  }
  const std::vector<std::string> damage = photo.Warnings();
  if (!damage.empty() && choices.Strict) throw std::runtime_error(DamagedDataFailure(damage.front()));
  work.ThrowIfStopRequested();

  bool hdr = false;
  TPhotoSegments segments = CarriedSegments(photo, choices, hdr);
  const std::string leftOut = segments.IccProfileLeftOut;
  state.JpegImage.NoteOtherPhoto(deep ? deepSource.Width() : state.SourceBitmap.Width(),
                                 deep ? deepSource.Height() : state.SourceBitmap.Height(),
                                 DecodedComponents(header, onto), std::move(segments), photo.InputMode());
  std::vector<std::string> warnings =
      deep ? ResampleDeepAndSave(state, order, work, deepSource, /*turnedUpright=*/orientation.ExifReset)
           : ResampleAndSave(state, order, work, /*turnedUpright=*/orientation.ExifReset);
  warnings.insert(warnings.end(), damage.begin(), damage.end());
  if (header.Pictures > 1) warnings.push_back(Message(MessageId::FirstPictureOnly, header.Pictures - 1));
  if (hdr) warnings.push_back(Message(MessageId::HdrWrittenAsCoded));
  if (choices.KeepProfile && !leftOut.empty()) warnings.push_back(leftOut);
  return warnings;
}

}  // namespace

std::vector<std::string> ResampleAndSave(WorkingState& state, const TFileOrder& order, TFileWork& work,
                                         bool turnedUpright) {
  const Choices& choices = order.FileChoices;
  // 1. The output size, and for "Fill box" the window it is made of, cut
  // out of the source.
  TBitmap& target = state.TargetBitmap;
  const TPictureSize source{state.SourceBitmap.Width(), state.SourceBitmap.Height()};
  SizeTarget(target, choices, source.Width, source.Height);
  state.SourceBitmap.CropTo(SourceWindowFor(choices, source));
  work.Step();

  // 2. The resize.
  if (state.UsePlaneStretcher) {
    PlaneStretch(state);
  } else if (choices.LinearLight) {
    // Grayscale files decode to a palette picture.
    state.SourceBitmap.SetPixelFormat(pf24bit);
    LinearLightStretch(state.SourceBitmap, target, state.SelectedKernel, kStretchRadius, state.ResizeScratch.Stretch,
                       StretchPath::Automatic, state.ResizeThreads);
  } else {
    FilteredStretch(state.SourceBitmap, target, state.SelectedKernel, kStretchRadius, state.ResizeScratch.Stretch,
                    {StretchPath::Automatic, state.ResizeThreads, WeightsOf(choices)});
  }
  work.Step();

  // 3. Encode and write.
  return WriteTarget(state, order, work, turnedUpright);
}
