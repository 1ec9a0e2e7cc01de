# Plays `roadstop --headless --autoplay --seed SEED` twice, each from a fresh data folder under WORK,
# with the autoplay's simulated adverts, and fails unless both runs print the same summary line, byte
# for byte. Run as: cmake -DROADSTOP=... -DSEED=N -DWORK=DIR -P autoplay_twice.cmake
foreach(var ROADSTOP SEED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "autoplay_twice: -D${var}=... is missing")
  endif()
endforeach()

set(command ${ROADSTOP} --headless --autoplay --quiet --seed ${SEED})
foreach(run 1 2)
  set(dir ${WORK}/run${run})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${command} --data-dir ${dir} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  string(REGEX MATCHALL "autoplay: [^\n]*" lines "${out}")
  list(LENGTH lines count)
  if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "autoplay_twice: run ${run} of '${command} --data-dir ${dir}' exited with ${rc} "
                        "and ${count} summary lines\n${out}${err}")
  endif()
  set(summary${run} "${lines}")
  file(REMOVE_RECURSE ${dir})
endforeach()

if(NOT summary1 MATCHES "adverts [1-9]")
  message(FATAL_ERROR "autoplay_twice: no advert was shown, so the adverts were not simulated: ${summary1}")
endif()
if(NOT summary1 STREQUAL summary2)
  message(FATAL_ERROR "autoplay_twice: seed ${SEED} played two games:\n  ${summary1}\n  ${summary2}")
endif()
message(STATUS "${summary1}")
