# Compiles VtableProbe.cpp with clang for one C++ ABI and checks the virtual
# table slots of the host interface and the two engine interfaces, as the
# compiler prints them for the probe classes that implement them (the
# interfaces' own tables are not always emitted). An override takes its
# interface's slot, so the probes' slots are the interfaces'.
#
#   cmake -DCLANG=<clang++> -DABI=msvc|gnu -DSOURCE=<VtableProbe.cpp>
#         -DOUTPUT=<object file> "-DFLAGS=<include flags>" -P CheckVtableLayout.cmake
cmake_minimum_required(VERSION 3.25)

if(ABI STREQUAL "msvc")
  set(target x86_64-pc-windows-msvc -fms-compatibility-version=19.29)
  # MSVC makes one slot of a virtual destructor: the "scalar deleting" one,
  # which takes a flag word and frees the storage when bit 0 is set.
  set(slot_zero "ProbeSolution::~ProbeSolution\\(\\) \\[scalar deleting\\]")
elseif(ABI STREQUAL "gnu")
  set(target x86_64-w64-mingw32)
  set(slot_zero "void \\*ProbeSolution::DestroyFromSlotZero\\(unsigned int\\)")
else()
  message(FATAL_ERROR "ABI must be msvc or gnu")
endif()

separate_arguments(FLAGS UNIX_COMMAND "${FLAGS}")
execute_process(
  COMMAND ${CLANG} --target=${target} -std=c++17 -c ${SOURCE} -o ${OUTPUT} ${FLAGS}
          -Xclang -fdump-vtable-layouts
  OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compiling ${SOURCE} for ${target} failed:\n${errors}")
endif()

set(problems "")
# check_slots(<class> <slot 0 pattern> <slot 1 pattern> ...): the class has
# exactly these slots, in this order.
function(check_slots class)
  set(expected ${ARGN})
  list(LENGTH expected count)
  string(REGEX MATCH "[Ii]ndices for '${class}' \\([0-9]+ entries\\)\\.\n(   *[0-9]+ \\| [^\n]*\n)*"
         section "${dump}")
  if(NOT section)
    list(APPEND problems "no slot listing for ${class}")
    set(problems "${problems}" PARENT_SCOPE)
    return()
  endif()
  if(NOT section MATCHES "\\(${count} entries\\)")
    list(APPEND problems "${class} does not have ${count} slots:\n${section}")
  endif()
  set(slot 0)
  foreach(pattern IN LISTS expected)
    if(NOT section MATCHES "\n +${slot} \\| ${pattern}\n")
      list(APPEND problems "${class} slot ${slot} is not ${pattern}:\n${section}")
    endif()
    math(EXPR slot "${slot} + 1")
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

check_slots(ProbeSolution
  "${slot_zero}"
  "int32_t ProbeSolution::SetFormat\\(uint32_t, uint32_t, uint32_t, uint32_t\\)"
  "int32_t ProbeSolution::Process\\(void \\*, void \\*, FrameMetadata \\*\\)"
  "void ProbeSolution::Stop\\(\\)")
check_slots(ProbeFramingEngine
  "void ProbeFramingEngine::Reserved0\\(\\)"
  "int32_t ProbeFramingEngine::Start\\(uint32_t, uint32_t\\)"
  "int32_t ProbeFramingEngine::Stop\\(\\)"
  "int32_t ProbeFramingEngine::Process\\(vxa::PixelRect \\*, void \\*, void \\*, uint32_t, vxa::PixelRect \\*\\)")
check_slots(ProbeBackgroundEngine
  "void ProbeBackgroundEngine::Reserved0\\(\\)"
  "int32_t ProbeBackgroundEngine::Start\\(uint32_t, uint32_t, uint32_t, uint32_t, uint64_t\\)"
  "int32_t ProbeBackgroundEngine::Stop\\(\\)"
  "int32_t ProbeBackgroundEngine::Process\\(void \\*, void \\*, FrameMetadata \\*\\)"
  "void ProbeBackgroundEngine::Reserved4\\(\\)"
  "int32_t ProbeBackgroundEngine::SetBackground\\(uint32_t, const void \\*, uint32_t\\)")

if(problems)
  string(REPLACE ";" "\n" problems "${problems}")
  message(FATAL_ERROR "${ABI} ABI:\n${problems}")
endif()
