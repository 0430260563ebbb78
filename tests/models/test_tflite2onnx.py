"""The converter's ONNX models, run in ONNX Runtime, against a numpy
evaluation of the TFLite graphs: each operator on small random cases, the
errors it reports, and both segmentation models on a photo.

Environment: VXA_ORT_LIBRARY (libonnxruntime.so), VXA_ORT_INCLUDE (its
headers), VXA_TFLITE_MODELS (the folder with the two .tflite models),
VXA_PHOTO (a photo with a person). tools/tflite2onnx and this folder on
PYTHONPATH.
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

import numpy as np
import onnx

import onnx_runtime
import tflite2onnx
import tflite_reference
import tflite_schema as tfl
import tflite_writer as w

_runtime = None


def runtime():
    global _runtime
    if _runtime is None:
        _runtime = onnx_runtime.OnnxRuntime(os.environ["VXA_ORT_LIBRARY"], os.environ["VXA_ORT_INCLUDE"])
    return _runtime


def run_converted(tflite_bytes, input_array, output_shape):
    model = tflite2onnx.convert(tflite_bytes)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.onnx")
        onnx.save(model, path)
        return runtime().run(path, tflite2onnx.INPUT_NAME, input_array, tflite2onnx.OUTPUT_NAME, output_shape)


def random(shape, scale=1.0, seed=0):
    return (np.random.default_rng(seed + sum(shape)).standard_normal(shape) * scale).astype(np.float32)


# --- one operator (with what feeds it) per case ----------------------------
# Each builder takes a Graph and the input tensor, returns the output tensor.

def conv(out_hw, kernel, strides, padding, activation=tfl.ACT_NONE, dilation=1, half=False, channels=4):
    def build(g, x, in_shape):
        weights = g.constant(random([channels, kernel, kernel, in_shape[3]], 0.5), half=half)
        bias = g.constant(random([channels], 0.1), half=half)
        y = g.tensor([1, out_hw[0], out_hw[1], channels])
        g.operator(tfl.CONV_2D, [x, weights, bias], [y],
                   w.conv_options(padding, strides, strides, activation, dilation, dilation))
        return y
    return build


def depthwise(out_hw, kernel, strides, padding, multiplier=1, activation=tfl.ACT_NONE):
    def build(g, x, in_shape):
        channels = in_shape[3] * multiplier
        weights = g.constant(random([1, kernel, kernel, channels], 0.5), half=True)
        bias = g.constant(random([channels], 0.1))
        y = g.tensor([1, out_hw[0], out_hw[1], channels])
        g.operator(tfl.DEPTHWISE_CONV_2D, [x, weights, bias], [y],
                   w.depthwise_options(padding, strides, strides, multiplier, activation))
        return y
    return build


def pool(out_hw, kernel, strides, padding, activation=tfl.ACT_NONE):
    def build(g, x, in_shape):
        y = g.tensor([1, out_hw[0], out_hw[1], in_shape[3]])
        g.operator(tfl.AVERAGE_POOL_2D, [x], [y],
                   w.pool_options(padding, strides, strides, kernel[0], kernel[1], activation))
        return y
    return build


def squeeze_excite(pooling):
    """The models' channel attention: the mean over the image, a logistic,
    times the input (both operands computed)."""
    def build(g, x, in_shape):
        mean = g.tensor([1, 1, 1, in_shape[3]])
        if pooling == "mean":
            g.operator(tfl.MEAN, [x, g.constant(np.array([1, 2], np.int32))], [mean], w.reducer_options(True))
        else:
            g.operator(tfl.AVERAGE_POOL_2D, [x], [mean],
                       w.pool_options(tfl.VALID, 1, 1, in_shape[1], in_shape[2]))
        gate = g.tensor([1, 1, 1, in_shape[3]])
        g.operator(tfl.LOGISTIC, [mean], [gate])
        y = g.tensor(in_shape)
        g.operator(tfl.MUL, [x, gate], [y], w.activation_options(w.MUL_OPTIONS, tfl.ACT_NONE))
        return y
    return build


def elementwise(code, constant_shape=None, activation=tfl.ACT_NONE):
    """x op x' (x' = x passed through a relu) or x op a constant."""
    def build(g, x, in_shape):
        if constant_shape is None:
            other = g.tensor(in_shape)
            g.operator(tfl.RELU, [x], [other])
        else:
            other = g.constant(random(constant_shape, 1.0, seed=7))
        y = g.tensor(in_shape)
        kind = w.ADD_OPTIONS if code == tfl.ADD else w.MUL_OPTIONS
        g.operator(code, [x, other], [y], w.activation_options(kind, activation))
        return y
    return build


def unary(code):
    def build(g, x, in_shape):
        y = g.tensor(in_shape)
        g.operator(code, [x], [y])
        return y
    return build


def resize(size, align_corners=False, half_pixel_centers=True):
    def build(g, x, in_shape):
        y = g.tensor([1, size[0], size[1], in_shape[3]])
        g.operator(tfl.RESIZE_BILINEAR, [x, g.constant(np.array(size, np.int32))], [y],
                   w.resize_options(align_corners, half_pixel_centers))
        return y
    return build


def transpose_conv_bias(padding_code):
    def build(g, x, in_shape):
        weights = g.constant(random([2, 2, 2, in_shape[3]], 0.5), half=True)
        bias = g.constant(random([2], 0.1), half=True)
        y = g.tensor([1, in_shape[1] * 2, in_shape[2] * 2, 2])
        g.operator(tfl.CUSTOM, [x, weights, bias], [y], custom_code="Convolution2DTransposeBias",
                   custom_options=struct.pack("<3i", padding_code, 2, 2))
        return y
    return build


# name, input shape, builder, input scale
OPERATOR_CASES = [
    ("CONV_2D 3x3 stride 1 SAME", [1, 7, 9, 3], conv((7, 9), 3, 1, tfl.SAME), 1.0),
    ("CONV_2D 3x3 stride 2 SAME, even size: the odd pad row after", [1, 8, 8, 3], conv((4, 4), 3, 2, tfl.SAME), 1.0),
    ("CONV_2D 3x3 stride 2 SAME, odd size", [1, 9, 7, 3], conv((5, 4), 3, 2, tfl.SAME), 1.0),
    ("CONV_2D 5x5 stride 2 SAME: pads 1 before, 2 after", [1, 10, 10, 2], conv((5, 5), 5, 2, tfl.SAME), 1.0),
    ("CONV_2D 3x3 stride 2 VALID", [1, 9, 10, 3], conv((4, 4), 3, 2, tfl.VALID), 1.0),
    ("CONV_2D 3x3 dilation 2 SAME", [1, 9, 9, 3], conv((9, 9), 3, 1, tfl.SAME, dilation=2), 1.0),
    ("CONV_2D 1x1 fp16 weights, fused RELU", [1, 5, 6, 8], conv((5, 6), 1, 1, tfl.VALID, tfl.ACT_RELU, half=True), 1.0),
    ("CONV_2D fused RELU6", [1, 6, 6, 3], conv((6, 6), 3, 1, tfl.SAME, tfl.ACT_RELU6), 4.0),
    ("CONV_2D fused RELU_N1_TO_1", [1, 6, 6, 3], conv((6, 6), 3, 1, tfl.SAME, tfl.ACT_RELU_N1_TO_1), 2.0),
    ("CONV_2D fused TANH", [1, 6, 6, 3], conv((6, 6), 3, 1, tfl.SAME, tfl.ACT_TANH), 2.0),
    ("DEPTHWISE_CONV_2D 3x3 stride 1 SAME", [1, 7, 8, 5], depthwise((7, 8), 3, 1, tfl.SAME), 1.0),
    ("DEPTHWISE_CONV_2D 5x5 stride 2 SAME, even size", [1, 10, 12, 4], depthwise((5, 6), 5, 2, tfl.SAME), 1.0),
    ("DEPTHWISE_CONV_2D multiplier 2, fused RELU", [1, 6, 6, 3],
     depthwise((6, 6), 3, 1, tfl.SAME, multiplier=2, activation=tfl.ACT_RELU), 1.0),
    ("AVERAGE_POOL_2D over the whole image", [1, 6, 7, 5], pool((1, 1), (6, 7), 1, tfl.VALID), 1.0),
    ("AVERAGE_POOL_2D 3x3 stride 2 SAME: edge windows average real pixels only", [1, 8, 8, 3],
     pool((4, 4), (3, 3), 2, tfl.SAME), 1.0),
    ("AVERAGE_POOL_2D 2x2 stride 2 VALID, fused RELU", [1, 7, 7, 3],
     pool((3, 3), (2, 2), 2, tfl.VALID, tfl.ACT_RELU), 1.0),
    ("MEAN over height and width, then LOGISTIC and MUL", [1, 6, 8, 4], squeeze_excite("mean"), 1.0),
    ("AVERAGE_POOL_2D global, then LOGISTIC and MUL", [1, 8, 6, 4], squeeze_excite("pool"), 1.0),
    ("ADD of two values, fused RELU", [1, 5, 5, 3], elementwise(tfl.ADD, activation=tfl.ACT_RELU), 1.0),
    ("ADD of a per-channel constant", [1, 5, 4, 3], elementwise(tfl.ADD, [3]), 1.0),
    ("MUL by a constant image", [1, 4, 5, 3], elementwise(tfl.MUL, [1, 4, 5, 3]), 1.0),
    ("MUL fused RELU6", [1, 4, 4, 2], elementwise(tfl.MUL, [1, 1, 1, 2], tfl.ACT_RELU6), 4.0),
    ("HARD_SWISH across its bends", [1, 4, 5, 3], unary(tfl.HARD_SWISH), 4.0),
    ("RELU", [1, 4, 5, 3], unary(tfl.RELU), 1.0),
    ("LOGISTIC", [1, 4, 5, 3], unary(tfl.LOGISTIC), 4.0),
    ("RESIZE_BILINEAR half-pixel centres, twice the size", [1, 8, 8, 3], resize((16, 16)), 1.0),
    ("RESIZE_BILINEAR half-pixel centres, uneven factors", [1, 5, 7, 2], resize((9, 12)), 1.0),
    ("RESIZE_BILINEAR aligned corners", [1, 4, 4, 2], resize((7, 7), align_corners=True, half_pixel_centers=False), 1.0),
    ("RESIZE_BILINEAR neither", [1, 4, 5, 2], resize((6, 8), half_pixel_centers=False), 1.0),
    ("Convolution2DTransposeBias 2x2 stride 2, SAME", [1, 4, 5, 3], transpose_conv_bias(1), 1.0),
    ("Convolution2DTransposeBias 2x2 stride 2, VALID", [1, 3, 3, 4], transpose_conv_bias(2), 1.0),
]


def single_operator_model(in_shape, build):
    g = w.Graph()
    x = g.tensor(in_shape)
    y = build(g, x, in_shape)
    return g.write([x], [y]), g.tensors[y][0]


class OperatorsMatchTheReference(unittest.TestCase):
    def test_each_case(self):
        for name, in_shape, build, scale in OPERATOR_CASES:
            with self.subTest(name):
                data, out_shape = single_operator_model(in_shape, build)
                x = random(in_shape, scale, seed=1)
                expected = tflite_reference.evaluate(data, x)
                self.assertEqual(list(expected.shape), out_shape)
                actual = run_converted(data, x, out_shape)
                np.testing.assert_allclose(actual, expected, rtol=1e-4, atol=1e-5)


class ConversionErrors(unittest.TestCase):
    def model_with(self, code, custom_code=None):
        g = w.Graph()
        x = g.tensor([1, 4, 4, 3])
        y = g.tensor([1, 4, 4, 3])
        g.operator(code, [x], [y], custom_code=custom_code)
        return g.write([x], [y])

    def test_refused_inputs_name_the_reason_and_leave_no_file(self):
        mean_g = w.Graph()
        x = mean_g.tensor([1, 4, 4, 3])
        y = mean_g.tensor([1, 3])
        mean_g.operator(tfl.MEAN, [x, mean_g.constant(np.array([1, 2], np.int32))], [y], w.reducer_options(False))
        cases = [
            ("not a TFLite file", b"\x10\x00\x00\x00ONNXsomething-else", "not a TFLite model"),
            ("an operator it does not know (SOFTMAX)", self.model_with(25), "builtin code 25"),
            ("a custom operator it does not know", self.model_with(tfl.CUSTOM, "MaxPoolingWithArgmax2D"),
             "MaxPoolingWithArgmax2D"),
            ("an output that is not 4-D", mean_g.write([x], [y]), "4-D"),
        ]
        converter = os.path.join(os.path.dirname(tflite2onnx.__file__), "tflite2onnx.py")
        for name, data, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                source = os.path.join(folder, "model.tflite")
                target = os.path.join(folder, "model.onnx")
                with open(source, "wb") as f:
                    f.write(data)
                result = subprocess.run([sys.executable, converter, source, target],
                                        capture_output=True, text=True, check=False)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(os.listdir(folder), ["model.tflite"])


def photo_as_input(height, width):
    import cv2

    image = cv2.imread(os.environ["VXA_PHOTO"])
    resized = cv2.resize(image, (width, height), interpolation=cv2.INTER_AREA)
    return cv2.cvtColor(resized, cv2.COLOR_BGR2RGB).astype(np.float32)[None] / 255.0


class SegmentationModelsOnAPhoto(unittest.TestCase):
    """Both models, converted, give the reference's probabilities on a real
    photo (messi5.jpg: one player in the middle, a crowd behind)."""

    def test_both_models(self):
        for name, height, width in [("selfie_segmentation_landscape", 144, 256),
                                    ("selfie_segmentation", 256, 256)]:
            with self.subTest(name):
                with open(os.path.join(os.environ["VXA_TFLITE_MODELS"], name + ".tflite"), "rb") as f:
                    data = f.read()
                model = tflite2onnx.convert(data)
                ops = {node.op_type for node in model.graph.node}
                self.assertIn("HardSwish", ops)
                self.assertNotIn("Clip", ops)
                self.assertEqual(model.opset_import[0].version, 14)

                x = photo_as_input(height, width)
                expected = tflite_reference.evaluate(data, x)
                actual = run_converted(data, x, (1, height, width, 1))
                # float32 through some 60 layers: about 1e-4 here.
                np.testing.assert_allclose(actual, expected, atol=1e-3)
                # The player is found and the crowd is not: a check on the
                # model as read, which a misread shared by the converter and
                # the reference would fail.
                person = actual[0, :, :, 0] > 0.5
                self.assertTrue(person[int(height * 0.45), int(width * 0.45)])
                self.assertLess(person[:, : width // 8].mean(), 0.05)
                self.assertGreater(person.mean(), 0.08)
                self.assertLess(person.mean(), 0.4)


if __name__ == "__main__":
    unittest.main()
