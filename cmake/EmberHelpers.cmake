# Sources of a target are every .cpp below its folder, so adding a file needs no CMake edit.
function(ember_glob_sources out dir)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder, each with our own main (tests/TestMain.cpp), which keeps
# the graphics driver loaded for the whole run. Suites whose name contains "Threaded"
# carry the label "threading" so that the ThreadSanitizer run can select them. Tests whose name
# contains "Clipboard" share the display's one clipboard, so CTest runs them one at a time. The slow
# group carries a high cost, which CTest schedules first. Its online program tests host on UDP port 10800
# and hand the address over through the clipboard, so they hold both locks.
# The time-outs only catch a hang: they leave a busy machine room, and grow with the build's slowdown
# (EMBER_BUILD_SLOWDOWN), as the tests' own hang bounds do.
# With EMBER_TESTS_THREADED_ONLY (the ThreadSanitizer run) a program is built from the files that name a
# threading suite only, and none from a folder without one.
function(ember_add_test_suite name dir)
    # Matches played in real time and long soaks: started first, so they overlap the many short tests.
    set(_slow "*Chaos*:*OnlineDesync*:*OnlineSession*:*SyncTestSoak*:*ProgramTest*:SyncTest.*:CharacterStartTest.*")
    math(EXPR _short "120 * ${EMBER_BUILD_SLOWDOWN}")
    math(EXPR _long "300 * ${EMBER_BUILD_SLOWDOWN}")
    math(EXPR _listing "60 * ${EMBER_BUILD_SLOWDOWN}")
    ember_glob_sources(_srcs ${dir})
    if(EMBER_TESTS_THREADED_ONLY)
        set(_threaded "")
        foreach(_src ${_srcs})
            # The choice is made again whenever a test file changes.
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_src})
            file(STRINGS ${_src} _named REGEX "Threaded" LIMIT_COUNT 1)
            if(_named)
                list(APPEND _threaded ${_src})
            endif()
        endforeach()
        set(_srcs ${_threaded})
        if(NOT _srcs)
            return()
        endif()
    endif()
    add_executable(${name} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
    # The code under test is built as the programs are; the test files' own code gains little from -O2,
    # which takes a fifth longer to compile than -O1.
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
    # Not position-independent: a sanitizer build's test program holds millions of relocations, which
    # a position-independent program applies at every start, that is for every test.
    target_link_options(${name} PRIVATE -no-pie)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock Threads::Threads ${CMAKE_DL_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE EMBER_SOURCE_DIR="${CMAKE_SOURCE_DIR}" EMBER_BUILD_SLOWDOWN=${EMBER_BUILD_SLOWDOWN})
    add_dependencies(${name} ember_assets)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        TEST_FILTER "-*Threaded*:*Clipboard*:${_slow}"
        TEST_LIST ${name}_plain
        DISCOVERY_TIMEOUT ${_listing}
        PROPERTIES TIMEOUT ${_short})
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        TEST_FILTER "${_slow}-*Threaded*:*Clipboard*:*OnlineProgram*"
        TEST_LIST ${name}_slow
        DISCOVERY_TIMEOUT ${_listing}
        PROPERTIES TIMEOUT ${_long} COST 1000)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        TEST_FILTER "*OnlineProgram*-*Threaded*:*Clipboard*"
        TEST_LIST ${name}_online
        DISCOVERY_TIMEOUT ${_listing}
        PROPERTIES TIMEOUT ${_long} COST 1000 RESOURCE_LOCK udp_port_10800)
    # Discovery hands each property on as single words: the second lock is added once CTest knows the names.
    set(_locks "${CMAKE_CURRENT_BINARY_DIR}/${name}_online_locks.cmake")
    file(WRITE ${_locks} "if(${name}_online)\n  set_tests_properties(\${${name}_online} PROPERTIES RESOURCE_LOCK \"udp_port_10800;clipboard\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_locks})
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        TEST_FILTER "*Clipboard*-*Threaded*"
        TEST_LIST ${name}_clipboard
        DISCOVERY_TIMEOUT ${_listing}
        PROPERTIES TIMEOUT ${_short} RESOURCE_LOCK clipboard)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        TEST_FILTER "*Threaded*"
        TEST_LIST ${name}_threaded
        DISCOVERY_TIMEOUT ${_listing}
        PROPERTIES TIMEOUT ${_long} LABELS threading)
endfunction()
