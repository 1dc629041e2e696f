// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/FileResult.h"

// Rethrows the exception in hand to sort it by type; EStopped and EToolFailure must come before
// std::exception, their base, which would catch both.
TFileResult TFileResult::OfThrown() {
  try {
    throw;
  } catch (const EStopped&) {
    return {JobEnd::Stopped, {}, {}};
  } catch (const EToolFailure& e) {
    return {JobEnd::FileFailed, e.what(), {}};
  } catch (const std::exception& e) {
    return {JobEnd::Failed, e.what(), {}};
  } catch (...) {
    return {JobEnd::Failed, Message(MessageId::UnexpectedError), {}};
  }
}
