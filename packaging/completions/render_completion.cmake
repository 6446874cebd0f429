# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a completion script from its template with the target table the built
# kedrow-cli prints, so that the completions offer exactly the program's targets.
#
#   cmake -DCLI=kedrow-cli -DTEMPLATE=file.in -DOUTPUT=file -P render_completion.cmake
execute_process(
  COMMAND ${CLI} targets
  OUTPUT_VARIABLE KEDROW_CLI_TARGETS
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR KEDROW_CLI_TARGETS STREQUAL "")
  message(FATAL_ERROR "'${CLI} targets' failed (${status})")
endif()
string(REGEX REPLACE "\n$" "" KEDROW_CLI_TARGETS "${KEDROW_CLI_TARGETS}")

# The table stands in quoted here-documents and a single-quoted fish string, which
# a quote or a backslash would end or change.
if(KEDROW_CLI_TARGETS MATCHES "['\\\\]")
  message(FATAL_ERROR "a target name holds a quote or a backslash: quote the table")
endif()

configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
