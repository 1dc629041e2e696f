// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What the photo choices carry into an output, the same on both pages.
#pragma once

#include "app/choices/Choices.h"
#include "photo/OutputSegments.h"

// The colour profile with "Keep colour profile"; the photo information with
// "Photo information:" kept, where the photo was taken only when it is not
// "all but the location".
inline TCarried CarriedBy(const Choices& choices) {
  return {choices.KeepProfile, choices.KeepMetadata, !choices.StripLocation};
}
