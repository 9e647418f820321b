# Registers a GoogleTest program with CTest: flight_discover_tests(target TEST_PREFIX prefix
# [PROPERTIES ...] [DISCOVERY_TIMEOUT s]), with gtest_discover_tests' meaning.
#
# On the machine itself every case is a CTest entry of its own. Under an emulator (qemu-user,
# Wine) starting a Qt program costs up to a second and a half, more than most cases take, so
# there the program instead runs as FLIGHT_EMULATED_SHARDS entries (prefix, program and
# ".Shard1of4", ...), each running its share of the cases through GoogleTest's sharding: every
# case still runs, in parallel, with one start per share; a failure names its case in the
# entry's output.
set(FLIGHT_EMULATED_SHARDS 4 CACHE STRING
    "CTest entries per GoogleTest program under an emulator")

function(flight_discover_tests target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    gtest_discover_tests(${target} ${ARGN})
    return()
  endif()
  cmake_parse_arguments(arg "" "TEST_PREFIX;DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  set(count ${FLIGHT_EMULATED_SHARDS})
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    # Named by the program too: a folder may have more than one under the same prefix.
    set(name "${arg_TEST_PREFIX}${target}.Shard${number}of${count}")
    # A target named as the command runs through CMAKE_CROSSCOMPILING_EMULATOR.
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    # The properties as name, values...: a quoted list of values arrives split into its items.
    set(property "")
    foreach(item IN LISTS arg_PROPERTIES)
      if(item MATCHES "^[A-Z_]+$")
        set(property ${item})
      else()
        set_property(TEST ${name} APPEND PROPERTY ${property} ${item})
      endif()
    endforeach()
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 GTEST_TOTAL_SHARDS=${count} GTEST_SHARD_INDEX=${index})
  endforeach()
endfunction()
