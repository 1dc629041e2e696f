// Output file names: the input's name with the addition in front and the
// extension written as ".jpg".
#pragma once

#include <string>

// Text without its first `front` and its last `back` characters (empty when
// they overlap).
std::string CutTail(const std::string& text, int front, int back);

// The directory part of a name: everything up to and including its last "/"
// (empty when there is none). Backslash and colon are ordinary file-name
// characters here.
std::string DirectoryPart(const std::string& fileName);
// What follows the directory part.
std::string FileNamePart(const std::string& fileName);

// Directory part + addition + file-name part without its last three
// characters + "jpg". The batch passes only names ending in ".jpg" in any
// letter case, so this keeps the name and writes the extension in lower case.
std::string OutputName(const std::string& inputName, const std::string& addition);
