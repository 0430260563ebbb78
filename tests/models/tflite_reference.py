"""Evaluates a TFLite graph with numpy, from the operators' definitions, in
TFLite's own layout (NHWC) and in float64: the reference the converted ONNX
models are compared with, there being no TFLite runtime here."""

import struct

import numpy as np

import tflite_schema as tfl


def _activate(x, activation):
    if activation == tfl.ACT_NONE:
        return x
    if activation == tfl.ACT_RELU:
        return np.maximum(x, 0.0)
    if activation == tfl.ACT_RELU6:
        return np.minimum(np.maximum(x, 0.0), 6.0)
    if activation == tfl.ACT_RELU_N1_TO_1:
        return np.minimum(np.maximum(x, -1.0), 1.0)
    if activation == tfl.ACT_TANH:
        return np.tanh(x)
    raise NotImplementedError(f"activation {activation}")


def _padding_before(padding, size, stride, kernel, dilation):
    """Rows (or columns) of zeros before the image, and the output size."""
    span = dilation * (kernel - 1) + 1
    if padding == tfl.VALID:
        return 0, (size - span) // stride + 1
    out = -(-size // stride)
    needed = (out - 1) * stride + span - size
    return max(needed, 0) // 2, out


def _windows(x, padding, strides, kernel, dilations):
    """For each filter tap (i, j): the input pixels it meets at every output
    position, over a zero-padded copy of x, and the mask of real pixels."""
    _, h, w, _ = x.shape
    top, out_h = _padding_before(padding, h, strides[0], kernel[0], dilations[0])
    left, out_w = _padding_before(padding, w, strides[1], kernel[1], dilations[1])
    big_h = max((out_h - 1) * strides[0] + dilations[0] * (kernel[0] - 1) + 1, top + h)
    big_w = max((out_w - 1) * strides[1] + dilations[1] * (kernel[1] - 1) + 1, left + w)
    padded = np.zeros((x.shape[0], big_h, big_w, x.shape[3]))
    padded[:, top:top + h, left:left + w, :] = x
    inside = np.zeros((1, big_h, big_w, 1))
    inside[:, top:top + h, left:left + w, :] = 1.0
    for i in range(kernel[0]):
        for j in range(kernel[1]):
            rows = slice(i * dilations[0], i * dilations[0] + (out_h - 1) * strides[0] + 1, strides[0])
            cols = slice(j * dilations[1], j * dilations[1] + (out_w - 1) * strides[1] + 1, strides[1])
            yield i, j, padded[:, rows, cols, :], inside[:, rows, cols, :]


def conv_2d(x, weights, bias, padding, strides, dilations, activation):
    """weights: out x kh x kw x in."""
    out = None
    for i, j, patch, _ in _windows(x, padding, strides, weights.shape[1:3], dilations):
        term = patch @ weights[:, i, j, :].T
        out = term if out is None else out + term
    return _activate(out + bias, activation)


def depthwise_conv_2d(x, weights, bias, padding, strides, dilations, activation):
    """weights: 1 x kh x kw x (in * multiplier); output channel c*m+k reads
    input channel c."""
    multiplier = weights.shape[3] // x.shape[3]
    x = np.repeat(x, multiplier, axis=3)
    out = None
    for i, j, patch, _ in _windows(x, padding, strides, weights.shape[1:3], dilations):
        term = patch * weights[0, i, j, :]
        out = term if out is None else out + term
    return _activate(out + bias, activation)


def average_pool_2d(x, padding, strides, kernel, activation):
    """The mean of the window's pixels inside the image."""
    total = count = None
    for _, _, patch, inside in _windows(x, padding, strides, kernel, (1, 1)):
        total = patch if total is None else total + patch
        count = inside if count is None else count + inside
    return _activate(total / count, activation)


def resize_bilinear(x, size, align_corners, half_pixel_centers):
    n, h, w, c = x.shape
    out_h, out_w = size

    def taps(out_size, in_size):
        if align_corners and out_size > 1:
            scale = (in_size - 1) / (out_size - 1)
        else:
            scale = in_size / out_size
        positions = np.arange(out_size, dtype=np.float64)
        source = (positions + 0.5) * scale - 0.5 if half_pixel_centers else positions * scale
        low = np.floor(source)
        fraction = source - np.maximum(low, 0)
        lower = np.maximum(low, 0).astype(int)
        upper = np.minimum(np.ceil(source), in_size - 1).astype(int)
        return lower, upper, fraction

    y0, y1, fy = taps(out_h, h)
    x0, x1, fx = taps(out_w, w)
    fy = fy[None, :, None, None]
    fx = fx[None, None, :, None]
    top = x[:, y0][:, :, x0] * (1 - fx) + x[:, y0][:, :, x1] * fx
    bottom = x[:, y1][:, :, x0] * (1 - fx) + x[:, y1][:, :, x1] * fx
    return top * (1 - fy) + bottom * fy


def transpose_conv_bias(x, weights, bias, stride, out_hw):
    """Each input pixel adds the filter (out x kh x kw x in), scaled by its
    value, at stride steps; the output is cropped evenly to out_hw."""
    n, h, w, _ = x.shape
    outputs, kh, kw, _ = weights.shape
    full_h = (h - 1) * stride[0] + kh
    full_w = (w - 1) * stride[1] + kw
    full = np.zeros((n, full_h, full_w, outputs))
    for i in range(kh):
        for j in range(kw):
            full[:, i:i + (h - 1) * stride[0] + 1:stride[0], j:j + (w - 1) * stride[1] + 1:stride[1], :] += (
                x @ weights[:, i, j, :].T)
    top = (full_h - out_hw[0]) // 2
    left = (full_w - out_hw[1]) // 2
    return full[:, top:top + out_hw[0], left:left + out_hw[1], :] + bias


def evaluate(tflite_bytes, input_array):
    """The graph's one output for one input."""
    model = tfl.read_model(tflite_bytes)
    graph = model.subgraphs[0]
    tensors = graph.tensors
    codes = model.operator_codes
    values = {}

    def value(index):
        if index not in values:
            constant = tfl.tensor_value(model, tensors[index])
            if constant is None:
                raise KeyError(f"tensor {tensors[index].name} read before it is written")
            values[index] = constant
        return values[index]

    values[graph.inputs[0]] = np.asarray(input_array, dtype=np.float64)
    for op in graph.operators:
        code = codes[op.opcode_index]
        inputs = op.inputs
        kind = code.builtin_code
        if kind == tfl.DEQUANTIZE:
            result = value(inputs[0]).astype(np.float64)
        elif kind == tfl.CONV_2D:
            o = op.builtin_options(tfl.Conv2DOptions)
            result = conv_2d(value(inputs[0]), value(inputs[1]), value(inputs[2]), o.padding,
                             (o.stride_h, o.stride_w), (o.dilation_h, o.dilation_w), o.fused_activation)
        elif kind == tfl.DEPTHWISE_CONV_2D:
            o = op.builtin_options(tfl.DepthwiseConv2DOptions)
            result = depthwise_conv_2d(value(inputs[0]), value(inputs[1]), value(inputs[2]), o.padding,
                                       (o.stride_h, o.stride_w), (o.dilation_h, o.dilation_w), o.fused_activation)
        elif kind == tfl.AVERAGE_POOL_2D:
            o = op.builtin_options(tfl.Pool2DOptions)
            result = average_pool_2d(value(inputs[0]), o.padding, (o.stride_h, o.stride_w),
                                     (o.filter_h, o.filter_w), o.fused_activation)
        elif kind == tfl.MEAN:
            o = op.builtin_options(tfl.ReducerOptions)
            axes = tuple(int(a) for a in np.asarray(value(inputs[1])).reshape(-1))
            result = np.mean(value(inputs[0]), axis=axes, keepdims=o.keep_dims)
        elif kind in (tfl.ADD, tfl.MUL):
            o = op.builtin_options(tfl.ActivationOptions)
            a, b = value(inputs[0]), value(inputs[1])
            result = _activate(a + b if kind == tfl.ADD else a * b, o.fused_activation if o else tfl.ACT_NONE)
        elif kind == tfl.RELU:
            result = np.maximum(value(inputs[0]), 0.0)
        elif kind == tfl.LOGISTIC:
            result = 0.5 * (1.0 + np.tanh(0.5 * value(inputs[0])))  # the logistic, without overflow
        elif kind == tfl.HARD_SWISH:
            x = value(inputs[0])
            result = x * np.minimum(np.maximum(x + 3.0, 0.0), 6.0) / 6.0
        elif kind == tfl.RESIZE_BILINEAR:
            o = op.builtin_options(tfl.ResizeBilinearOptions)
            size = [int(v) for v in value(inputs[1])]
            result = resize_bilinear(value(inputs[0]), size, o.align_corners, o.half_pixel_centers)
        elif kind == tfl.CUSTOM and code.custom_code == "Convolution2DTransposeBias":
            _, stride_w, stride_h = struct.unpack("<3i", op.custom_options[:12])
            result = transpose_conv_bias(value(inputs[0]), value(inputs[1]), value(inputs[2]),
                                         (stride_h, stride_w), tensors[op.outputs[0]].shape[1:3])
        else:
            raise NotImplementedError(f"operator {kind} {code.custom_code}")
        values[op.outputs[0]] = result
    return values[graph.outputs[0]]
