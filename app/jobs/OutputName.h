// Output file names: the input's name with the addition in front. The
// addition is part of a file name, never a path.
#pragma once

#include <string>

// Text without its first `front` and its last `back` characters (empty when
// they overlap).
std::string CutTail(const std::string& text, int front, int back);

// Why an addition cannot be put in front of file names, naming it: it
// holds a "/" (outputs would land in another folder or replace other files)
// or a control character (a NUL cuts the name the file system sees, so
// outputs would replace other files); empty when it can.
std::string AdditionRefusal(const std::string& addition);

// The "Resample" page's output: directory part + addition + file-name part
// without its last three characters + "jpg" for a name ending in ".jpg" in
// any letter case, which so keeps the name and writes the extension in lower
// case; a name ending in ".jpeg" keeps its whole file-name part, the
// extension as it is spelt. An empty addition gives the input's own name as
// it is (letter case kept): the output replaces its input and nothing else.
std::string OutputName(const std::string& inputName, const std::string& addition);

// The "Fixed Ratio" page's output: directory part + addition + file-name
// part, the extension kept as it is.
std::string OutputNameKeepingExtension(const std::string& inputName, const std::string& addition);
