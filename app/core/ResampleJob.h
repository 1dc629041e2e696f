// The resample job: the "Resample" page's per-file work. Decodes a JPEG
// file and resizes it into TargetBitmap at once, with the filtered two-pass
// stretch or the plane-mapped stretcher, and writes the result beside the
// input. Three progress steps a file. ResampleAndSave resizes a picture
// decoded whole into SourceBitmap instead, to the same bytes.
#pragma once

#include <string>

#include "app/core/FileChoices.h"
#include "app/core/JobHost.h"
#include "app/core/WorkingState.h"

// FilterBox's items.
constexpr int kFilterSharp = 0;      // "sharp - slow": Lanczos3
constexpr int kFilterNormal = 1;     // "normal - slow": Mitchell
constexpr int kFilterVerySharp = 2;  // "very sharp - fast": plane-mapped stretcher

// Once per batch, before the first name, whatever the active page: picks the
// resizing method from the Filter box. With no item chosen the kernel keeps
// its value (and, before any batch chose one, the resample job refuses to run).
void PrepareResampleBatch(WorkingState& state, int filterChoice);

// Why the resample job cannot run with these choices ("Choose ..."), or
// empty when it can. Only a hand-edited settings file leaves the Filter box
// or "Resize to" without a chosen item.
std::string ResampleRefusal(const WorkingState& state, const FileChoices& choices);

// One file of the batch: reads the controls and the file, decodes and
// resizes it into TargetBitmap (sized as ResampleAndSave sizes it), then
// asks the overwrite question, takes two steps and writes as
// ResampleAndSave does. A decoding error ends the work before the question
// and before any progress step; every error goes on to the caller.
void ProcessResampleFile(WorkingState& state, JobHost& host, const std::string& fileName);

// Resizes the decoded SourceBitmap and writes it beside `fileName`, in this
// order: the overwrite question (empty addition only), SetTargetSize, step,
// resize, step, output name, quality, the JPEG object takes TargetBitmap's
// picture, WriteJpegFile, step (also when encoding or writing fails).
void ResampleAndSave(WorkingState& state, JobHost& host, const FileChoices& choices,
                     const std::string& fileName);
