# Runs a fuzz target for RUNS inputs from the seeds in SEEDS and fails unless it ran them all
# without a finding. New inputs and any crashing input go to WORK, emptied first: the seeds in
# the tree are only read, and every run starts from the same corpus with the same random seed.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus")

# Every input gets a fresh folder of its own. On a busy disk making and removing them is most
# of the run; in memory (tmpfs) it costs little.
set(scratch "")
execute_process(COMMAND test -d /dev/shm -a -w /dev/shm RESULT_VARIABLE no_shm)
if(no_shm EQUAL 0)
    get_filename_component(target "${FUZZER}" NAME)
    set(scratch "/dev/shm/telstation-${target}")
    file(REMOVE_RECURSE "${scratch}")
    file(MAKE_DIRECTORY "${scratch}")
    set(ENV{TMPDIR} "${scratch}")
endif()

execute_process(
    COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} -print_final_stats=1
            "-artifact_prefix=${WORK}/" "${WORK}/corpus" "${SEEDS}"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(scratch)
    file(REMOVE_RECURSE "${scratch}")
endif()
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input is kept in ${WORK}")
endif()
if(NOT output MATCHES "Done ${RUNS} runs")
    message(FATAL_ERROR "${FUZZER} stopped before ${RUNS} runs")
endif()
