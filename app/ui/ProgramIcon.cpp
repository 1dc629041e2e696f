#include "app/ui/ProgramIcon.h"

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/skalora-resize-%1.png").arg(size), QSize(size, size));
  return icon;
}
