# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# skalora_stamp_link_time(TARGET): stamps the time of each link of TARGET into
# the program, where BuildTimeStamp() (LinkTimeStamp.h) reads it.
#
# Right before the linker runs, WriteLinkStamp.cmake writes a one-line C file
# holding the time and compiles it; the linker takes the object in. So only a
# relink of TARGET pays for the stamp, and a build that relinks nothing keeps
# the stamp it has. SOURCE_DATE_EPOCH, when set, replaces the clock.
function(skalora_stamp_link_time target)
  set(object "${CMAKE_CURRENT_BINARY_DIR}/${target}_link_stamp.o")
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND "${CMAKE_COMMAND}" "-DCOMPILER=${CMAKE_C_COMPILER}" "-DOBJECT=${object}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteLinkStamp.cmake"
    COMMENT "Stamping the link time into ${target}"
    VERBATIM)
  target_link_options(${target} PRIVATE "${object}")
endfunction()
