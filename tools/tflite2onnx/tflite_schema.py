"""Read-only accessors for the parts of the TFLite flatbuffer schema the
converter and its tests use (tables Model, SubGraph, Tensor, Buffer,
OperatorCode, Operator and a few builtin option tables).

Each field is looked up through the table's vtable by the flatbuffers
runtime; the slot numbers are the field's position in the schema
(slot = 4 + 2 * index, a union taking two indices: its type, then its value).
"""

import flatbuffers
import numpy as np

# TensorType
FLOAT32 = 0
FLOAT16 = 1
INT32 = 2

TENSOR_DTYPES = {FLOAT32: np.float32, FLOAT16: np.float16, INT32: np.int32}

# BuiltinOperator (the ones this project's models use)
ADD = 0
AVERAGE_POOL_2D = 1
CONV_2D = 3
DEPTHWISE_CONV_2D = 4
DEQUANTIZE = 6
LOGISTIC = 14
MUL = 18
RELU = 19
RESIZE_BILINEAR = 23
CUSTOM = 32
MEAN = 40
HARD_SWISH = 117
# Codes at or above it live only in OperatorCode.builtin_code.
PLACEHOLDER_FOR_GREATER_OP_CODES = 127

# Padding
SAME = 0
VALID = 1

# ActivationFunctionType
ACT_NONE = 0
ACT_RELU = 1
ACT_RELU_N1_TO_1 = 2
ACT_RELU6 = 3
ACT_TANH = 4


def _slot(index):
    return 4 + 2 * index


class _Table:
    """A flatbuffers table with typed field getters by schema index."""

    def __init__(self, buf, pos):
        self._tab = flatbuffers.table.Table(buf, pos)

    def _offset(self, index):
        return self._tab.Offset(_slot(index))

    def _scalar(self, index, flags, default):
        o = self._offset(index)
        if o == 0:
            return default
        return self._tab.Get(flags, o + self._tab.Pos)

    def _int8(self, index, default=0):
        return self._scalar(index, flatbuffers.number_types.Int8Flags, default)

    def _bool(self, index, default=False):
        return bool(self._scalar(index, flatbuffers.number_types.BoolFlags, default))

    def _int32(self, index, default=0):
        return self._scalar(index, flatbuffers.number_types.Int32Flags, default)

    def _uint32(self, index, default=0):
        return self._scalar(index, flatbuffers.number_types.Uint32Flags, default)

    def _uint8(self, index, default=0):
        return self._scalar(index, flatbuffers.number_types.Uint8Flags, default)

    def _string(self, index):
        o = self._offset(index)
        if o == 0:
            return None
        return self._tab.String(o + self._tab.Pos).decode("utf-8")

    def _numpy(self, index, flags):
        o = self._offset(index)
        if o == 0:
            return np.zeros(0, dtype=flags.py_type if hasattr(flags, "py_type") else np.uint8)
        return self._tab.GetVectorAsNumpy(flags, o)

    def _table(self, index, cls):
        o = self._offset(index)
        if o == 0:
            return None
        return cls(self._tab.Bytes, self._tab.Indirect(o + self._tab.Pos))

    def _tables(self, index, cls):
        o = self._offset(index)
        if o == 0:
            return []
        start = self._tab.Vector(o)
        count = self._tab.VectorLen(o)
        return [cls(self._tab.Bytes, self._tab.Indirect(start + 4 * i)) for i in range(count)]


class Buffer(_Table):
    @property
    def data(self):
        o = self._offset(0)
        if o == 0:
            return b""
        return bytes(self._tab.GetVectorAsNumpy(flatbuffers.number_types.Uint8Flags, o))


class Tensor(_Table):
    @property
    def shape(self):
        return [int(v) for v in self._numpy(0, flatbuffers.number_types.Int32Flags)]

    @property
    def type(self):
        return self._int8(1)

    @property
    def buffer(self):
        return self._uint32(2)

    @property
    def name(self):
        return self._string(3) or ""


class OperatorCode(_Table):
    @property
    def builtin_code(self):
        # Old files only have the byte-wide code; newer ones both, and codes
        # past the placeholder only in the wide field.
        return max(self._int8(0), self._int32(3))

    @property
    def custom_code(self):
        return self._string(1)


class Conv2DOptions(_Table):
    padding = property(lambda self: self._int8(0))
    stride_w = property(lambda self: self._int32(1))
    stride_h = property(lambda self: self._int32(2))
    fused_activation = property(lambda self: self._int8(3))
    dilation_w = property(lambda self: self._int32(4, 1))
    dilation_h = property(lambda self: self._int32(5, 1))


class DepthwiseConv2DOptions(_Table):
    padding = property(lambda self: self._int8(0))
    stride_w = property(lambda self: self._int32(1))
    stride_h = property(lambda self: self._int32(2))
    depth_multiplier = property(lambda self: self._int32(3))
    fused_activation = property(lambda self: self._int8(4))
    dilation_w = property(lambda self: self._int32(5, 1))
    dilation_h = property(lambda self: self._int32(6, 1))


class Pool2DOptions(_Table):
    padding = property(lambda self: self._int8(0))
    stride_w = property(lambda self: self._int32(1))
    stride_h = property(lambda self: self._int32(2))
    filter_w = property(lambda self: self._int32(3))
    filter_h = property(lambda self: self._int32(4))
    fused_activation = property(lambda self: self._int8(5))


class ActivationOptions(_Table):
    """AddOptions and MulOptions: the fused activation is their first field."""

    fused_activation = property(lambda self: self._int8(0))


class ResizeBilinearOptions(_Table):
    align_corners = property(lambda self: self._bool(2))
    half_pixel_centers = property(lambda self: self._bool(3))


class ReducerOptions(_Table):
    keep_dims = property(lambda self: self._bool(0))


class Operator(_Table):
    @property
    def opcode_index(self):
        return self._uint32(0)

    @property
    def inputs(self):
        return [int(v) for v in self._numpy(1, flatbuffers.number_types.Int32Flags)]

    @property
    def outputs(self):
        return [int(v) for v in self._numpy(2, flatbuffers.number_types.Int32Flags)]

    def builtin_options(self, cls):
        """The options table read as cls; None when the operator has none."""
        return self._table(4, cls)

    @property
    def custom_options(self):
        o = self._offset(5)
        if o == 0:
            return b""
        return bytes(self._tab.GetVectorAsNumpy(flatbuffers.number_types.Uint8Flags, o))


class SubGraph(_Table):
    @property
    def tensors(self):
        return self._tables(0, Tensor)

    @property
    def inputs(self):
        return [int(v) for v in self._numpy(1, flatbuffers.number_types.Int32Flags)]

    @property
    def outputs(self):
        return [int(v) for v in self._numpy(2, flatbuffers.number_types.Int32Flags)]

    @property
    def operators(self):
        return self._tables(3, Operator)


class Model(_Table):
    @property
    def version(self):
        return self._uint32(0)

    @property
    def operator_codes(self):
        return self._tables(1, OperatorCode)

    @property
    def subgraphs(self):
        return self._tables(2, SubGraph)

    @property
    def buffers(self):
        return self._tables(4, Buffer)


def read_model(data):
    """The Model at the root of a .tflite file's bytes."""
    data = bytearray(data)
    if not flatbuffers.util.BufferHasIdentifier(data, 0, b"TFL3"):
        raise ValueError("not a TFLite model (no TFL3 identifier)")
    root = flatbuffers.encode.Get(flatbuffers.packer.uoffset, data, 0)
    return Model(data, root)


def tensor_value(model, tensor):
    """A constant tensor's contents as a numpy array of its shape, or None
    for a tensor computed at run time."""
    if tensor.buffer == 0:
        return None
    data = model.buffers[tensor.buffer].data
    if not data:
        return None
    dtype = TENSOR_DTYPES.get(tensor.type)
    if dtype is None:
        raise ValueError(f"tensor {tensor.name}: unsupported type {tensor.type}")
    return np.frombuffer(data, dtype=dtype).reshape(tensor.shape).copy()
