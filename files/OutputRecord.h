// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// How an earlier output of this program is recognised: a hidden record
// beside the outputs (".skalora-outputs" in each folder that holds them)
// lists, for every output written there, its name, the name of its photo,
// its size and a 64-bit hash of its content. A file is an earlier output
// only when the record of its folder names it and its size and hash are
// the recorded ones, so a photo the program did not write is never taken
// for one (a name alone says nothing: cameras and phones name bursts
// "IMG_1234_1.jpg"), and an output changed since is a photo again.
//
// A record beside the outputs rather than a mark inside them: the outputs'
// bytes stay what they always were (byte for byte those of earlier versions
// and of cjpeg), and the record goes wherever the folder is copied (cp -r,
// rsync -a and file managers copy hidden files). It only ever grows by
// whole lines, appended in one write under a lock, so a crash leaves at
// most one line cut short, which reading passes over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The record's name in each folder of outputs.
inline constexpr char kOutputRecordName[] = ".skalora-outputs";

// The 64-bit FNV-1a hash of the bytes.
std::uint64_t ContentHash(const std::uint8_t* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325u);

// The size and hash of the content of the open file `fd` (read with pread
// from its start); none when it cannot be read.
struct TContent {
  std::uint64_t Size = 0;
  std::uint64_t Hash = 0;
};
std::optional<TContent> ContentOf(int fd);

// The name of the photo whose output the file `name` in the open folder
// `folder` is, as the folder's record knows it; none when the record does
// not name it with the file's size and hash (or there is no record).
// Records once read are kept for the process and read on only by what was
// appended since, so asking for each file of a large folder stays cheap.
std::optional<std::string> EarlierOutputOf(int folder, const std::string& name);

// Notes in the record of the open folder `folder` that `name` is the
// output of the photo named `photo` (its file name), with `content`.
// False when the record cannot be written.
bool RecordOutput(int folder, const std::string& name, const std::string& photo, const TContent& content);
