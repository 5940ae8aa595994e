# Installs the build tree into a fresh prefix and checks what a store's machine gets: the
# program (which runs), the desktop entry and the systemd unit template that starts the
# installed program as a service. Run by CTest: cmake -DBUILD_DIR=... -DWORK_DIR=... -P this.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${output}")
endif()

foreach(file bin/radevore share/applications/radevore.desktop lib/systemd/system/radevore@.service)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()

execute_process(COMMAND "${prefix}/bin/radevore" --version RESULT_VARIABLE result
                OUTPUT_VARIABLE version ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT version MATCHES "^radevore [0-9]")
  message(FATAL_ERROR "the installed program does not run: ${result} ${version} ${errors}")
endif()

file(READ "${prefix}/share/applications/radevore.desktop" desktop)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=radevore" "Name=")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

file(READ "${prefix}/lib/systemd/system/radevore@.service" unit)
foreach(line "ExecStart=${prefix}/bin/radevore --service " "EnvironmentFile=/etc/radevore/%i.env"
        " \"\" ")
  string(FIND "${unit}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the unit lacks ${line}")
  endif()
endforeach()

foreach(file share/man/man1/radevore.1.gz etc/radevore/example.env lib/sysusers.d/radevore.conf)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()

# The unit as systemd reads it (its manual page found where it was installed), and how much of
# the system it exposes: systemd-analyze's score, 0 (nothing) to 10 (everything), at most 2.0.
find_program(SYSTEMD_ANALYZE systemd-analyze REQUIRED)
configure_file("${prefix}/lib/systemd/system/radevore@.service"
               "${WORK_DIR}/radevore@station.service" COPYONLY)
set(ENV{MANPATH} "${prefix}/share/man")
execute_process(COMMAND "${SYSTEMD_ANALYZE}" verify "${WORK_DIR}/radevore@station.service"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify: ${result} ${output}")
endif()
execute_process(COMMAND "${SYSTEMD_ANALYZE}" security --offline=true --no-pager
                        "${WORK_DIR}/radevore@station.service"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCH "Overall exposure level for [^:]*: ([0-9]+\\.[0-9])" found "${output}")
if(NOT found OR CMAKE_MATCH_1 GREATER 2.0)
  message(FATAL_ERROR "systemd-analyze security: ${CMAKE_MATCH_1}\n${output}")
endif()
message(STATUS "systemd-analyze security: ${CMAKE_MATCH_1}")
foreach(line "Type=notify" "WatchdogSec=" "User=radevore" "StateDirectory=radevore"
        "SuccessExitStatus=143" "RestartPreventExitStatus=2")
  string(FIND "${unit}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the unit lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
