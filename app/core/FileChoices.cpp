#include "app/core/FileChoices.h"
