// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/batch/WorkerCount.h"

#include <algorithm>

#include "threads/Cores.h"

int DefaultWorkerCount() { return std::min(UsableCores(), kMaxWorkers); }
