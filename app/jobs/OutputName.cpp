#include "app/jobs/OutputName.h"

#include <algorithm>

#include "image/FileNames.h"
#include "image/PrintableText.h"

std::string CutTail(const std::string& text, int front, int back) {
  // First the rightmost length - front characters, then the leftmost
  // (their length - back) of those; negative counts take nothing.
  const int length = static_cast<int>(text.size());
  const int right = std::clamp(length - front, 0, length);
  const std::string tail = text.substr(static_cast<std::size_t>(length - right));
  const int left = std::clamp(right - back, 0, right);
  return tail.substr(0, static_cast<std::size_t>(left));
}

std::string AdditionRefusal(const std::string& addition) {
  const std::string shown = "The name addition \"" + PrintableText(addition) + "\"";
  if (addition.find('/') != std::string::npos)
    return shown + " holds a \"/\". It is put in front of file names and cannot lead into another folder; "
                   "remove the \"/\".";
  // A NUL ends the name that the file system sees, so outputs would land on
  // another name (all of a batch on one); a line break or escape in a
  // name garbles every list and message that shows it.
  if (HoldsControlCharacter(addition))
    return shown + " holds a control character. It is put in front of file names, which would not be the "
                   "names shown; remove it.";
  return {};
}

std::string OutputName(const std::string& inputName, const std::string& addition) {
  if (addition.empty()) return inputName;
  if (JpegExtension(inputName).size() == 5) return OutputNameKeepingExtension(inputName, addition);  // ".jpeg"
  return DirectoryPart(inputName) + addition + CutTail(FileNamePart(inputName), 0, 3) + "jpg";
}

std::string OutputNameKeepingExtension(const std::string& inputName, const std::string& addition) {
  return DirectoryPart(inputName) + addition + FileNamePart(inputName);
}
