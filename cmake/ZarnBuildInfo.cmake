# Build identification, fixed at configure time: the source revision, the UTC time of
# configuration and the target platform and processor.
execute_process(
  COMMAND git rev-parse HEAD
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  OUTPUT_VARIABLE ZARN_BUILD_COMMIT
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE zarn_git_result)
string(LENGTH "${ZARN_BUILD_COMMIT}" zarn_commit_length)
if(NOT zarn_git_result EQUAL 0 OR NOT ZARN_BUILD_COMMIT MATCHES "^[0-9a-f]+$"
   OR NOT zarn_commit_length EQUAL 40)
  set(ZARN_BUILD_COMMIT "0000000000000000000000000000000000000000")
endif()
string(TOLOWER "${ZARN_BUILD_COMMIT}" ZARN_BUILD_COMMIT)
# The clock is read once: two readings could straddle a second and give the build id another
# time than the one reported beside it.
string(TIMESTAMP ZARN_BUILD_TIME_UTC "%Y-%m-%dT%H:%M:%SZ" UTC)
string(REGEX REPLACE "[-:]" "" ZARN_BUILD_TIME_COMPACT "${ZARN_BUILD_TIME_UTC}")
string(TOLOWER "${CMAKE_SYSTEM_NAME}" ZARN_TARGET_PLATFORM)
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" ZARN_TARGET_ARCHITECTURE)
string(SUBSTRING "${ZARN_BUILD_COMMIT}" 0 12 zarn_commit_short)
set(ZARN_BUILD_ID "${zarn_commit_short}-${ZARN_BUILD_TIME_COMPACT}-${ZARN_TARGET_PLATFORM}-${ZARN_TARGET_ARCHITECTURE}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/build_info.h.in ${PROJECT_BINARY_DIR}/generated/build_info.h @ONLY)
