"""Runs an ONNX model in ONNX Runtime through its C API from Python (ctypes),
the runtime the engines load, so the converter's output is checked where it
is used.

The C API is a table of function pointers (OrtApi); a function's slot is its
position in the struct, read from the installed header rather than written
down here, so the table follows the header that ships with the runtime.
"""

import ctypes
import os
import re

import numpy as np

ORT_LOGGING_LEVEL_ERROR = 3
ORT_ARENA_ALLOCATOR = 1
ORT_MEM_TYPE_DEFAULT = 0
ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT = 1


def _api_slots(header_text):
    """Member name -> slot index of struct OrtApi in onnxruntime_c_api.h."""
    start = header_text.index("struct OrtApi {")
    body = header_text[start + len("struct OrtApi {"):]
    body = re.sub(r"/\*.*?\*/", "", body, flags=re.S)
    body = re.sub(r"//[^\n]*", "", body)
    slots = {}
    depth = 0
    member = []
    for char in body:
        if char == "}" and depth == 0:
            break
        if char == "(":
            depth += 1
        elif char == ")":
            depth -= 1
        if char == ";" and depth == 0:
            text = "".join(member).strip()
            member = []
            if not text:
                continue
            match = (re.match(r"ORT_API2_STATUS\(\s*(\w+)", text)
                     or re.match(r"ORT_API_T\([^,]+,\s*(\w+)", text)
                     or re.search(r"\(\s*ORT_API_CALL\s*\*\s*(\w+)\s*\)", text))
            release = re.match(r"ORT_CLASS_RELEASE\(\s*(\w+)\s*\)", text)
            if release:
                name = "Release" + release.group(1)
            elif match:
                name = match.group(1)
            else:
                raise ValueError(f"unrecognised OrtApi member: {text[:80]}")
            slots[name] = len(slots)
            continue
        member.append(char)
    return slots


def _address(handle):
    """Where the runtime writes a handle it creates."""
    return ctypes.c_void_p(ctypes.addressof(handle))


class OnnxRuntime:
    def __init__(self, library_path, include_dir):
        with open(os.path.join(include_dir, "onnxruntime_c_api.h"), encoding="utf-8") as header:
            text = header.read()
        version = int(re.search(r"#define ORT_API_VERSION (\d+)", text).group(1))
        self.slots = _api_slots(text)
        self.library = ctypes.CDLL(library_path)
        get_base = self.library.OrtGetApiBase
        get_base.restype = ctypes.POINTER(ctypes.c_void_p)
        base = get_base()
        get_api = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_uint32)(base[0])
        api = get_api(version)
        if not api:
            raise RuntimeError(f"the runtime does not serve API version {version}")
        self.table = ctypes.cast(api, ctypes.POINTER(ctypes.c_void_p))
        self.env = ctypes.c_void_p()
        self.call("CreateEnv", ctypes.c_int(ORT_LOGGING_LEVEL_ERROR), b"tests", _address(self.env))

    def call(self, name, *args):
        pointer = self.table[self.slots[name]]
        types = [ctypes.c_char_p if isinstance(a, bytes) else type(a) for a in args]
        prototype = ctypes.CFUNCTYPE(ctypes.c_void_p, *types)
        status = prototype(pointer)(*args)
        if status:
            message = ctypes.CFUNCTYPE(ctypes.c_char_p, ctypes.c_void_p)(self.table[self.slots["GetErrorMessage"]])(status)
            ctypes.CFUNCTYPE(None, ctypes.c_void_p)(self.table[self.slots["ReleaseStatus"]])(status)
            raise RuntimeError(f"{name}: {message.decode()}")

    def release(self, kind, handle):
        if handle:
            ctypes.CFUNCTYPE(None, ctypes.c_void_p)(self.table[self.slots["Release" + kind]])(handle)

    def run(self, model_path, input_name, input_array, output_name, output_shape):
        """The model's one output for one float32 input, on one thread."""
        options = ctypes.c_void_p()
        session = ctypes.c_void_p()
        memory = ctypes.c_void_p()
        tensors = []
        try:
            self.call("CreateSessionOptions", _address(options))
            self.call("SetIntraOpNumThreads", options, ctypes.c_int(1))
            self.call("CreateSession", self.env, os.fsencode(model_path), options, _address(session))
            self.call("CreateCpuMemoryInfo", ctypes.c_int(ORT_ARENA_ALLOCATOR), ctypes.c_int(ORT_MEM_TYPE_DEFAULT),
                      _address(memory))
            source = np.ascontiguousarray(input_array, dtype=np.float32)
            result = np.zeros(output_shape, dtype=np.float32)
            for array in (source, result):
                shape = (ctypes.c_int64 * array.ndim)(*array.shape)
                value = ctypes.c_void_p()
                self.call("CreateTensorWithDataAsOrtValue", memory, ctypes.c_void_p(array.ctypes.data),
                          ctypes.c_size_t(array.nbytes), ctypes.cast(shape, ctypes.c_void_p),
                          ctypes.c_size_t(array.ndim), ctypes.c_int(ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT),
                          _address(value))
                tensors.append(value)
            input_names = (ctypes.c_char_p * 1)(input_name.encode())
            output_names = (ctypes.c_char_p * 1)(output_name.encode())
            inputs = (ctypes.c_void_p * 1)(tensors[0])
            outputs = (ctypes.c_void_p * 1)(tensors[1])
            self.call("Run", session, ctypes.c_void_p(), ctypes.cast(input_names, ctypes.c_void_p),
                      ctypes.cast(inputs, ctypes.c_void_p), ctypes.c_size_t(1),
                      ctypes.cast(output_names, ctypes.c_void_p), ctypes.c_size_t(1),
                      ctypes.cast(outputs, ctypes.c_void_p))
            return result
        finally:
            for value in tensors:
                self.release("Value", value)
            self.release("MemoryInfo", memory)
            self.release("Session", session)
            self.release("SessionOptions", options)
