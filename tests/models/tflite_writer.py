"""Writes small TFLite models with the flatbuffers builder: one or a few
operators on given tensors, for the converter's per-operator cases.

    graph = Graph()
    x = graph.tensor([1, 8, 8, 3])
    w = graph.constant(weights)                # float32, or float16 through
    y = graph.tensor([1, 8, 8, 4])             # a DEQUANTIZE, as the models do
    graph.operator(tfl.CONV_2D, [x, w, b], [y], conv_options(...))
    data = graph.write(inputs=[x], outputs=[y])
"""

import flatbuffers
import numpy as np

import tflite_schema as tfl

# BuiltinOptions union members (their position in the schema's union).
CONV_2D_OPTIONS = 1
DEPTHWISE_CONV_2D_OPTIONS = 2
POOL_2D_OPTIONS = 5
ADD_OPTIONS = 11
RESIZE_BILINEAR_OPTIONS = 15
MUL_OPTIONS = 21
REDUCER_OPTIONS = 27


def _int_fields(kind, fields):
    """Options as (union type, [(index, kind, value)]): a table of scalars."""
    return kind, fields


def conv_options(padding, stride_h, stride_w, activation=tfl.ACT_NONE, dilation_h=1, dilation_w=1):
    return _int_fields(CONV_2D_OPTIONS, [(0, "i8", padding), (1, "i32", stride_w), (2, "i32", stride_h),
                                         (3, "i8", activation), (4, "i32", dilation_w),
                                         (5, "i32", dilation_h)])


def depthwise_options(padding, stride_h, stride_w, multiplier, activation=tfl.ACT_NONE):
    return _int_fields(DEPTHWISE_CONV_2D_OPTIONS, [(0, "i8", padding), (1, "i32", stride_w),
                                                   (2, "i32", stride_h), (3, "i32", multiplier),
                                                   (4, "i8", activation)])


def pool_options(padding, stride_h, stride_w, filter_h, filter_w, activation=tfl.ACT_NONE):
    return _int_fields(POOL_2D_OPTIONS, [(0, "i8", padding), (1, "i32", stride_w), (2, "i32", stride_h),
                                         (3, "i32", filter_w), (4, "i32", filter_h), (5, "i8", activation)])


def activation_options(kind, activation):
    return _int_fields(kind, [(0, "i8", activation)])


def resize_options(align_corners, half_pixel_centers):
    return _int_fields(RESIZE_BILINEAR_OPTIONS, [(2, "bool", align_corners), (3, "bool", half_pixel_centers)])


def reducer_options(keep_dims):
    return _int_fields(REDUCER_OPTIONS, [(0, "bool", keep_dims)])


class Graph:
    def __init__(self):
        self.tensors = []  # (shape, type, buffer index, name)
        self.buffers = [b""]  # buffer 0: the empty one tensors without data use
        self.operators = []  # (opcode key, inputs, outputs, options, custom options)
        self.codes = []  # (builtin code, custom code)

    def tensor(self, shape, tensor_type=tfl.FLOAT32, data=b""):
        buffer = 0
        if data:
            self.buffers.append(data)
            buffer = len(self.buffers) - 1
        self.tensors.append((list(shape), tensor_type, buffer, f"t{len(self.tensors)}"))
        return len(self.tensors) - 1

    def constant(self, array, half=False):
        """A constant operand; half stores it in float16 behind a DEQUANTIZE."""
        array = np.asarray(array)
        if array.dtype == np.int32:
            return self.tensor(array.shape, tfl.INT32, array.tobytes())
        if not half:
            return self.tensor(array.shape, tfl.FLOAT32, array.astype(np.float32).tobytes())
        stored = self.tensor(array.shape, tfl.FLOAT16, array.astype(np.float16).tobytes())
        widened = self.tensor(array.shape)
        self.operator(tfl.DEQUANTIZE, [stored], [widened])
        return widened

    def operator(self, builtin_code, inputs, outputs, options=None, custom_code=None, custom_options=b""):
        key = (builtin_code, custom_code)
        if key not in self.codes:
            self.codes.append(key)
        self.operators.append((self.codes.index(key), inputs, outputs, options, custom_options))

    # --- serialisation ----------------------------------------------------
    def write(self, inputs, outputs):
        b = flatbuffers.Builder(1024)

        def int_vector(values):
            return b.CreateNumpyVector(np.asarray(values, dtype=np.int32))

        def table_vector(offsets):
            b.StartVector(4, len(offsets), 4)
            for offset in reversed(offsets):
                b.PrependUOffsetTRelative(offset)
            return b.EndVector()

        buffers = []
        for data in self.buffers:
            vector = b.CreateNumpyVector(np.frombuffer(data, dtype=np.uint8)) if data else None
            b.StartObject(1)
            if vector is not None:
                b.PrependUOffsetTRelativeSlot(0, vector, 0)
            buffers.append(b.EndObject())

        tensors = []
        for shape, tensor_type, buffer, name in self.tensors:
            shape_vector = int_vector(shape)
            name_string = b.CreateString(name)
            b.StartObject(4)
            b.PrependUOffsetTRelativeSlot(0, shape_vector, 0)
            b.PrependInt8Slot(1, tensor_type, 0)
            b.PrependUint32Slot(2, buffer, 0)
            b.PrependUOffsetTRelativeSlot(3, name_string, 0)
            tensors.append(b.EndObject())

        operators = []
        for code_index, op_inputs, op_outputs, options, custom_options in self.operators:
            input_vector = int_vector(op_inputs)
            output_vector = int_vector(op_outputs)
            custom_vector = (b.CreateNumpyVector(np.frombuffer(custom_options, dtype=np.uint8))
                             if custom_options else None)
            options_table = None
            if options is not None:
                _, fields = options
                b.StartObject(max(index for index, _, _ in fields) + 1)
                b.ForceDefaults(True)
                for index, kind, value in fields:
                    {"i8": b.PrependInt8Slot, "i32": b.PrependInt32Slot, "bool": b.PrependBoolSlot}[kind](
                        index, value, 0)
                b.ForceDefaults(False)
                options_table = b.EndObject()
            b.StartObject(6)
            b.PrependUint32Slot(0, code_index, 0)
            b.PrependUOffsetTRelativeSlot(1, input_vector, 0)
            b.PrependUOffsetTRelativeSlot(2, output_vector, 0)
            if options_table is not None:
                b.PrependUint8Slot(3, options[0], 0)
                b.PrependUOffsetTRelativeSlot(4, options_table, 0)
            if custom_vector is not None:
                b.PrependUOffsetTRelativeSlot(5, custom_vector, 0)
            operators.append(b.EndObject())

        codes = []
        for builtin_code, custom_code in self.codes:
            custom_string = b.CreateString(custom_code) if custom_code else None
            b.StartObject(4)
            b.PrependInt8Slot(0, min(builtin_code, tfl.PLACEHOLDER_FOR_GREATER_OP_CODES), 0)
            if custom_string is not None:
                b.PrependUOffsetTRelativeSlot(1, custom_string, 0)
            b.PrependInt32Slot(2, 1, 1)
            b.PrependInt32Slot(3, builtin_code, 0)
            codes.append(b.EndObject())

        tensor_vector = table_vector(tensors)
        graph_inputs = int_vector(inputs)
        graph_outputs = int_vector(outputs)
        operator_vector = table_vector(operators)
        b.StartObject(4)
        b.PrependUOffsetTRelativeSlot(0, tensor_vector, 0)
        b.PrependUOffsetTRelativeSlot(1, graph_inputs, 0)
        b.PrependUOffsetTRelativeSlot(2, graph_outputs, 0)
        b.PrependUOffsetTRelativeSlot(3, operator_vector, 0)
        subgraph = b.EndObject()

        code_vector = table_vector(codes)
        subgraph_vector = table_vector([subgraph])
        buffer_vector = table_vector(buffers)
        b.StartObject(5)
        b.PrependUint32Slot(0, 3, 0)
        b.PrependUOffsetTRelativeSlot(1, code_vector, 0)
        b.PrependUOffsetTRelativeSlot(2, subgraph_vector, 0)
        b.PrependUOffsetTRelativeSlot(4, buffer_vector, 0)
        model = b.EndObject()
        b.Finish(model, file_identifier=b"TFL3")
        return bytes(b.Output())
