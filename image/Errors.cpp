#include "image/Errors.h"

EJPEG::EJPEG(int code)
    : std::runtime_error("JPEG-Fehler #" + std::to_string(code)), code_(code) {}

EFOpenError::EFOpenError(const std::string& fileName)
    : std::runtime_error("Datei " + fileName + " kann nicht geöffnet werden") {}

EFCreateError::EFCreateError(const std::string& fileName)
    : std::runtime_error("Datei " + fileName + " kann nicht erstellt werden") {}
