/*
 * Sets the application-wide icon, which windows without their own inherit.
 */
#include "app/ui/Application.h"

#include <QApplication>

#include "app/ui/ProgramIcon.h"

void SetUpApplication() { QApplication::setWindowIcon(ProgramIcon()); }
