// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// When was a program built? Two sources answer it:
//
// - ReadLinkTimeStamp reads the link time of a PE (Windows) executable from
//   its COFF file header, or, for linkers that write a fixed stamp there,
//   from the time stamp of its resource directory.
// - BuildTimeStamp is the link time that our own build stamps into every
//   program linked with skalora_stamp_link_time() (see LinkStamp.cmake). The
//   Linux program is an ELF file, which the PE reader cannot date.
//
// All times are seconds since 1970-01-01 00:00:00 UTC, unsigned 32 bits.
#pragma once

#include <cstdint>
#include <string>

// The value some linkers write instead of the real link time
// (708992537 s: 19 June 1992, 22:22:17 UTC).
constexpr std::uint32_t kFixedLinkTimeStamp = 0x2A425E19;

// The link time of the PE file `fileName`. Never fails: a file that cannot be
// opened or holds no PE header gives 0; a file with the fixed stamp whose
// resource directory cannot be found or dated gives kFixedLinkTimeStamp.
// Reads are bounded by the file's size, whatever its headers claim.
std::uint32_t ReadLinkTimeStamp(const std::string& fileName);

// The link time stamped into the running program, or 0 when this program was
// linked without a stamp.
std::uint32_t BuildTimeStamp();

// The build time of the running program: its stamp, else the link time in its
// own file read as a PE file (0 for a program that carries neither).
std::uint32_t RunningProgramTimeStamp();
