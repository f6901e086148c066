# Fills a Data folder: copies every asset that is not there yet, refreshes the engine library and creates
# the database only when none exists. Nothing the operator has there is ever replaced.
#   cmake -DASSETS=assets/Data -DDEST=<folder>/Data -DENGINE=<sqlcipher library> -DNEWDB=<varnelo-newdb> -P AssembleData.cmake
foreach(var ASSETS DEST ENGINE NEWDB)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "AssembleData.cmake needs -D${var}=...")
    endif()
endforeach()

foreach(folder "" "奖品图片" "背景图片" "抽奖音乐/Start" "抽奖音乐/end")
    file(MAKE_DIRECTORY "${DEST}/${folder}")
endforeach()

file(GLOB_RECURSE assetFiles RELATIVE "${ASSETS}" "${ASSETS}/*")
foreach(asset IN LISTS assetFiles)
    if(NOT EXISTS "${DEST}/${asset}")
        get_filename_component(folder "${DEST}/${asset}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${ASSETS}/${asset}" "${DEST}/${asset}")
    endif()
endforeach()

# The engine's name follows the system the program is built for (a script knows only the one it runs on).
if(NOT DEFINED ENGINE_NAME)
    set(ENGINE_NAME qoxel.so)
endif()
file(COPY_FILE "${ENGINE}" "${DEST}/${ENGINE_NAME}" ONLY_IF_DIFFERENT)

if(NOT EXISTS "${DEST}/Data.dll")
    execute_process(COMMAND "${NEWDB}" "${DEST}/Data.dll" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "varnelo-newdb could not create ${DEST}/Data.dll")
    endif()
    message(STATUS "Created ${DEST}/Data.dll")
endif()
