# Read by CTest, not by the build: adds the CTest entries of one test program. A program runs
# whole as one entry; a program that asks for it gets one entry per test instead, each in a
# process of its own, from a listing of its tests that is kept beside the program and made again
# only when the program is newer.
#
# A process per program rather than per test suite: a sanitizer program spends a good third of a
# second starting and checking for leaks at exit, which for some 780 suites was about a third of
# the whole test run on a two-core machine. The tests of a program must therefore pass in one
# process, in their order; a test that needs the process as it starts lives in a program of its
# own.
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
  set(properties "WORKING_DIRECTORY \"${workdir}\"")
  if(NOT labels STREQUAL "")
    string(APPEND properties " LABELS \"${labels}\"")
  endif()
  if(NOT fixture STREQUAL "")
    string(APPEND properties " FIXTURES_REQUIRED \"${fixture}\"")
  endif()
  if(granularity STREQUAL "program")
    get_filename_component(name "${program}" NAME)
    file(WRITE "${listing}" "add_test([==[${name}]==] \"${program}\")\n"
      "set_tests_properties([==[${name}]==] PROPERTIES ${properties})\n")
  elseif(NOT EXISTS "${listing}" OR "${program}" IS_NEWER_THAN "${listing}")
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
    set(text "")
    set(suite "")
    foreach(line IN LISTS lines)
      # Type and value parameters follow as comments: "  Case/0  # GetParam() = 3".
      string(REGEX REPLACE " *#.*$" "" line "${line}")
      if(line MATCHES "^([^ ].*)\\.$")
        set(suite "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
        set(test "${suite}.${CMAKE_MATCH_1}")
        if(NOT test MATCHES "(^|\\.)DISABLED_")
          string(APPEND text "add_test([==[${test}]==] \"${program}\" [==[--gtest_filter=${test}]==])\n")
          string(APPEND text "set_tests_properties([==[${test}]==] PROPERTIES ${properties})\n")
        endif()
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
