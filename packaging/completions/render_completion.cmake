# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a completion script from its template with the target table the built
# kedrow-cli prints and the option table kedrow_option_table prints (cli/option_table.cpp),
# so that the completions offer exactly the program's targets and options: bash's option
# lists are written in, and a zsh or fish template that misses an option of the table fails
# the build.
#
#   cmake -DCLI=kedrow-cli -DOPTIONS="[emulator] kedrow_option_table" -DTEMPLATE=file.in
#         -DOUTPUT=file -P render_completion.cmake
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

separate_arguments(options_command UNIX_COMMAND "${OPTIONS}")
execute_process(
  COMMAND ${options_command}
  OUTPUT_VARIABLE option_table
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR option_table STREQUAL "")
  message(FATAL_ERROR "'${OPTIONS}' failed (${status})")
endif()
string(REPLACE "\n" ";" option_lines "${option_table}")
foreach(line IN LISTS option_lines)
  if(line STREQUAL "")
    continue()
  endif()
  # The command, then its options; or "option", an option's long name and the commands that
  # take it.
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words key)
  if(key STREQUAL "option")
    list(POP_FRONT words name)
    string(TOUPPER "${name}" name)
    list(JOIN words " " KEDROW_CLI_TAKING_${name})
    continue()
  endif()
  list(JOIN words " " names)
  string(TOUPPER "${key}" key)
  string(REPLACE "-" "_" key "${key}")
  set(KEDROW_CLI_OPTIONS_${key} "${names}")
  # The long names alone, for zsh's _arguments forms by name.
  string(REGEX MATCHALL "--[a-z-]+" longs "${names}")
  string(REPLACE "--" "" longs "${longs}")
  list(JOIN longs " " KEDROW_CLI_LONG_${key})
endforeach()
# The short options that take a value, as one bracket of letters: "-tcm" is -t cm.
string(REGEX MATCHALL "-[a-z] " shorts "${KEDROW_CLI_OPTIONS_VALUES} ")
string(REPLACE "-" "" shorts "${shorts}")
string(REPLACE " " "" shorts "${shorts}")
string(REPLACE ";" "" KEDROW_CLI_SHORT_VALUES "${shorts}")

# zsh and fish describe each option in their own words (the commands that take it are written
# in from the table): each must describe every option.
file(READ ${TEMPLATE} template)
string(REGEX MATCHALL "--[a-z-]+" long_names "${KEDROW_CLI_OPTIONS_FROM_MM} ${KEDROW_CLI_OPTIONS_TO_MM} ${KEDROW_CLI_OPTIONS_TARGETS}")
list(REMOVE_DUPLICATES long_names)
foreach(name IN LISTS long_names)
  string(SUBSTRING "${name}" 2 -1 bare)
  if(TEMPLATE MATCHES "zsh" AND NOT template MATCHES "arg_${bare}=")
    message(FATAL_ERROR "${TEMPLATE} lacks the option ${name} of kedrow-cli's table")
  elseif(TEMPLATE MATCHES "fish" AND NOT template MATCHES "-l ${bare}[ \n]")
    message(FATAL_ERROR "${TEMPLATE} lacks the option ${name} of kedrow-cli's table")
  endif()
endforeach()

configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
# The table beside the scripts, for tests/completions/check_completions.sh to expect.
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(WRITE ${output_dir}/kedrow-cli.options "${option_table}")
