#!/usr/bin/python3
"""Converts the person-segmentation TFLite models to ONNX, for ONNX Runtime.

    tflite2onnx.py MODEL.tflite OUT.onnx

The model's interface stays as the TFLite model has it, the same layout as
the face-detection models so one pre-processing path serves all of them:
  input  "input": float32 1 x H x W x 3, RGB in [0, 1], rows top to bottom
  output "mask":  float32 1 x H x W x 1, the probability that the pixel is
                  a person (the last layer is a logistic)
Inside, every 4-D activation is NCHW (one Transpose after the input; the
output, one channel, is a free Reshape), so ONNX Runtime's NCHW kernels
run without layout changes between layers. An NCHW input was measured too:
it saved nothing measurable (landscape, one thread: 1.11-1.23 ms against
1.12-1.19 ms with the Transpose), so the interleaved layout, which the C++
side writes in one pass and shares with the face models, stays.

Supported: CONV_2D, DEPTHWISE_CONV_2D, HARD_SWISH, RELU, AVERAGE_POOL_2D,
MEAN, LOGISTIC, MUL, ADD, RESIZE_BILINEAR, DEQUANTIZE (fp16 constants become
fp32 initializers) and the custom Convolution2DTransposeBias, with the fused
activations NONE, RELU, RELU_N1_TO_1, RELU6 and TANH. Padding follows
TFLite's arithmetic: SAME puts the odd pixel after, VALID pads nothing.
Anything else stops the conversion with a message naming the operator.
Opset 14 (ONNX HardSwish).
"""

import os
import struct
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

import tflite_schema as tfl

OPSET = 14
INPUT_NAME = "input"
OUTPUT_NAME = "mask"
NHWC_TO_NCHW = [0, 3, 1, 2]
NCHW_TO_NHWC = [0, 2, 3, 1]
TRANSPOSE_CONV_CUSTOM_CODE = "Convolution2DTransposeBias"

# TfLitePadding as the custom op's raw parameter struct stores it.
CUSTOM_PADDING_SAME = 1
CUSTOM_PADDING_VALID = 2


class ConversionError(Exception):
    pass


def same_padding(in_size, stride, effective_filter):
    """TFLite's SAME: output ceil(in / stride), the odd pixel after."""
    out_size = (in_size + stride - 1) // stride
    total = max((out_size - 1) * stride + effective_filter - in_size, 0)
    return total // 2, total - total // 2


def conv_pads(padding, in_hw, strides, kernel_hw, dilations):
    """ONNX pads [top, left, bottom, right] for a TFLite padding kind."""
    if padding == tfl.VALID:
        return [0, 0, 0, 0]
    if padding != tfl.SAME:
        raise ConversionError(f"unknown padding {padding}")
    top, bottom = same_padding(in_hw[0], strides[0], (kernel_hw[0] - 1) * dilations[0] + 1)
    left, right = same_padding(in_hw[1], strides[1], (kernel_hw[1] - 1) * dilations[1] + 1)
    return [top, left, bottom, right]


class Converter:
    def __init__(self, model):
        self.model = model
        if len(model.subgraphs) != 1:
            raise ConversionError("only single-subgraph models are supported")
        self.graph = model.subgraphs[0]
        self.tensors = self.graph.tensors
        self.codes = model.operator_codes
        self.nodes = []
        self.initializers = []
        self.names = {}
        self.constants = {}  # TFLite tensor index -> float32/int32 array (NHWC)
        self.unique = 0

    # --- naming -----------------------------------------------------------
    def fresh(self, hint):
        self.unique += 1
        return f"{hint}__{self.unique}"

    def onnx_name(self, index):
        """The ONNX value holding TFLite tensor index (NCHW when 4-D)."""
        if index not in self.names:
            self.names[index] = f"t{index}_{self.tensors[index].name}"
        return self.names[index]

    def initializer(self, array, hint):
        name = self.fresh(hint)
        self.initializers.append(numpy_helper.from_array(np.ascontiguousarray(array), name))
        return name

    def node(self, op_type, inputs, outputs, **attrs):
        self.nodes.append(helper.make_node(op_type, inputs, outputs, name=self.fresh(op_type), **attrs))

    # --- constants --------------------------------------------------------
    def constant(self, index):
        """A constant tensor's value as float32 (fp16 widened), else None."""
        if index in self.constants:
            return self.constants[index]
        value = tfl.tensor_value(self.model, self.tensors[index])
        if value is not None and value.dtype == np.float16:
            value = value.astype(np.float32)
        if value is not None:
            self.constants[index] = value
        return value

    def require_constant(self, index, what):
        value = self.constant(index)
        if value is None:
            raise ConversionError(f"{what} ({self.tensors[index].name}) must be a constant")
        return value

    def operand(self, index):
        """An elementwise operand: a runtime value, or a constant laid out to
        broadcast against NCHW activations."""
        value = self.constant(index)
        if value is None:
            return self.onnx_name(index)
        value = value.astype(np.float32)
        if value.ndim <= 4:
            value = value.reshape((1,) * (4 - value.ndim) + value.shape).transpose(NHWC_TO_NCHW)
        return self.initializer(value, self.tensors[index].name)

    # --- activations ------------------------------------------------------
    def fused(self, activation, produced, output_index):
        """Writes the op's result into produced, then the fused activation
        into the TFLite output's ONNX name."""
        target = self.onnx_name(output_index)
        if activation == tfl.ACT_NONE:
            self.node("Identity", [produced], [target])
        elif activation == tfl.ACT_RELU:
            self.node("Relu", [produced], [target])
        elif activation in (tfl.ACT_RELU6, tfl.ACT_RELU_N1_TO_1):
            low, high = (0.0, 6.0) if activation == tfl.ACT_RELU6 else (-1.0, 1.0)
            self.node(
                "Clip",
                [produced, self.initializer(np.array(low, np.float32), "clip_min"),
                 self.initializer(np.array(high, np.float32), "clip_max")],
                [target],
            )
        elif activation == tfl.ACT_TANH:
            self.node("Tanh", [produced], [target])
        else:
            raise ConversionError(f"unsupported fused activation {activation}")

    def with_activation(self, op_type, inputs, output_index, activation, **attrs):
        if activation == tfl.ACT_NONE:
            self.node(op_type, inputs, [self.onnx_name(output_index)], **attrs)
            return
        produced = self.fresh(op_type + "_out")
        self.node(op_type, inputs, [produced], **attrs)
        self.fused(activation, produced, output_index)

    # --- operators --------------------------------------------------------
    def shape(self, index):
        return self.tensors[index].shape

    def emit_conv(self, op, options, what, oihw_weights, groups):
        """A Conv from a TFLite convolution's options, its weights already
        in ONNX's out x in/groups x kh x kw order."""
        x, w, b = op.inputs
        in_shape = self.shape(x)
        kernel = list(oihw_weights.shape[2:4])
        strides = [options.stride_h, options.stride_w]
        dilations = [options.dilation_h, options.dilation_w]
        inputs = [self.onnx_name(x), self.initializer(oihw_weights, self.tensors[w].name)]
        if b >= 0:
            inputs.append(self.initializer(self.require_constant(b, what + " bias"), self.tensors[b].name))
        self.with_activation(
            "Conv", inputs, op.outputs[0], options.fused_activation,
            kernel_shape=kernel, strides=strides, dilations=dilations, group=groups,
            pads=conv_pads(options.padding, in_shape[1:3], strides, kernel, dilations),
        )

    def convert_conv(self, op):
        weights = self.require_constant(op.inputs[1], "CONV_2D weights")  # O x H x W x I
        if weights.shape[3] != self.shape(op.inputs[0])[3]:
            raise ConversionError("CONV_2D: grouped convolutions are not supported")
        self.emit_conv(op, op.builtin_options(tfl.Conv2DOptions), "CONV_2D", weights.transpose(0, 3, 1, 2), 1)

    def convert_depthwise(self, op):
        weights = self.require_constant(op.inputs[1], "DEPTHWISE_CONV_2D weights")  # 1 x H x W x (C*M)
        # Output channel c*M+m reads input channel c: ONNX's grouped conv
        # with one group per input channel orders them the same way.
        self.emit_conv(op, op.builtin_options(tfl.DepthwiseConv2DOptions), "DEPTHWISE_CONV_2D",
                       weights.transpose(3, 0, 1, 2), self.shape(op.inputs[0])[3])

    def convert_transpose_conv_bias(self, op):
        x, w, b = op.inputs
        padding, stride_w, stride_h = struct.unpack("<3i", op.custom_options[:12])
        weights = self.require_constant(w, "transposed convolution weights")  # OHWI
        bias = self.require_constant(b, "transposed convolution bias")
        in_hw = self.shape(x)[1:3]
        out_hw = self.shape(op.outputs[0])[1:3]
        strides = [stride_h, stride_w]
        pads = []
        for axis in range(2):
            full = (in_hw[axis] - 1) * strides[axis] + weights.shape[1 + axis]
            if padding == CUSTOM_PADDING_VALID:
                total = 0
            elif padding == CUSTOM_PADDING_SAME:
                total = max(full - in_hw[axis] * strides[axis], 0)
            else:
                raise ConversionError(f"transposed convolution: unknown padding {padding}")
            if full - total != out_hw[axis]:
                raise ConversionError("transposed convolution: output size does not follow from its padding")
            pads.append(total)
        self.node(
            "ConvTranspose",
            [self.onnx_name(x),
             self.initializer(weights.transpose(3, 0, 1, 2), self.tensors[w].name),  # I x O x H x W
             self.initializer(bias, self.tensors[b].name)],
            [self.onnx_name(op.outputs[0])],
            kernel_shape=list(weights.shape[1:3]), strides=strides,
            pads=[pads[0] // 2, pads[1] // 2, pads[0] - pads[0] // 2, pads[1] - pads[1] // 2],
        )

    def convert_average_pool(self, op):
        options = op.builtin_options(tfl.Pool2DOptions)
        x = op.inputs[0]
        in_hw = self.shape(x)[1:3]
        kernel = [options.filter_h, options.filter_w]
        strides = [options.stride_h, options.stride_w]
        pads = conv_pads(options.padding, in_hw, strides, kernel, [1, 1])
        if kernel == list(in_hw) and self.shape(op.outputs[0])[1:3] == [1, 1] and not any(pads):
            self.with_activation("GlobalAveragePool", [self.onnx_name(x)], op.outputs[0], options.fused_activation)
            return
        # TFLite averages over the pixels inside the image only.
        self.with_activation(
            "AveragePool", [self.onnx_name(x)], op.outputs[0], options.fused_activation,
            kernel_shape=kernel, strides=strides, pads=pads, count_include_pad=0,
        )

    def convert_mean(self, op):
        x, axes_index = op.inputs
        options = op.builtin_options(tfl.ReducerOptions)
        rank = len(self.shape(x))
        if rank != 4:
            raise ConversionError("MEAN: only 4-D inputs are supported")
        axes = [int(a) % rank for a in self.require_constant(axes_index, "MEAN axes").reshape(-1)]
        nchw_axes = sorted(NCHW_TO_NHWC[a] for a in axes)
        if not options.keep_dims:
            raise ConversionError("MEAN: only keep_dims is supported (4-D in, 4-D out)")
        self.node("ReduceMean", [self.onnx_name(x)], [self.onnx_name(op.outputs[0])], axes=nchw_axes, keepdims=1)

    def convert_resize_bilinear(self, op):
        options = op.builtin_options(tfl.ResizeBilinearOptions)
        x, size_index = op.inputs
        size = [int(v) for v in self.require_constant(size_index, "RESIZE_BILINEAR size")]
        n, _, _, c = self.shape(x)
        if options.align_corners:
            mode = "align_corners"
        elif options.half_pixel_centers:
            mode = "half_pixel"
        else:
            mode = "asymmetric"
        self.node(
            "Resize",
            [self.onnx_name(x), "", "", self.initializer(np.array([n, c] + size, np.int64), "resize_sizes")],
            [self.onnx_name(op.outputs[0])],
            mode="linear", coordinate_transformation_mode=mode,
        )

    def convert_elementwise(self, op, op_type):
        options = op.builtin_options(tfl.ActivationOptions)
        activation = options.fused_activation if options is not None else tfl.ACT_NONE
        a, b = op.inputs
        self.with_activation(op_type, [self.operand(a), self.operand(b)], op.outputs[0], activation)

    def convert_unary(self, op, op_type):
        self.node(op_type, [self.onnx_name(op.inputs[0])], [self.onnx_name(op.outputs[0])])

    def convert_dequantize(self, op):
        """fp16 weights: folded into fp32 initializers of their consumers."""
        source, target = op.inputs[0], op.outputs[0]
        if self.tensors[source].type != tfl.FLOAT16 or self.constant(source) is None:
            raise ConversionError("DEQUANTIZE: only float16 constants are supported")
        self.constants[target] = self.constant(source)  # already widened to float32

    # --- the graph --------------------------------------------------------
    def convert(self):
        handlers = {
            tfl.CONV_2D: self.convert_conv,
            tfl.DEPTHWISE_CONV_2D: self.convert_depthwise,
            tfl.AVERAGE_POOL_2D: self.convert_average_pool,
            tfl.MEAN: self.convert_mean,
            tfl.RESIZE_BILINEAR: self.convert_resize_bilinear,
            tfl.DEQUANTIZE: self.convert_dequantize,
            tfl.ADD: lambda op: self.convert_elementwise(op, "Add"),
            tfl.MUL: lambda op: self.convert_elementwise(op, "Mul"),
            tfl.RELU: lambda op: self.convert_unary(op, "Relu"),
            tfl.LOGISTIC: lambda op: self.convert_unary(op, "Sigmoid"),
            tfl.HARD_SWISH: lambda op: self.convert_unary(op, "HardSwish"),
        }
        if len(self.graph.inputs) != 1 or len(self.graph.outputs) != 1:
            raise ConversionError("the model must have one input and one output")
        input_index, output_index = self.graph.inputs[0], self.graph.outputs[0]
        in_shape, out_shape = self.shape(input_index), self.shape(output_index)
        if len(in_shape) != 4 or len(out_shape) != 4:
            raise ConversionError("the model's input and output must be 4-D (NHWC)")

        self.node("Transpose", [INPUT_NAME], [self.onnx_name(input_index)], perm=NHWC_TO_NCHW)
        for op in self.graph.operators:
            code = self.codes[op.opcode_index]
            if code.builtin_code == tfl.CUSTOM:
                if code.custom_code != TRANSPOSE_CONV_CUSTOM_CODE:
                    raise ConversionError(f"unsupported custom operator {code.custom_code}")
                self.convert_transpose_conv_bias(op)
                continue
            handler = handlers.get(code.builtin_code)
            if handler is None:
                raise ConversionError(f"unsupported operator (builtin code {code.builtin_code})")
            handler(op)
        if out_shape[3] == 1:
            # One channel: NCHW and NHWC hold the same bytes.
            shape = self.initializer(np.array(out_shape, np.int64), "output_shape")
            self.node("Reshape", [self.onnx_name(output_index), shape], [OUTPUT_NAME])
        else:
            self.node("Transpose", [self.onnx_name(output_index)], [OUTPUT_NAME], perm=NCHW_TO_NHWC)

        graph = helper.make_graph(
            self.nodes, "segmentation",
            [helper.make_tensor_value_info(INPUT_NAME, TensorProto.FLOAT, in_shape)],
            [helper.make_tensor_value_info(OUTPUT_NAME, TensorProto.FLOAT, out_shape)],
            initializer=self.initializers,
        )
        model = helper.make_model(
            graph, opset_imports=[helper.make_opsetid("", OPSET)], producer_name="vxa-tflite2onnx")
        model.ir_version = 7  # the oldest that carries opset 14: any ONNX Runtime reads it
        return strip_identities(model)


def strip_identities(model):
    """Removes the Identity nodes the fused-activation path leaves when the
    activation is NONE, renaming their consumers' inputs."""
    graph = model.graph
    outputs = {o.name for o in graph.output}
    rename = {}
    kept = []
    for node in graph.node:
        if node.op_type == "Identity" and node.output[0] not in outputs:
            rename[node.output[0]] = rename.get(node.input[0], node.input[0])
            continue
        kept.append(node)
    for node in kept:
        for i, name in enumerate(node.input):
            if name in rename:
                node.input[i] = rename[name]
    del graph.node[:]
    graph.node.extend(kept)
    return model


def convert(tflite_bytes):
    """The ONNX ModelProto for a TFLite model's bytes."""
    model = Converter(tfl.read_model(tflite_bytes)).convert()
    onnx.checker.check_model(model, full_check=True)
    return model


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as source:
            model = convert(source.read())
    except (OSError, ValueError, ConversionError, onnx.checker.ValidationError) as error:
        print(f"tflite2onnx: {argv[1]}: {error}", file=sys.stderr)
        return 1
    # Written whole then renamed, so a build never sees half a model.
    partial = argv[2] + ".partial"
    onnx.save(model, partial)

    os.replace(partial, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
