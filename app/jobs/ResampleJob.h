// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// The resample job: the "Resample" page's per-file work. Decodes a JPEG
// file and resizes it into TargetBitmap at once, with the filtered two-pass
// stretch or the plane-mapped stretcher, and writes the result in its place
// (the order's OutputPlace). Three progress steps a file. ResampleAndSave
// resizes a picture decoded whole into SourceBitmap instead, to the same
// bytes.
#pragma once

#include <string>

#include <vector>

#include "app/batch/FileOrder.h"
#include "app/batch/FileResult.h"
#include "app/batch/FileWork.h"
#include "app/choices/Choices.h"
#include "app/jobs/WorkingState.h"

// Once per batch, before the first name, whatever the active page: picks the
// resizing method from the Filter. With no filter chosen the kernel keeps
// its value (and, before any batch chose one, the resample job refuses to run).
void PrepareResampleBatch(JobSetup& setup, ResizeFilter filter);

// Why the resample job cannot run with these choices ("Choose ..."), or
// empty when it can. Only a hand-edited settings file leaves the Filter box
// or "Resize to" without a chosen item.
std::string ResampleRefusal(const JobSetup& setup, const Choices& choices);

// One file of the batch, its `order` (choices as order.FileChoices): reads
// the file (refusing pictures above choices.MaxPixels), decodes and
// resizes it into TargetBitmap at once (sized as ResampleAndSave sizes it,
// reading only the window that "Fill box" keeps), then takes two steps and
// writes as ResampleAndSave does. A picture that its
// EXIF says is stored on its side or mirrored (choices.AutoOrient) is
// decoded whole into SourceBitmap instead, turned upright and handed to
// ResampleAndSave, so that "Resize to" applies to the upright picture
// (in linear light too, with the same passes). A decoding error ends
// the work before any progress step, as does damaged data with
// choices.Strict; otherwise the decoder's warnings come back in the result
// of the written file. Memory running out becomes ENotEnoughMemory with the
// picture's size. Every error becomes the result's failure.
// A photo of another kind than JPEG (HEIF, PNG, TIFF, WebP, by its name) is
// read by TPhotoFile (its content checked against its name), its output
// size checked and its memory waited for as for JPEG, decoded whole (an
// alpha channel onto choices.Background), turned upright (HEIF by its own
// transforms; others as TIFF's Orientation or the EXIF says, with
// choices.AutoOrient) and handed to ResampleAndSave, which carries its
// profile and information by the JPEG's rules. Its warnings: its
// library's, the pictures left out of an animated or multi-page file, HDR
// written as coded, a profile left out.
TFileResult ProcessResampleFile(WorkingState& state, const TFileOrder& order, TFileWork& work);

// Resizes the decoded SourceBitmap and writes it as the order's output, in
// this order: SetTargetSize (never above the source's size with
// choices.NeverEnlarge), the source cut to the window the output is made of
// ("Fill box", SourceWindowFor), step, resize (in linear light with
// choices.LinearLight and a filter), step, output name (claimed through
// `work`), quality, the JPEG object
// takes TargetBitmap's picture, WriteJpegFile dated state.InputTimes (which
// ProcessResampleFile takes before it reads the file, when choices.KeepDate)
// with what the photo choices carry of the file the JPEG object read last (OutputSegments;
// `turnedUpright`: SourceBitmap was turned from that file's stored
// orientation), step. A stop request is honoured before anything is
// written. Returns what the photo choices could not carry (warnings); every
// error is thrown.
std::vector<std::string> ResampleAndSave(WorkingState& state, const TFileOrder& order, TFileWork& work,
                                         bool turnedUpright = false);
