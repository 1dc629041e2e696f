# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Run in script mode just before a program is linked (see LinkStamp.cmake):
# writes the time as seconds since 1970 UTC into a C object at OBJECT.
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH instead of the clock when it is
# set, which keeps reproducible builds reproducible.
string(TIMESTAMP seconds "%s" UTC)
get_filename_component(directory "${OBJECT}" DIRECTORY)
get_filename_component(name "${OBJECT}" NAME_WLE)
# The value keeps the low 32 bits, as the reader's 32-bit stamps do.
file(WRITE "${directory}/${name}.c"
  "/* Written at link time. */\n"
  "const unsigned int skalora_link_time_stamp = (unsigned int)${seconds}ULL;\n")
# Compiled by its bare name in its own directory, so the object names no path.
execute_process(
  COMMAND "${COMPILER}" -c "${name}.c" -o "${name}.o"
  WORKING_DIRECTORY "${directory}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Could not compile the link time stamp ${directory}/${name}.c")
endif()
