# Read by CTest, not by the build: lists the test program's tests and adds one CTest entry per
# test suite (or per test, for a program that asks for it), each running in a process of its own.
# The listing is kept beside the program and made again only when the program is newer, so that
# a run of CTest starts every sanitizer program once at most to learn its tests.
#
# A process per suite rather than per test: a sanitizer program spends a good half second
# starting and checking for leaks at exit, which for some 1600 tests was more than half of
# the whole test run on a two-core machine.
cmake_policy(VERSION 3.25)

# A program that runs in a suite root names the CTest setup step of that root (`fixture`), which
# every entry then requires. `long_entries` names the entries that take longest, longest first;
# those of this program get a cost by their place in it, so that CTest starts them before the
# others (a fresh build tree has no times of an earlier run to order by).
function(zarn_suite_entries program workdir labels granularity listing fixture long_entries)
  if(NOT EXISTS "${program}")
    add_test("${listing}_NOT_BUILT" "${program}")
    return()
  endif()
  if(NOT EXISTS "${listing}" OR "${program}" IS_NEWER_THAN "${listing}")
    execute_process(COMMAND "${program}" --gtest_list_tests
      WORKING_DIRECTORY "${workdir}" OUTPUT_VARIABLE output RESULT_VARIABLE status TIMEOUT 60)
    if(NOT status EQUAL 0)
      # An entry that fails, naming the program, instead of silently losing its tests.
      file(WRITE "${listing}" "add_test([==[${program} --gtest_list_tests]==] \"${program}\" --gtest_list_tests)\n")
      include("${listing}")
      return()
    endif()
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(properties "WORKING_DIRECTORY \"${workdir}\"")
    if(NOT labels STREQUAL "")
      string(APPEND properties " LABELS \"${labels}\"")
    endif()
    if(NOT fixture STREQUAL "")
      string(APPEND properties " FIXTURES_REQUIRED \"${fixture}\"")
    endif()
    set(text "")
    set(suite "")
    foreach(line IN LISTS lines)
      # Type and value parameters follow as comments: "  Case/0  # GetParam() = 3".
      string(REGEX REPLACE " *#.*$" "" line "${line}")
      set(name "")
      if(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        if(granularity STREQUAL "suite" AND NOT suite MATCHES "^DISABLED_")
          set(name "${suite}")
          set(filter "${suite}.*")
        endif()
      elseif(line MATCHES "^  ([^ ]+)$" AND granularity STREQUAL "test" AND NOT suite STREQUAL "")
        set(test "${suite}.${CMAKE_MATCH_1}")
        if(NOT test MATCHES "(^|\\.)DISABLED_")
          set(name "${test}")
          set(filter "${test}")
        endif()
      endif()
      if(NOT name STREQUAL "")
        string(APPEND text "add_test([==[${name}]==] \"${program}\" [==[--gtest_filter=${filter}]==])\n")
        string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
      endif()
    endforeach()
    file(WRITE "${listing}" "${text}")
  endif()
  include("${listing}")
  file(READ "${listing}" defined)
  list(LENGTH long_entries cost)
  foreach(name IN LISTS long_entries)
    string(FIND "${defined}" "add_test([==[${name}]==]" at)
    if(at GREATER -1)
      set_tests_properties("${name}" PROPERTIES COST ${cost})
    endif()
    math(EXPR cost "${cost} - 1")
  endforeach()
endfunction()
