// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileErrors.h"

#include <cstring>

#include "messages/Messages.h"

// Words each error's message during construction: an empty reason picks the row without one, any
// other reason is passed along after the file name.
EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : std::runtime_error(reason.empty() ? Message(MessageId::FileCannotBeOpened, fileName)
                                        : Message(MessageId::FileCannotBeOpenedBecause, fileName, reason)) {}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : std::runtime_error(reason.empty() ? Message(MessageId::FileCannotBeCreated, fileName)
                                        : Message(MessageId::FileCannotBeCreatedBecause, fileName, reason)) {}

// ENOSPC becomes "No space left on device" here. The text is copied at once, since a later
// strerror call may overwrite it.
EFCreateError::EFCreateError(const std::string& fileName, int errorNumber)
    : EFCreateError(fileName, std::string(std::strerror(errorNumber))) {}
