// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/ExistingOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "files/FileNames.h"
#include "files/FolderDescriptors.h"
#include "files/OutputRecord.h"
#include "files/PrintableText.h"
#include "messages/Messages.h"

namespace {

// Whether a file stands at `place` (its folder entered as `named` says),
// and whether it is an earlier output of the photo named `photo`.
struct TFound {
  bool There = false;
  bool EarlierOutput = false;
};

// Opens the folder once and asks both questions through its descriptor, so the answers concern one
// folder even if its path changes meanwhile.
TFound Look(const TOutputPlace& place, std::size_t named, const std::string& photo) {
  const TFileDescriptor folder = OpenWalkedFolder(place.Folder, named);
  struct stat status {};
  // A folder that cannot be opened counts as no file there. AT_SYMLINK_NOFOLLOW looks at a link
  // itself, so even a dangling one is found.
  if (!folder.IsOpen() || fstatat(folder.Get(), place.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
  const std::optional<std::string> of = EarlierOutputOf(folder.Get(), place.Name);
  // An earlier output of another photo gives {true, false}, so it is as much in the way as a
  // foreign file.
  return {true, of && *of == photo};
}

// A file there is in the way unless it may go.
bool MayGo(const TFileOrder& order, const TFound& found) {
  return found.EarlierOutput || order.ReplaceExisting || (order.Output.ReplacesInput && order.OverwriteConfirmed);
}

}  // namespace

TExistingOutputs ExistingOutputsOf(const std::vector<TBatchName>& names, const Choices& choices) {
  TExistingOutputs existing;
  for (const TBatchName& name : names) {
    if (!name.SkipReason.empty() || !name.Failure.empty()) continue;
    Choices placed = choices;
    placed.OutputFolder = MirroredOutputFolder(choices.OutputFolder, name.Subfolder);
    const TFileOrder order = FileOrderOf(name.Name, placed);
    // The photo itself: the overwrite question is asked for it.
    if (order.Output.ReplacesInput) continue;
    // The length of the part that was named: for "/web" with subfolder "day1/" it is 5 ("/web/"),
    // so day1 is entered without following a link.
    const std::size_t named =
        choices.OutputFolder.empty() ? kWholeNameGiven : WithTrailingSlash(choices.OutputFolder).size();
    const TFound found = Look(order.Output, named, FileNamePart(name.Name));
    if (!found.There || found.EarlierOutput) continue;
    ++existing.Count;
    if (std::find(existing.Folders.begin(), existing.Folders.end(), order.Output.Folder) == existing.Folders.end())
      existing.Folders.push_back(order.Output.Folder);
  }
  return existing;
}

std::string ReplaceExistingQuestion(const TExistingOutputs& existing) {
  const std::string first = PrintableText(existing.Folders.empty() ? std::string() : existing.Folders.front());
  // Cast before subtracting: no folders give -1, where the unsigned size would wrap round. Three
  // folders give 2 others.
  const auto others = static_cast<int>(existing.Folders.size()) - 1;
  if (others <= 0) return Message(MessageId::ReplaceExistingQuestion, existing.Count, first);
  return Message(MessageId::ReplaceExistingQuestionFolders, existing.Count, first, others);
}

void StartTurn(const TFileOrder& order, TFileWork& work) {
  // The wait comes first because an earlier file of the batch may write this same output; a look
  // taken before it ended could miss that file.
  work.AwaitTurn(order.Input, order.Output.Path());
  if (const TPlaceAtWrite place = PlaceAtWrite(order); !place.InTheWay.empty()) throw std::runtime_error(place.InTheWay);
}

TPlaceAtWrite PlaceAtWrite(const TFileOrder& order) {
  const TFound found = Look(order.Output, order.OutputNamed, FileNamePart(order.Input));
  // FileThere true with an empty InTheWay means that the output will replace a file.
  if (!found.There || MayGo(order, found)) return {found.There, {}};
  return {true, Message(MessageId::OutputInTheWay, PrintableText(order.Output.Path()))};
}
