// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/OutputPlace.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "files/FileNames.h"
#include "files/FolderDescriptors.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

// The name without its extension (from its last dot; a name without a dot
// is all stem).
std::string Stem(const std::string& fileName) { return fileName.substr(0, fileName.rfind('.')); }
// Takes up where Stem stops, so the two put together give the whole name again: "photo.JPG" gives
// ".JPG", and a name without a dot gives an empty extension.
std::string Extension(const std::string& fileName) { return fileName.substr(Stem(fileName).size()); }

bool AtTheEnd(const TOutputRule& rule) { return rule.At == AdditionPlace::End; }

}  // namespace

// The values fill TOutputRule in the order its members are declared, so a member moved or put in
// between there has to be moved here too.
TOutputRule TOutputRule::Of(const Choices& choices) {
  return {choices.Addition, choices.AdditionAt, choices.OutputFolder, choices.ActivePage == Page::Resample};
}

TOutputPlace OutputPlace(const std::string& input, const TOutputRule& rule) {
  TOutputPlace place;
  place.Folder = rule.Folder.empty() ? DirectoryPart(input) : WithTrailingSlash(rule.Folder);
  const std::string name = FileNamePart(input);
  const std::string extension = Extension(name);
  const std::optional<TPhotoType> type = PhotoTypeOfName(name);
  // This test comes before the one for an empty addition, because another kind of photo changes
  // its extension even without one: "a.png" becomes "a.jpg" and so never counts as replacing its
  // input.
  if (type && *type != TPhotoType::Jpeg)
    place.Name = (AtTheEnd(rule) ? Stem(name) + rule.Addition : rule.Addition + Stem(name)) + ".jpg";
  else if (rule.Addition.empty())
    place.Name = name;
  else if (AtTheEnd(rule))
    place.Name = Stem(name) + rule.Addition + extension;
  else if (rule.LowerCaseJpg && extension.size() == 4 && JpegExtension(name).size() == 4)
    place.Name = rule.Addition + Stem(name) + ".jpg";
  else
    place.Name = rule.Addition + name;
  // The names are compared first, as that needs no look at the file system; only equal names have
  // their folders resolved, which finds an output folder that is the input's own under another
  // spelling or through a link.
  place.ReplacesInput = place.Name == name && NormalizedFileName(place.Path()) == NormalizedFileName(input);
  return place;
}

std::string MirroredOutputFolder(const std::string& outputFolder, const std::string& subfolder) {
  if (outputFolder.empty() || subfolder.empty()) return outputFolder;
  return WithTrailingSlash(outputFolder) + subfolder;
}

std::string AdditionRefusal(const std::string& addition) {
  if (addition.find('/') != std::string::npos)
    return Message(MessageId::AdditionHoldsSlash, PrintableText(addition));
  // A NUL ends the name that the file system sees, so outputs would land on
  // another name (all of a batch on one); a line break or escape in a
  // name garbles every list and message that shows it.
  if (HoldsControlCharacter(addition))
    return Message(MessageId::AdditionHoldsControl, PrintableText(addition));
  return {};
}

// Works in two stages: the first `named` bytes are made as an ordinary path, in which links are
// followed, and only the rest is walked link by link. With the default `named` the whole path is
// the first stage.
std::string MakeOutputFolder(const std::string& folder, std::size_t named, std::vector<std::string>* made) {
  if (folder.empty()) return {};
  const std::string given = folder.substr(0, std::min(named, folder.size()));
  std::error_code error;
  std::filesystem::create_directories(given, error);
  if (!error && std::filesystem::is_directory(given, error)) {
    if (named >= folder.size()) return {};
    std::string link;
    if (MakeWalkedFolder(folder, named, &link, made).IsOpen()) return {};
    if (!link.empty()) return Message(MessageId::OutputSubfolderIsLink, PrintableText(link));
    // errno has to be read before any other call can change it. Should it be 0, the error counts
    // as none and the next line puts in "not a directory", so the message still gives a reason.
    error = std::error_code(errno, std::generic_category());
  }
  if (!error) error = std::make_error_code(std::errc::not_a_directory);
  return Message(MessageId::CannotMakeOutputFolder, folder, error.message());
}

std::string NormalizedFileName(const std::string& name) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(name, ec).string();
  if (ec) return name;
  const std::string directory = DirectoryPart(absolute);
  char resolved[PATH_MAX];
  // Only the directory is resolved, so the file itself need not exist, and a link to a file keeps
  // its own name. When the directory cannot be resolved, "." and ".." are removed from the text
  // alone.
  if (realpath(directory.c_str(), resolved) == nullptr)
    return std::filesystem::path(absolute).lexically_normal().string();
  return WithTrailingSlash(resolved) + FileNamePart(absolute);
}
