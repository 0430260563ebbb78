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

    def _string(self, index):
        o = self._offset(index)
        if o == 0:
            return None
        return self._tab.String(o + self._tab.Pos).decode("utf-8")

    def _ints(self, index):
        """An int32 vector as a list; empty when absent."""
        o = self._offset(index)
        if o == 0:
            return []
        return [int(v) for v in self._tab.GetVectorAsNumpy(flatbuffers.number_types.Int32Flags, o)]

    def _bytes(self, index):
        """A ubyte vector; empty when absent."""
        o = self._offset(index)
        if o == 0:
            return b""
        return bytes(self._tab.GetVectorAsNumpy(flatbuffers.number_types.Uint8Flags, o))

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


def _field(read, index, default=0):
    """A property reading field |index| with the _Table getter |read|."""
    return property(lambda self: read(self, index, default))


class Buffer(_Table):
    data = property(lambda self: self._bytes(0))


class Tensor(_Table):
    shape = property(lambda self: self._ints(0))
    type = _field(_Table._int8, 1)
    buffer = _field(_Table._uint32, 2)
    name = property(lambda self: self._string(3) or "")


class OperatorCode(_Table):
    @property
    def builtin_code(self):
        # Old files only have the byte-wide code; newer ones both, and codes
        # past the placeholder only in the wide field.
        return max(self._int8(0), self._int32(3))

    custom_code = property(lambda self: self._string(1))


class _WindowOptions(_Table):
    """The fields the convolution and pooling options begin with."""

    padding = _field(_Table._int8, 0)
    stride_w = _field(_Table._int32, 1)
    stride_h = _field(_Table._int32, 2)


class Conv2DOptions(_WindowOptions):
    fused_activation = _field(_Table._int8, 3)
    dilation_w = _field(_Table._int32, 4, 1)
    dilation_h = _field(_Table._int32, 5, 1)


class DepthwiseConv2DOptions(_WindowOptions):
    depth_multiplier = _field(_Table._int32, 3)
    fused_activation = _field(_Table._int8, 4)
    dilation_w = _field(_Table._int32, 5, 1)
    dilation_h = _field(_Table._int32, 6, 1)


class Pool2DOptions(_WindowOptions):
    filter_w = _field(_Table._int32, 3)
    filter_h = _field(_Table._int32, 4)
    fused_activation = _field(_Table._int8, 5)


class ActivationOptions(_Table):
    """AddOptions and MulOptions: the fused activation is their first field."""

    fused_activation = _field(_Table._int8, 0)


class ResizeBilinearOptions(_Table):
    align_corners = _field(_Table._bool, 2, False)
    half_pixel_centers = _field(_Table._bool, 3, False)


class ReducerOptions(_Table):
    keep_dims = _field(_Table._bool, 0, False)


class Operator(_Table):
    opcode_index = _field(_Table._uint32, 0)
    inputs = property(lambda self: self._ints(1))
    outputs = property(lambda self: self._ints(2))

    def builtin_options(self, cls):
        """The options table read as cls; None when the operator has none."""
        return self._table(4, cls)

    custom_options = property(lambda self: self._bytes(5))


class SubGraph(_Table):
    tensors = property(lambda self: self._tables(0, Tensor))
    inputs = property(lambda self: self._ints(1))
    outputs = property(lambda self: self._ints(2))
    operators = property(lambda self: self._tables(3, Operator))


class Model(_Table):
    version = _field(_Table._uint32, 0)
    operator_codes = property(lambda self: self._tables(1, OperatorCode))
    subgraphs = property(lambda self: self._tables(2, SubGraph))
    buffers = property(lambda self: self._tables(4, Buffer))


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
