// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of picture a file's bytes hold, by their first bytes (their
// signature), and how a message names each kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "files/FileNames.h"
#include "files/FolderDescriptors.h"

// JPEG's start marker, PNG's signature, TIFF's byte-order mark (BigTIFF
// too), WebP's RIFF form, an ISO media file whose brands name HEIF or AVIF;
// none for anything else.
std::optional<TPhotoType> PhotoTypeOfContent(std::span<const std::uint8_t> data);

// The same for the first bytes of a file (the folders after its first
// `named` bytes entered without following a link, as ReadWholeFile enters
// them); none also when it cannot be read.
std::optional<TPhotoType> PhotoTypeOfFile(const std::string& fileName, std::size_t named = kWholeNameGiven);

// "JPEG", "HEIF", "PNG", "TIFF", "WebP".
std::string PhotoTypeName(TPhotoType type);
