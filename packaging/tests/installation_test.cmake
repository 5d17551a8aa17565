# Installs the built game into the fresh prefix PREFIX and checks that everything landed under
# it: the game folder GAME_FOLDER (relative to the prefix) with both programs and no bank, the
# sample banks beside it in GAME_FOLDER-banks, the bank check on the PATH, the desktop entries that start the programs from there,
# and the icon they name.
#   cmake -D BUILD=<build folder> -D PREFIX=<prefix> -D GAME_FOLDER=<folder> -P installation_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(failures "")
set(game "${PREFIX}/${GAME_FOLDER}")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/krugozorka.svg")
foreach(file "${game}/quizhost" "${game}/quizplayer" "${game}-banks/sample.txt"
             "${game}-banks/sample-utf8.txt"
             "${icon}" "${PREFIX}/bin/bankcheck")
    if(NOT EXISTS "${file}")
        string(APPEND failures "missing: ${file}\n")
    endif()
endforeach()
# Every pupil can read the game folder: a bank there would show them the right answers.
file(GLOB banks_in_game "${game}/*.txt")
if(banks_in_game)
    string(APPEND failures "banks in the game folder: ${banks_in_game}\n")
endif()

foreach(program quizhost quizplayer)
    set(entry "${PREFIX}/share/applications/krugozorka-${program}.desktop")
    if(NOT EXISTS "${entry}")
        string(APPEND failures "missing: ${entry}\n")
        continue()
    endif()
    file(STRINGS "${entry}" lines)
    foreach(expected "Exec=${game}/${program}" "Path=${game}" "Icon=krugozorka")
        if(NOT expected IN_LIST lines)
            string(APPEND failures "${entry} lacks the line '${expected}'; it holds:\n")
            list(JOIN lines "\n" shown)
            string(APPEND failures "${shown}\n")
        endif()
    endforeach()
endforeach()

# Nothing went anywhere but under the prefix.
file(STRINGS "${BUILD}/install_manifest.txt" installed)
foreach(file ${installed})
    string(FIND "${file}" "${PREFIX}/" at)
    if(NOT at EQUAL 0)
        string(APPEND failures "installed outside the prefix: ${file}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The installation into ${PREFIX} went wrong:\n${failures}")
endif()
list(LENGTH installed count)
message(STATUS "${count} files installed under ${PREFIX}")
file(REMOVE_RECURSE "${PREFIX}")
