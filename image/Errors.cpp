// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/Errors.h"

#include "messages/Messages.h"

// Without words from the library, the message with the code alone is chosen, so that no text ends
// in an empty quotation.
EJPEG::EJPEG(int code, const std::string& libraryText)
    : std::runtime_error(libraryText.empty() ? Message(MessageId::JpegError, code)
                                             : Message(MessageId::JpegErrorSaying, code, libraryText)),
      code_(code) {}

// The three numbers are kept beside the finished message, so that a caller can read them without
// parsing translated text.
EPictureTooLarge::EPictureTooLarge(std::uint64_t width, std::uint64_t height, std::uint64_t limit)
    : std::runtime_error(Message(MessageId::PictureBeyondPixelLimit, width, height, limit)),
      width_(width),
      height_(height),
      limit_(limit) {}

ETooManyScans::ETooManyScans(int limit) : std::runtime_error(Message(MessageId::TooManyScans, limit)) {}

ETooMuchScanWork::ETooMuchScanWork(std::uint64_t passes)
    : std::runtime_error(Message(MessageId::TooMuchScanWork, passes)) {}

// Takes the size that was asked for, since the picture itself may be smaller or already emptied.
ENotEnoughMemory::ENotEnoughMemory(std::uint64_t width, std::uint64_t height)
    : std::runtime_error(Message(MessageId::NoMemoryForPicture, width, height)) {}
