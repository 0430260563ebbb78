# ONNX Runtime and the neural models, from the folder that
# tools/install-third-party.sh fills (its header gives the layout):
#
#   VXA_THIRD_PARTY_FOUND        ON when the runtime, its headers, the models
#                                and Debian's Python with onnx are all there
#   vxa_onnxruntime              INTERFACE target: the runtime's C/C++ headers
#                                as SYSTEM includes, ORT_API_MANUAL_INIT (the
#                                runtime is loaded at run time, never linked);
#                                VXA_HAVE_ONNXRUNTIME is 1 or 0
#   VXA_ONNXRUNTIME_INCLUDE_DIR  the headers' folder
#   VXA_ONNXRUNTIME_RUNTIME      the runtime file for the platform being built
#   VXA_ONNXRUNTIME_FILE_NAME    its name in the library's folder
#   VXA_MODELS_DIR               build/<preset>/models: the converted and
#                                copied .onnx models, under their shipped names
#   VXA_MODEL_FILES              the four models there
#   VXA_THIRD_PARTY_NOTICES      THIRD-PARTY-NOTICES.txt, written by the build
#   VXA_THIRD_PARTY_FILES        everything the library's folder needs beside
#                                the library: runtime, models, notices
#   VXA_THIRD_PARTY_NAMES        their names there, in the same order
#
#   vxa_lay_out_third_party_files(TARGET FOLDER...)   copies those files into
#   each FOLDER before TARGET is built.
#
# Without the folder, the build goes on with the models off and says so once.

if(DEFINED ENV{VXA_THIRD_PARTY_DIR} AND NOT "$ENV{VXA_THIRD_PARTY_DIR}" STREQUAL "")
  set(VXA_THIRD_PARTY_DIR "$ENV{VXA_THIRD_PARTY_DIR}" CACHE PATH
      "Folder filled by tools/install-third-party.sh" FORCE)
else()
  set(VXA_THIRD_PARTY_DIR /opt/vxa-third-party CACHE PATH
      "Folder filled by tools/install-third-party.sh")
endif()

set(VXA_ONNXRUNTIME_INCLUDE_DIR ${VXA_THIRD_PARTY_DIR}/onnxruntime/include)
if(WIN32)
  set(VXA_ONNXRUNTIME_FILE_NAME onnxruntime.dll)
  set(VXA_ONNXRUNTIME_RUNTIME ${VXA_THIRD_PARTY_DIR}/onnxruntime/windows-x64/onnxruntime.dll)
else()
  set(VXA_ONNXRUNTIME_FILE_NAME libonnxruntime.so)
  set(VXA_ONNXRUNTIME_RUNTIME ${VXA_THIRD_PARTY_DIR}/onnxruntime/linux-x64/libonnxruntime.so)
endif()
set(vxa_third_party_models ${VXA_THIRD_PARTY_DIR}/models)
# Converted from TFLite at build time.
set(vxa_converted_models selfie_segmentation_landscape selfie_segmentation)
# Shipped as ONNX already; the library's folder drops the exporter's suffix.
set(vxa_copied_models face_detection_back_256x256 face_detection_front_128x128)

set(vxa_third_party_inputs ${VXA_ONNXRUNTIME_INCLUDE_DIR}/onnxruntime_c_api.h
    ${VXA_ONNXRUNTIME_INCLUDE_DIR}/onnxruntime_error_code.h ${VXA_ONNXRUNTIME_INCLUDE_DIR}/onnxruntime_ep_c_api.h
    ${VXA_ONNXRUNTIME_INCLUDE_DIR}/onnxruntime_cxx_api.h ${VXA_ONNXRUNTIME_RUNTIME})
foreach(model IN LISTS vxa_converted_models)
  list(APPEND vxa_third_party_inputs ${vxa_third_party_models}/${model}.tflite)
endforeach()
foreach(model IN LISTS vxa_copied_models)
  list(APPEND vxa_third_party_inputs ${vxa_third_party_models}/${model}_barracuda.onnx)
endforeach()
set(vxa_third_party_licences onnxruntime/LICENSE onnxruntime/ThirdPartyNotices.txt
    selfie_segmentation/LICENSE blazeface/LICENSE)
foreach(licence IN LISTS vxa_third_party_licences)
  list(APPEND vxa_third_party_inputs ${VXA_THIRD_PARTY_DIR}/licenses/${licence})
endforeach()

set(vxa_missing "")
foreach(file IN LISTS vxa_third_party_inputs)
  if(NOT EXISTS ${file})
    list(APPEND vxa_missing ${file})
  endif()
endforeach()

# The converter runs on Debian's Python, whose onnx, flatbuffers and numpy
# come from its packages (another Python on PATH may lack them).
find_program(VXA_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
             DOC "Python 3 with the onnx, flatbuffers and numpy modules")
set(vxa_python_ok OFF)
if(VXA_PYTHON3)
  execute_process(COMMAND ${VXA_PYTHON3} -c "import onnx, flatbuffers, numpy"
                  RESULT_VARIABLE vxa_python_status OUTPUT_QUIET ERROR_QUIET)
  if(vxa_python_status EQUAL 0)
    set(vxa_python_ok ON)
  endif()
endif()

add_library(vxa_onnxruntime INTERFACE)
if(vxa_missing OR NOT vxa_python_ok)
  set(VXA_THIRD_PARTY_FOUND OFF)
  if(vxa_missing)
    list(GET vxa_missing 0 vxa_first_missing)
    set(vxa_reason "${vxa_first_missing} is missing (tools/install-third-party.sh installs it)")
  else()
    set(vxa_reason "no /usr/bin/python3 with onnx, flatbuffers and numpy (tools/install-deps.sh)")
  endif()
  message(STATUS "Neural models off: ${vxa_reason}")
  target_compile_definitions(vxa_onnxruntime INTERFACE VXA_HAVE_ONNXRUNTIME=0)
  set(VXA_MODELS_DIR "")
  set(VXA_MODEL_FILES "")
  set(VXA_THIRD_PARTY_NOTICES "")
  set(VXA_THIRD_PARTY_FILES "")
  set(VXA_THIRD_PARTY_NAMES "")
  function(vxa_lay_out_third_party_files)
  endfunction()
  return()
endif()
set(VXA_THIRD_PARTY_FOUND ON)
target_include_directories(vxa_onnxruntime SYSTEM INTERFACE ${VXA_ONNXRUNTIME_INCLUDE_DIR})
target_compile_definitions(vxa_onnxruntime INTERFACE ORT_API_MANUAL_INIT VXA_HAVE_ONNXRUNTIME=1)

set(VXA_MODELS_DIR ${CMAKE_BINARY_DIR}/models)
set(VXA_MODEL_FILES "")
set(vxa_converter_sources ${PROJECT_SOURCE_DIR}/tools/tflite2onnx/tflite2onnx.py
    ${PROJECT_SOURCE_DIR}/tools/tflite2onnx/tflite_schema.py)
foreach(model IN LISTS vxa_converted_models)
  set(output ${VXA_MODELS_DIR}/${model}.onnx)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VXA_MODELS_DIR}
    COMMAND ${VXA_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/tflite2onnx/tflite2onnx.py
            ${vxa_third_party_models}/${model}.tflite ${output}
    DEPENDS ${vxa_third_party_models}/${model}.tflite ${vxa_converter_sources}
    COMMENT "Converting ${model}.tflite to ONNX"
    VERBATIM)
  list(APPEND VXA_MODEL_FILES ${output})
endforeach()
foreach(model IN LISTS vxa_copied_models)
  set(output ${VXA_MODELS_DIR}/${model}.onnx)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${vxa_third_party_models}/${model}_barracuda.onnx ${output}
    DEPENDS ${vxa_third_party_models}/${model}_barracuda.onnx
    VERBATIM)
  list(APPEND VXA_MODEL_FILES ${output})
endforeach()

set(VXA_THIRD_PARTY_NOTICES ${CMAKE_BINARY_DIR}/third-party/THIRD-PARTY-NOTICES.txt)
set(vxa_notice_licences "")
foreach(licence IN LISTS vxa_third_party_licences)
  list(APPEND vxa_notice_licences ${VXA_THIRD_PARTY_DIR}/licenses/${licence})
endforeach()
add_custom_command(
  OUTPUT ${VXA_THIRD_PARTY_NOTICES}
  COMMAND ${CMAKE_COMMAND} -DTHIRD_PARTY_DIR=${VXA_THIRD_PARTY_DIR}
          -DHEADER=${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.txt
          -DOUTPUT=${VXA_THIRD_PARTY_NOTICES} -P ${PROJECT_SOURCE_DIR}/cmake/WriteThirdPartyNotices.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ThirdPartyNotices.txt
          ${PROJECT_SOURCE_DIR}/cmake/WriteThirdPartyNotices.cmake ${vxa_notice_licences}
  COMMENT "Writing THIRD-PARTY-NOTICES.txt"
  VERBATIM)

set(VXA_THIRD_PARTY_FILES ${VXA_ONNXRUNTIME_RUNTIME} ${VXA_MODEL_FILES} ${VXA_THIRD_PARTY_NOTICES})
set(VXA_THIRD_PARTY_NAMES ${VXA_ONNXRUNTIME_FILE_NAME})
foreach(model IN LISTS vxa_converted_models vxa_copied_models)
  list(APPEND VXA_THIRD_PARTY_NAMES ${model}.onnx)
endforeach()
list(APPEND VXA_THIRD_PARTY_NAMES THIRD-PARTY-NOTICES.txt)
add_custom_target(vxa_models ALL DEPENDS ${VXA_MODEL_FILES} ${VXA_THIRD_PARTY_NOTICES})

function(vxa_lay_out_third_party_files target)
  set(copies "")
  foreach(folder IN LISTS ARGN)
    foreach(file name IN ZIP_LISTS VXA_THIRD_PARTY_FILES VXA_THIRD_PARTY_NAMES)
      add_custom_command(
        OUTPUT ${folder}/${name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
        DEPENDS ${file}
        VERBATIM)
      list(APPEND copies ${folder}/${name})
    endforeach()
  endforeach()
  add_custom_target(${target}_third_party DEPENDS ${copies})
  # The models are made by this directory's rules: build them first.
  add_dependencies(${target}_third_party vxa_models)
  add_dependencies(${target} ${target}_third_party)
endfunction()
