/*
 * Splits a path just after its last slash, so that both parts joined give it back: "a/b.jpg"
 * becomes "a/" and "b.jpg".
 */
#include "image/FileNames.h"

std::string DirectoryPart(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& fileName) { return fileName.substr(DirectoryPart(fileName).size()); }

std::string WithTrailingSlash(std::string directory) {
  // Empty stays empty: a slash would make it the root.
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}
