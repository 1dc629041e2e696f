/*
 * Puts together the messages of the image errors while the exceptions are constructed and stores
 * them in the std::runtime_error base, so that what() returns finished text. Reasons pass through
 * WithReason, which adds the colon only when something follows it.
 */
#include "image/Errors.h"

#include <cstring>

namespace {

// ": reason", or nothing for no reason.
std::string WithReason(const std::string& reason) { return reason.empty() ? std::string() : ": " + reason; }

}  // namespace

EJPEG::EJPEG(int code, const std::string& libraryText)
    : std::runtime_error("JPEG-Fehler #" + std::to_string(code) + WithReason(libraryText)), code_(code) {}

// The text uses the parameters, because the base class is initialised before width_, height_ and
// limit_ hold their values.
EPictureTooLarge::EPictureTooLarge(std::uint64_t width, std::uint64_t height, std::uint64_t limit)
    : std::runtime_error("the picture is " + std::to_string(width) + " × " + std::to_string(height) +
                         " pixels, more than the limit of " + std::to_string(limit) + " pixels"),
      width_(width),
      height_(height),
      limit_(limit) {}

ETooManyScans::ETooManyScans(int limit)
    : std::runtime_error("the file has more than " + std::to_string(limit) + " scans") {}

ETooMuchScanWork::ETooMuchScanWork(std::uint64_t passes)
    : std::runtime_error("the file's scans pass over its picture more than " + std::to_string(passes) + " times") {}

ENotEnoughMemory::ENotEnoughMemory(std::uint64_t width, std::uint64_t height)
    : std::runtime_error("not enough memory for a " + std::to_string(width) + " × " + std::to_string(height) +
                         " picture") {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : std::runtime_error("Datei " + fileName + " kann nicht geöffnet werden" + WithReason(reason)) {}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : std::runtime_error("Datei " + fileName + " kann nicht erstellt werden" + WithReason(reason)) {}

// The text from strerror is copied into a string at once, since a later call may overwrite it;
// being a string, it also selects the constructor above.
EFCreateError::EFCreateError(const std::string& fileName, int errorNumber)
    : EFCreateError(fileName, std::string(std::strerror(errorNumber))) {}
